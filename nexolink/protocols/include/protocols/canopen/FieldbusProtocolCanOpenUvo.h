#pragma once
// The "CanOpen_UVO" device profile: CANopen SDO access, identification
// through the CANopen identity object, no recorder upload.

#include "protocols/canopen/FieldbusProtocolCanOpenBase.h"

namespace Nexolink {

class FieldbusProtocolCanOpenUvo : public FieldbusProtocolCanOpenBase {
public:
    static constexpr const char* kVendorName = "Tarvelin GmbH";
    static constexpr uint32_t kVendorId = 0x0100002E;
    // The serial number's upper half is object 1.20, its lower half 1.21.
    static constexpr int32_t kSerialHighSubindex = 20;
    static constexpr int32_t kSerialLowSubindex = 21;

    explicit FieldbusProtocolCanOpenUvo(int32_t networkScan) : FieldbusProtocolCanOpenBase(networkScan) {}

    // Another maker's drive (vendor id) gives 1 with every text empty.
    int32_t readIdentification(int32_t address, corvane::WString& vendorName, corvane::WString& productCode,
                               corvane::WString& version, corvane::WString& motorType,
                               corvane::WString& serialNumber) override;
    int32_t initUpload(int32_t) override { return 0; }
    int32_t getUpload(int32_t, int32_t, int32_t, corvane::WString&, int32_t&) override { return E_FAIL; }
    int32_t finishUpload(int32_t, int32_t) override { return 0; }
};

} // namespace Nexolink
