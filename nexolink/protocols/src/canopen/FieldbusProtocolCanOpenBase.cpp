/*
 * Reads and writes single drive objects over CANopen SDO, with values of up to 4 bytes carried
 * inside the 8-byte frame. A request passes validRequest and mapIndex, is built by uploadRequest
 * or downloadRequest and goes out through transfer; answerKind then tells whether the answer
 * belongs to it, and checkResponse turns an abort into the last error. A result of 1 from
 * readParameter or writeParameter means that a matching answer came, and that can still be the
 * drive's abort. Callers therefore look at the last error as well, before the next request
 * overwrites it; readObject and writeObject do both in one step.
 */
#include "protocols/canopen/FieldbusProtocolCanOpenBase.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "hardware/can/CanKeys.h"
#include "protocols/ProtocolNames.h"

#include <algorithm>
#include <optional>

namespace Nexolink {

using corvane::WString;
using namespace ProtocolError;

namespace {

constexpr std::size_t kDataAt = 4;
constexpr int32_t kDriveObjectOffset = 0x3000;

std::vector<WString> baudrateList()
{
    return {WString("125k"), WString("250k"), WString("500k"), WString(BAUDRATE_AUTO)};
}

// Data bytes an answer announces: 4 less the count in bits 3-2 of byte 0.
std::size_t announcedBytes(uint8_t command)
{
    // 0x4B gives (0x4B >> 2) & 3 = 2 unused bytes, so 2 data bytes; 0x43 gives none unused, so 4.
    // The result stays within 1 to 4.
    return 4 - ((command >> 2) & 0x03);
}

// The value of an answer (an abort's code), or nothing when the answer is
// too short for what it announces.
std::optional<uint32_t> answerValue(const std::vector<uint8_t>& data)
{
    if (data.empty()) return std::nullopt;
    const std::size_t bytes = (data[0] & FieldbusProtocolCanOpenBase::kAbortBit) ? 4 : announcedBytes(data[0]);
    if (data.size() < kDataAt + bytes) return std::nullopt;
    uint32_t value = 0;
    // Low byte first: 34 12 in bytes 4 and 5 becomes 0x1234. A value narrower than 4 bytes is not
    // sign-extended, so a 2-byte FF FF reads as 65535.
    for (std::size_t i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(data[kDataAt + i]) << (8 * i);
    return value;
}

// What an SDO answer is to its request.
enum class AnswerKind {
    Value,        // an expedited upload response
    Confirmation, // a download response
    Abort,
    Foreign, // another object's answer, another service's, a segmented
             // transfer, or too short to tell
};

constexpr uint8_t kCommandMask = 0xE0;
constexpr uint8_t kUploadResponse = 0x40;
constexpr uint8_t kDownloadResponse = 0x60;
constexpr uint8_t kExpeditedBit = 0x02;

// Sorts an answer by what the request asked: an upload accepts an upload response with the
// expedited bit, a download accepts a download response, and either accepts an abort. transfer
// uses it to tell the transport of a foreign answer; readParameter and writeParameter use it to
// fail with kInvalidAnswer.
AnswerKind answerKind(const FieldbusProtocolCanOpenBase::Frame& request, const std::vector<uint8_t>& data)
{
    // Index and subindex (bytes 1 to 3) must be the request's, whatever the answer.
    if (data.size() < kDataAt || !std::equal(request.begin() + 1, request.begin() + kDataAt, data.begin() + 1))
        return AnswerKind::Foreign;
    const uint8_t command = data[0] & kCommandMask;
    if (command == FieldbusProtocolCanOpenBase::kAbortBit) return AnswerKind::Abort;
    if ((request[0] & kCommandMask) == FieldbusProtocolCanOpenBase::kUploadRequest)
        return command == kUploadResponse && (data[0] & kExpeditedBit) ? AnswerKind::Value : AnswerKind::Foreign;
    return command == kDownloadResponse ? AnswerKind::Confirmation : AnswerKind::Foreign;
}

} // namespace

FieldbusProtocolCanOpenBase::FieldbusProtocolCanOpenBase(int32_t networkScan)
    : FieldbusProtocol(WString(kDefaultBaudrate), baudrateList(), 1, 10, 1, 127, 127, networkScan)
{}

FieldbusProtocolCanOpenBase::~FieldbusProtocolCanOpenBase()
{
    closeInterface();
}

// Moves indexes 0 to 0xFFF and 0x1F40 to 0x1FA3 up by 0x3000: 1 becomes 0x3001 and 0x1F40 becomes
// 0x4F40. Others go out as given, so 0x1018 stays 0x1018.
int32_t FieldbusProtocolCanOpenBase::mapIndex(int32_t index)
{
    if ((index >= 0 && index < 0x1000) || (index >= 0x1F40 && index <= 0x1FA3)) return index + kDriveObjectOffset;
    return index;
}

FieldbusProtocolCanOpenBase::Frame FieldbusProtocolCanOpenBase::uploadRequest(int32_t mappedIndex, int32_t subindex)
{
    return {kUploadRequest,
            static_cast<uint8_t>(mappedIndex & 0xFF),
            static_cast<uint8_t>((mappedIndex >> 8) & 0xFF),
            static_cast<uint8_t>(subindex & 0xFF),
            0,
            0,
            0,
            0};
}

FieldbusProtocolCanOpenBase::Frame FieldbusProtocolCanOpenBase::downloadRequest(int32_t mappedIndex, int32_t subindex,
                                                                                int32_t value, int32_t dataBytes)
{
    // The command carries the number of unused data bytes in bits 3-2. For dataBytes 2 that is 2,
    // which puts 0x08 into the command, and the loop below fills bytes 4 and 5 while 6 and 7 stay
    // 0.
    const int32_t unused = 4 - std::clamp(dataBytes, 1, 4);
    Frame frame{static_cast<uint8_t>(kDownloadRequest | unused << 2),
                static_cast<uint8_t>(mappedIndex & 0xFF),
                static_cast<uint8_t>((mappedIndex >> 8) & 0xFF),
                static_cast<uint8_t>(subindex & 0xFF),
                0,
                0,
                0,
                0};
    for (int32_t i = 0; i < 4 - unused; ++i)
        frame[kDataAt + static_cast<std::size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    return frame;
}

// Has to run before a frame is built, because the builders mask their fields: subindex 0x101 would
// be cut to 1 and address another object. The last error is set here, so callers just return 0.
bool FieldbusProtocolCanOpenBase::validRequest(int32_t node, int32_t index, int32_t subindex)
{
    if (node >= 0 && node <= 0x7F && index >= 0 && index <= 0xFFFF && subindex >= 0 && subindex <= 0xFF) return true;
    setLastError(kRequestOutOfRange, errorText(WString(kErrorFamily), kRequestOutOfRange));
    return false;
}

// Exchanges one frame and returns the transport's status; 1 means that some answer came, not that
// it fits, so callers still sort it with answerKind. Without a hardware interface it returns 0 and
// leaves answer untouched.
int32_t FieldbusProtocolCanOpenBase::transfer(int32_t node, const Frame& frame, GenericParameters& answer)
{
    GenericParameters request;
    request.setInt(CanKeys::kId, static_cast<int32_t>(kRequestBase | static_cast<uint32_t>(node)));
    request.setInt(CanKeys::kAnswerId, static_cast<int32_t>(kAnswerBase + static_cast<uint32_t>(node)));
    request.setData(std::vector<uint8_t>(frame.begin(), frame.end()));
    if (!getHardwareInterface()) return 0;
    const auto exchanged = underExchangeLock([&](HardwareInterface* transport) {
        if (!transport) return TransportResult::failed();
        const auto outcome = transport->exchange(request, answer);
        // Plainly wrong result otherwise: the request's own answer may still
        // come behind another object's, and the next request for the same
        // object would take it. Told before another exchange can start.
        if (outcome.ok() && answerKind(frame, answer.getData()) == AnswerKind::Foreign) transport->answerRefused();
        return outcome;
    });
    setLastErrorCode(exchanged.code);
    const int32_t result = exchanged.status;
    if (result == 1)
        CORVANE_TRACE(WString(binToAscii(answer.getData().data(), answer.getData().data() + answer.getData().size())));
    else
        CORVANE_TRACE("Error");
    return result;
}

// Reads one object. An abort also returns 1, with the abort's code in value and a last error set,
// so value counts as the object's content just when the last error is 0.
int32_t FieldbusProtocolCanOpenBase::readParameter(int32_t address, int32_t /*size*/, int32_t index, int32_t subindex,
                                                   int32_t& value)
{
    CORVANE_TRACE(WString("readParameter(") + corvane::toString(index) + "." + corvane::toString(subindex) + ")");
    if (!validRequest(address, index, subindex)) return 0;
    GenericParameters answer;
    const auto request = uploadRequest(mapIndex(index), subindex);
    const int32_t result = transfer(address, request, answer);
    if (result == 1) {
        const auto decoded =
            answerKind(request, answer.getData()) == AnswerKind::Foreign ? std::nullopt : answerValue(answer.getData());
        if (!decoded) {
            setLastError(kInvalidAnswer, errorText(WString(kErrorFamily), kInvalidAnswer));
            return 0;
        }
        value = static_cast<int32_t>(*decoded);
    }
    // Runs after a failed transfer too: an empty answer is then recorded as kNoAnswer in place of
    // the transport's code.
    checkResponse(answer);
    return result;
}

// Reads the object first to learn its width, then downloads that many bytes. A write therefore
// takes two exchanges, and no download goes out if the first one fails or brings a foreign answer.
// The size argument isn't used.
int32_t FieldbusProtocolCanOpenBase::writeParameter(int32_t address, int32_t /*size*/, int32_t index, int32_t subindex,
                                                    int32_t value)
{
    CORVANE_TRACE(WString("writeParameter(") + corvane::toString(index) + "." + corvane::toString(subindex) + "," +
                  corvane::toString(value) + ")");
    if (!validRequest(address, index, subindex)) return 0;
    const int32_t mapped = mapIndex(index);
    GenericParameters sizeAnswer;
    const auto sizeRequest = uploadRequest(mapped, subindex);
    if (transfer(address, sizeRequest, sizeAnswer) != 1) return 0;
    const auto sizeKind = answerKind(sizeRequest, sizeAnswer.getData());
    if (sizeKind == AnswerKind::Foreign) {
        setLastError(kInvalidAnswer, errorText(WString(kErrorFamily), kInvalidAnswer));
        return 0;
    }
    // An abort announces no size: the write goes out with 4 bytes.
    const auto dataBytes =
        sizeKind == AnswerKind::Abort ? 4 : static_cast<int32_t>(announcedBytes(sizeAnswer.getData()[0]));
    // A value wider than the object is refused, not cut to its low bytes
    // (another value written: corrupted data).
    if (!valueFits(value, dataBytes)) {
        setLastError(kRequestOutOfRange, errorText(WString(kErrorFamily), kRequestOutOfRange));
        return 0;
    }
    GenericParameters answer;
    const auto request = downloadRequest(mapped, subindex, value, dataBytes);
    const int32_t result = transfer(address, request, answer);
    if (result != 1) return result;
    // Only the drive's confirmation of this very download, or its abort, answers it.
    if (answerKind(request, answer.getData()) == AnswerKind::Foreign) {
        setLastError(kInvalidAnswer, errorText(WString(kErrorFamily), kInvalidAnswer));
        return 0;
    }
    checkResponse(answer);
    return result;
}

// Turns an answer into the last error: an empty one gives kNoAnswer, one without the abort bit
// gives 0, an abort gives its own code. It does not compare the object, so callers sort out
// foreign answers themselves.
void FieldbusProtocolCanOpenBase::checkResponse(const GenericParameters& answer)
{
    const auto& data = answer.getData();
    if (data.empty()) {
        setLastError(kNoAnswer, WString());
        return;
    }
    CORVANE_TRACE(WString(std::string(1, static_cast<char>(data[0]))) + " , " + corvane::toString(data[0] & kAbortBit));
    if (!(data[0] & kAbortBit)) {
        setLastError(0, WString());
        return;
    }
    const auto code = answerValue(data);
    if (!code || *code == 0) {
        // An abort without its code must still read as a failure.
        setLastError(kInvalidAnswer, errorText(WString(kErrorFamily), kInvalidAnswer));
        return;
    }
    // getErrorMessage is given just the error family, so the code has to be stored before the
    // call.
    setLastErrorCode(static_cast<int32_t>(*code));
    getErrorMessage(WString(kErrorFamily));
    CORVANE_TRACE(getLastErrorString());
}

bool FieldbusProtocolCanOpenBase::readObject(int32_t address, int32_t size, int32_t index, int32_t subindex,
                                             int32_t& value)
{
    // Read into a local so that an abort's code, which readParameter also delivers as a value,
    // does not reach the caller.
    int32_t read = 0;
    if (readParameter(address, size, index, subindex, read) != 1 || getLastErrorCode() != 0) return false;
    value = read;
    return true;
}

bool FieldbusProtocolCanOpenBase::writeObject(int32_t address, int32_t size, int32_t index, int32_t subindex,
                                              int32_t value)
{
    return writeParameter(address, size, index, subindex, value) == 1 && getLastErrorCode() == 0;
}

// Tries one node at one rate by reading object 1.1. An abort counts as reached, since
// readParameter returns 1 for it; the value itself is dropped.
int32_t FieldbusProtocolCanOpenBase::ping(int32_t address, int32_t baudrate)
{
    CORVANE_TRACE(WString("ping(") + corvane::toString(address) + "," + corvane::toString(baudrate) + ")");
    const auto transport = getHardwareInterface();
    if (!transport) return 0;
    // Set before opening so that the port comes up at the rate under test; the interface is closed
    // below whether or not it opened.
    transport->setBaudrate(baudrate);
    int32_t result = 0;
    if (transport->openInterface() == 1) {
        int32_t value = 0;
        result = readParameter(address, 4, 1, 1, value);
    }
    transport->closeInterface();
    return result;
}

} // namespace Nexolink
