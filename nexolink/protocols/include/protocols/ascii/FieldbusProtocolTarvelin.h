#pragma once
// The maker's RS485 protocol ("TarvelinRS485"): upper-case hexadecimal text
// telegrams ended by a carriage return, over the serial-port transport. A
// drive is selected by an address telegram ("#" and two decimal digits);
// reads ("02") and writes ("09") then go to the selected drive:
//   command, subindex (2 hex digits), index (4), value (8), carriage return.
// The answer starts with a command byte whose bits 0-2 are the command code
// and bit 3 the E-flag, followed by the request's subindex and index and a
// value in characters 9 to 16. An answer carries the request's command code
// (usually with the E-flag: "0A" to a read, "09" to a write), or the code 7
// of a refusal ("0F"), the object and its error number in the value field. A
// read answered with the E-flag clear (a drive in block transfer) still gives
// its value, with a warning in the trace.
//
// A refusal returns 1 with the error number as the last error code and its
// text from "errcodes.ini"; an answer that is short, malformed or another
// request's (another command code or object) fails with
// ProtocolError::kInvalidAnswer (a plainly wrong result if taken), an index
// or subindex the telegram cannot carry with kRequestOutOfRange (it would
// address another object: corrupted data); these two codes have their texts
// in the protocol error dictionary, as on the other roads, so a failure
// carries its text without "errcodes.ini" too. No recorder upload: getUpload
// gives E_FAIL.

#include "protocols/FieldbusProtocol.h"
#include "protocols/ProtocolErrors.h"

#include <string>

namespace Nexolink {

class FieldbusProtocolTarvelin : public FieldbusProtocol {
public:
    static constexpr const char* kVendorName = "Tarvelin";
    static constexpr const char* kDefaultBaudrate = "19200";
    static constexpr const char* kLineFormat = "E,7,1";
    static constexpr char kEndCharacter = '\r';
    static constexpr const char* kReadCommand = "02";
    static constexpr const char* kWriteCommand = "09";
    // Of an answer's command byte.
    static constexpr int kCommandCodeMask = 0x07;
    static constexpr int kAbortCode = 7;
    static constexpr int kEFlag = 0x08;
    static constexpr const char* kEFlagWarning = "WARNING: E-flag not set (block transfer ?)";
    static constexpr const char* kAddressPrefix = "#";
    // The error texts are looked up under this family, then in "errcodes.ini".
    static constexpr const char* kErrorFamily = "Tarvelin";

    explicit FieldbusProtocolTarvelin(int32_t networkScan);
    ~FieldbusProtocolTarvelin() override;

    static std::vector<corvane::WString> lineFormats();

    int32_t readIdentification(int32_t address, corvane::WString& vendorName, corvane::WString& productCode,
                               corvane::WString& version, corvane::WString& motorType,
                               corvane::WString& serialNumber) override;
    int32_t readParameter(int32_t address, int32_t size, int32_t index, int32_t subindex, int32_t& value) override;
    int32_t writeParameter(int32_t address, int32_t size, int32_t index, int32_t subindex, int32_t value) override;
    int32_t initUpload(int32_t address) override;
    int32_t getUpload(int32_t address, int32_t session, int32_t packet, corvane::WString& data,
                      int32_t& finished) override;
    int32_t finishUpload(int32_t address, int32_t session) override;
    int32_t getMaxDataLength() override { return 0; }
    int32_t ping(int32_t address, int32_t baudrate) override;

    // Selects the drive at the address; 1 when an answer came.
    int32_t adressDevice(int32_t address);

    // The telegrams, carriage return included; nothing for arguments the
    // telegram cannot carry.
    static std::string addressTelegram(int32_t address);
    static std::string readTelegram(int32_t index, int32_t subindex);
    static std::string writeTelegram(int32_t index, int32_t subindex, int32_t value);

private:
    struct Answer {
        int32_t status = 0;
        std::string text; // without the end character
    };
    // objectRequest: a read or write telegram, whose answer, when it cannot
    // be this request's, is told to the transport as refused.
    Answer transact(const std::string& telegram, bool objectRequest);
    // Sets the last error from the answer to a read or write telegram; false
    // when it is no answer to that request: too short or malformed, another
    // command code, or another object's. A refusal of the request's own
    // object is an answer: it carries the drive's reason.
    bool takeAnswer(const std::string& request, const std::string& text, bool& refused);
    void refuseRequest();
};

} // namespace Nexolink
