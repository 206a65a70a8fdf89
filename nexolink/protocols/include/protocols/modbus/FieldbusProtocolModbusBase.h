#pragma once
// The Modbus application layer shared by Modbus RTU and Modbus TCP. Requests
// are built and answers parsed as bytes in the RTU layout without CRC (device
// address first); each transport's framing goes around them only at the
// exchange (see frameRequest, takeAnswerBytes). A drive object is two
// registers at index * 256 + subindex * 2, high word first. Objects with an
// index above 128 are selected first through object 22.10.
//
// A refused read or write (exception answer) returns 1 with the drive's
// diagnostic register as the last error code; the refusal always leaves a
// non-zero code (a refusal with code 0 would pass for success). Every answer
// is matched to its request (unit, function and the function's shape, see
// ModbusAnswerMatch.h) before a field is read: a foreign, short or malformed
// answer fails with ProtocolError::kInvalidAnswer (a plainly wrong result
// otherwise).
//
// An exchange allocates nothing once the object has made its first: frames
// are held in place and the transport's bags are kept with their buffers.

#include "protocols/FieldbusProtocol.h"
#include "protocols/ProtocolErrors.h"
#include "protocols/modbus/ModbusFrame.h"

#include <span>
#include <string>
#include <vector>

namespace Nexolink {

class FieldbusProtocolModbusBase : public FieldbusProtocol {
public:
    static constexpr int32_t kMaxDataLength = 246;
    static constexpr int32_t kLastDirectIndex = 128;
    // The family of the last error texts.
    static constexpr const char* kErrorFamily = "Modbus";

    FieldbusProtocolModbusBase(const corvane::WString& defaultBaudrate, std::vector<corvane::WString> baudrates,
                               int32_t minAddress, int32_t maxAddress, int32_t defaultAddress, int32_t networkScan);
    ~FieldbusProtocolModbusBase() override;

    int32_t readIdentification(int32_t address, corvane::WString& vendorName, corvane::WString& productCode,
                               corvane::WString& version, corvane::WString& motorType,
                               corvane::WString& serialNumber) override;
    int32_t readParameter(int32_t address, int32_t size, int32_t index, int32_t subindex, int32_t& value) override;
    int32_t writeParameter(int32_t address, int32_t size, int32_t index, int32_t subindex, int32_t value) override;
    int32_t initUpload(int32_t address) override;
    // 0 for a fetched block, ProtocolError::kUploadRefused or kUploadFailed.
    int32_t getUpload(int32_t address, int32_t session, int32_t packet, corvane::WString& data,
                      int32_t& finished) override;
    int32_t finishUpload(int32_t address, int32_t session) override;
    // Fills the buffer with length characters of hexadecimal text.
    int32_t readData(int32_t address, int32_t index, int32_t subindex, uint8_t* buffer, int32_t length) override;
    int32_t sendData(int32_t address, int32_t index, int32_t subindex, const uint8_t* data, int32_t length) override;
    int32_t getMaxDataLength() override { return kMaxDataLength; }
    int32_t sendProtocol(const GenericParameters& request, GenericParameters& answer) override;
    int32_t ping(int32_t address, int32_t baudrate) override;

    // 0x80 for an exception answer, else 0 (an answer without a function code counts as an exception).
    static int32_t getErrorValue(std::span<const uint8_t> answer);
    int32_t readDiagnostics(int32_t address, int32_t& value);
    int32_t poke(int32_t address, int32_t index, int32_t subindex);
    // 1 unless the status byte of a function-90 answer is 0xFE.
    static int32_t checkUploadStatus(std::span<const uint8_t> answer);
    static int32_t isLastPacket(std::span<const uint8_t> answer);

    // The register of an object; false when index and subindex do not fit
    // one 16-bit register number (index above 255, subindex above 127).
    static bool objectRegister(int32_t index, int32_t subindex, uint32_t& registerNumber);

protected:
    enum class Outcome { Answered, TransportFailed, Refused, Malformed };
    struct Exchange {
        Outcome outcome = Outcome::TransportFailed;
        int32_t code = 0; // transport's code, the exception code, or ProtocolError::kInvalidAnswer
        corvane::WString transportText;
        ModbusFrame request; // the request's bytes, for trace lines
        ModbusFrame answer;  // the checked answer's bytes
        bool ok() const { return outcome == Outcome::Answered; }
    };
    // The transport exchange of a request bag that a caller filled; the TCP
    // flavour takes the caller's hexadecimal text into bytes.
    virtual TransportResult exchangeBags(const GenericParameters& request, GenericParameters& answer);
    // One request (bytes in the RTU layout), sent in the transport's framing
    // and its answer checked against it.
    Exchange transact(const ModbusFrame& request);
    // The request in the transport's framing, written over framed: here the
    // hexadecimal text with a terminating zero that the serial Modbus
    // library takes.
    virtual void frameRequest(const ModbusFrame& request, std::vector<uint8_t>& framed) const;
    // Turns what the transport handed over into the answer's bytes in the
    // RTU layout, in place; false when it holds no well-formed answer. Here
    // the serial library's hexadecimal text, ending at the first zero.
    virtual bool takeAnswerBytes(std::vector<uint8_t>& answerData) const;
    // Whether the transport framing around the answer belongs to the framed
    // request; the RTU layout has none.
    virtual bool headerAnswers(const std::vector<uint8_t>& framedRequest, const std::vector<uint8_t>& answerData) const;

    bool readObject(int32_t address, int32_t size, int32_t index, int32_t subindex, int32_t& value) override;

private:
    struct Access {
        int32_t result = 0;
        int32_t code = 0;
        // A transport failure's own text: its code is the transport's (a
        // system error of the serial library, say), not a drive's exception.
        corvane::WString transportText = corvane::WString();
    };
    Access readObjectValue(int32_t address, int32_t index, int32_t subindex, int32_t& value);
    Access writeObjectValue(int32_t address, int32_t index, int32_t subindex, int32_t value);
    Access pokeAccess(int32_t address, int32_t index, int32_t subindex);
    // The outcome of a request that did not go through: transport failures
    // and bad answers fail; a refusal asks the drive for its diagnostic register.
    Access failedAccess(int32_t address, const Exchange& exchange);
    static Access transportFailure(const Exchange& exchange);
    // The registers from the register on, as many as the bytes asked for
    // fill; the exchange's answer holds at least that many data bytes.
    Exchange readBlock(int32_t address, uint32_t registerNumber, std::size_t bytes);
    Exchange diagnosticsExchange(int32_t address, int32_t& value);
    void publish(const Access& access);
    void publishExchange(const Exchange& exchange);
    static corvane::WString answerTrace(const Exchange& exchange);

    // transact's bags, kept with their buffers from one exchange to the next
    // (used under the exchange lock).
    GenericParameters requestBag_;
    GenericParameters answerBag_;
};

} // namespace Nexolink
