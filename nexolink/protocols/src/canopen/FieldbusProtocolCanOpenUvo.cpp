/*
 * Identifies a drive over CANopen, starting from its vendor id. A refused id read or another
 * vendor's id returns 1 with all texts empty, so vendorName tells whether the drive was
 * recognised. The serial number is optional, while a failure to read the product code or either
 * program number ends the method early.
 */
#include "protocols/canopen/FieldbusProtocolCanOpenUvo.h"

#include "common/Dbg.h"
#include "common/NumberText.h"

namespace Nexolink {

using corvane::WString;

namespace {

// "<upper half>.<lower half, 3 digits>".
WString halves(int32_t value)
{
    // 0x00030019 gives "3.025".
    return corvane::toString(static_cast<int32_t>((static_cast<uint32_t>(value) >> 16) & 0xFFFF)) + "." +
           corvane::toString(value & 0xFFFF, 3, '0');
}

} // namespace

int32_t FieldbusProtocolCanOpenUvo::readIdentification(int32_t address, WString& vendorName, WString& productCode,
                                                       WString& version, WString& motorType, WString& serialNumber)
{
    CORVANE_TRACE("readIdentification");
    vendorName = productCode = version = motorType = serialNumber = WString();

    int32_t vendorId = 0;
    const int32_t vendorRead = readParameter(address, 4, 0x1018, 1, vendorId);
    if (vendorRead != 1) return vendorRead;
    if (getLastErrorCode() != 0 || static_cast<uint32_t>(vendorId) != kVendorId) return 1;
    vendorName = WString(kVendorName);

    int32_t high = 0;
    int32_t low = 0;
    if (readObject(address, 4, 1, kSerialHighSubindex, high) && readObject(address, 4, 1, kSerialLowSubindex, low)) {
        // Halves 0x0012 and 0x3456 give 0x00123456, printed as "001193046"; the masks keep upper
        // bits of one half out of the other.
        const uint32_t serial = (static_cast<uint32_t>(high) & 0xFFFF) << 16 | (static_cast<uint32_t>(low) & 0xFFFF);
        serialNumber = corvane::toStringUnsigned(serial, 9, '0');
    }

    const int32_t codeRead = readStringParameter(address, 1, 3, 8, productCode);
    if (codeRead != 1) return codeRead;

    int32_t program = 0;
    if (!readObject(address, 4, 1, 1, program)) return 0;
    int32_t programVersion = 0;
    if (!readObject(address, 4, 1, 2, programVersion)) return 0;
    version = WString("P") + halves(program) + "V" + halves(programVersion);

    // Takes what the base method may write for motor type and serial number, so the serial number
    // read above stays as it is.
    WString scratch;
    FieldbusProtocol::readIdentification(address, vendorName, productCode, version, scratch, scratch);
    return 1;
}

} // namespace Nexolink
