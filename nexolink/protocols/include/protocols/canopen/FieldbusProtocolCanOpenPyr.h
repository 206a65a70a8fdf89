#pragma once
// The "CanOpen_PYR" device profile: CANopen SDO access, identification from
// the drive's text objects, and the recorder upload through drive objects:
// 4.9 := 0x00170032 starts it, 4.11 gives the 16-bit words available, every
// read of 4.12 gives the next two words, 50.1 := 0 ends it. A refused object
// access ends the upload as failed, never as data.

#include "protocols/canopen/FieldbusProtocolCanOpenBase.h"

#include <atomic>

namespace Nexolink {

class FieldbusProtocolCanOpenPyr : public FieldbusProtocolCanOpenBase {
public:
    static constexpr uint32_t kUploadStartCode = 0x00170032;

    explicit FieldbusProtocolCanOpenPyr(int32_t networkScan) : FieldbusProtocolCanOpenBase(networkScan) {}

    int32_t readIdentification(int32_t address, corvane::WString& vendorName, corvane::WString& productCode,
                               corvane::WString& version, corvane::WString& motorType,
                               corvane::WString& serialNumber) override;
    // 1 when the drive started the upload, else 0.
    int32_t initUpload(int32_t address) override;
    // 0 for one more value (or the end); E_FAIL when a read fails.
    int32_t getUpload(int32_t address, int32_t session, int32_t packet, corvane::WString& data,
                      int32_t& finished) override;
    int32_t finishUpload(int32_t address, int32_t session) override;

    int32_t getUploadWordCount() const { return uploadWordCount.load(); }

private:
    std::atomic<int32_t> uploadWordCount{0};
};

} // namespace Nexolink
