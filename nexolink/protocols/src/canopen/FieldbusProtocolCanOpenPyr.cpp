/*
 * Identifies a drive and fetches its block upload as hexadecimal text over CANopen. An upload runs
 * initUpload, then getUpload until it sets finished; uploadWordCount, set by the first and counted
 * down by the second, decides when the data ends. getUpload calls finishUpload itself at that
 * point.
 */
#include "protocols/canopen/FieldbusProtocolCanOpenPyr.h"

#include "common/Dbg.h"
#include "common/NumberText.h"

namespace Nexolink {

using corvane::WString;

int32_t FieldbusProtocolCanOpenPyr::readIdentification(int32_t address, WString& vendorName, WString& productCode,
                                                       WString& version, WString& motorType, WString& serialNumber)
{
    CORVANE_TRACE("readIdentification");
    const int32_t vendorRead = readStringParameter(address, 1, 14, 16, vendorName);
    if (vendorRead != 1) {
        vendorName = WString();
        return vendorRead;
    }
    const int32_t codeRead = readStringParameter(address, 1, 18, 12, productCode);
    if (codeRead != 1) {
        productCode = WString();
        return codeRead;
    }
    int32_t program = 0;
    int32_t programVersion = 0;
    if (!readObject(address, 4, 1, 1, program) || !readObject(address, 4, 1, 2, programVersion)) {
        version = WString();
        return 0;
    }
    // Both numbers are padded to four digits: 12 and 305 give "P0012V0305".
    version = WString("P") + corvane::toString(program, 4, '0') + "V" + corvane::toString(programVersion, 4, '0');
    FieldbusProtocol::readIdentification(address, vendorName, productCode, version, motorType, serialNumber);
    return 1;
}

int32_t FieldbusProtocolCanOpenPyr::initUpload(int32_t address)
{
    if (!writeObject(address, 4, 4, 9, static_cast<int32_t>(kUploadStartCode))) return 0;
    int32_t words = 0;
    if (!readObject(address, 4, 4, 11, words)) return 0;
    // Stored after both steps succeeded; until then the count of the previous upload stands.
    uploadWordCount = words;
    CORVANE_TRACE_LINE(corvane::TraceInfo, WString("BlockUpload Word available: 0x") +
                                               corvane::toHexString(static_cast<uint32_t>(words)).units().substr(2));
    return 1;
}

int32_t FieldbusProtocolCanOpenPyr::getUpload(int32_t address, int32_t session, int32_t /*packet*/, WString& data,
                                              int32_t& finished)
{
    CORVANE_TRACE("getUpload");
    if (uploadWordCount <= 0) {
        finishUpload(address, session);
        finished = 1;
        return 0;
    }
    int32_t value = 0;
    if (!readObject(address, 4, 4, 12, value)) return E_FAIL;
    // One value holds 32 bits, counted as two words. An odd count of 5 runs 3, 1, -1, which is why
    // the end is tested as zero or less. A failed read returns before this, so the count still
    // includes the unread value.
    uploadWordCount -= 2;
    const WString digits = corvane::toHexString(static_cast<uint32_t>(value), 8, '0').toUpper();
    const WString hex(digits.units().substr(2));
    data += hex;
    CORVANE_TRACE_LINE(corvane::TraceInfo, WString("Upload data: ") + hex);
    return 0;
}

int32_t FieldbusProtocolCanOpenPyr::finishUpload(int32_t address, int32_t /*session*/)
{
    return writeParameter(address, 2, 50, 1, 0);
}

} // namespace Nexolink
