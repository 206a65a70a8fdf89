#pragma once
// Drives on DeviceNet ("DeviceNetCan"): drive object index.subindex is the
// attribute subindex of instance 1 of class index + 100, read with
// Get_Attribute_Single and written with Set_Attribute_Single through the
// DeviceNet master transport. General errors of the drive become the protocol
// error codes 0x1100 to 0x1107 with their "errcodes.ini" texts; a vendor
// specific error becomes the drive's own error number (object 0.1). An
// object read answered with fewer bytes than the object's size fails with
// ProtocolError::kInvalidAnswer; a longer answer gives its first bytes.

#include "protocols/FieldbusProtocol.h"
#include "protocols/ProtocolErrors.h"

#include <cstdint>

namespace Nexolink {

class FieldbusProtocolDeviceNet : public FieldbusProtocol {
public:
    static constexpr int32_t kClassOffset = 100;
    static constexpr int32_t kInstance = 1;
    static constexpr int32_t kGetAttributeSingle = 0x0E;
    static constexpr int32_t kSetAttributeSingle = 0x10;
    static constexpr int32_t kMaxDataLength = 512;
    static constexpr int32_t kMaxValueSize = 4;

    // General error codes of the drive (CIP general status).
    static constexpr int32_t kVendorSpecific = 0x1F;
    static constexpr int32_t kFirstProtocolError = 0x1100;

    static constexpr uint32_t kUploadStart = 0x00170032;

    explicit FieldbusProtocolDeviceNet(int32_t networkScan);
    ~FieldbusProtocolDeviceNet() override;

    int32_t readIdentification(int32_t address, corvane::WString& vendorName, corvane::WString& productCode,
                               corvane::WString& version, corvane::WString& motorType,
                               corvane::WString& serialNumber) override;
    int32_t readParameter(int32_t address, int32_t size, int32_t index, int32_t subindex, int32_t& value) override;
    int32_t writeParameter(int32_t address, int32_t size, int32_t index, int32_t subindex, int32_t value) override;
    int32_t initUpload(int32_t address) override;
    // 0 for a word fetched or the end reached (finished set to 1), 1 when
    // the next word could not be read (the worker asks again),
    // ProtocolError::kUploadFailed when the words left cannot be read: the
    // worker ends the upload with it.
    int32_t getUpload(int32_t address, int32_t session, int32_t packet, corvane::WString& data,
                      int32_t& finished) override;
    int32_t finishUpload(int32_t address, int32_t session) override;
    // Fills length bytes of the buffer; bytes the answer lacks read as 0.
    int32_t readData(int32_t address, int32_t index, int32_t subindex, uint8_t* buffer, int32_t length) override;
    int32_t sendData(int32_t address, int32_t index, int32_t subindex, const uint8_t* data, int32_t length) override;
    int32_t getMaxDataLength() override { return kMaxDataLength; }

    // One Set_Attribute_Single request of at most kMaxDataLength bytes.
    int32_t setAttributeSingle(int32_t macId, int32_t classId, int32_t instance, int32_t attribute, const uint8_t* data,
                               int32_t length);

    // The protocol error code of a general error (0x1F and unknown ones unchanged).
    static int32_t mapGeneralError(int32_t generalError);

protected:
    bool readObject(int32_t address, int32_t size, int32_t index, int32_t subindex, int32_t& value) override;
    // Sets the last error code and text for a failed request's general
    // error. A vendor specific error reads the drive's error number, unless
    // this is that very read: its failure then stands as it is.
    void makeErrorText(int32_t address, int32_t generalError, bool vendorFollowUp);

private:
    int32_t readValue(int32_t address, int32_t size, int32_t index, int32_t subindex, int32_t& value,
                      bool vendorFollowUp);
    // Fills length bytes of the buffer. wholeLength: an answer shorter than
    // that fails with ProtocolError::kInvalidAnswer; otherwise the bytes it lacks read as 0.
    int32_t getAttributeSingle(int32_t address, int32_t index, int32_t subindex, uint8_t* buffer, int32_t length,
                               bool vendorFollowUp, bool wholeLength);
    void failRequest(int32_t address, const GenericParameters& answer, bool vendorFollowUp);
    // The master library's text for a code, asked without touching the last error.
    corvane::WString libraryText(int32_t code);
};

} // namespace Nexolink
