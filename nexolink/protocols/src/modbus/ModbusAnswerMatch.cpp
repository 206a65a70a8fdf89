/*
 * Sorts an answer into the request's own normal answer, its exception, or a foreign one, without
 * keeping any state. match settles address, function and exception flag first, then leaves normal
 * answers to normalAnswerFits, which checks length and echoed fields by function code. Sizes are
 * tested before the bytes they cover are read, so short input ends as Foreign and not in a read
 * past the end.
 */
#include "modbus/ModbusAnswerMatch.h"

#include "modbus/ModbusAnswerLayout.h"
#include "rtulink/ModbusCodes.h"

#include <algorithm>
#include <optional>

namespace Nexolink::ModbusAnswer {

namespace {

using namespace ModbusLayout;
namespace codes = rtulink::modbus;

// The fields behind the function that requests carry and answers echo
// (register, sub-function, MEI type and read code, function 90's two bytes),
// and a write's register count.
constexpr std::size_t kFieldAt = 2;
constexpr std::size_t kSecondFieldAt = 4;
constexpr std::size_t kWriteEchoBytes = 6;
constexpr std::size_t kIdentificationEchoBytes = 4;
constexpr std::size_t kUploadStatusBytes = kUploadStatusAt + 1;

// The big-endian word at the offset; nothing when the bytes end before it.
std::optional<uint32_t> wordAt(std::span<const uint8_t> bytes, std::size_t at)
{
    // A word may end exactly at the last byte: in a request of 6 bytes the one at offset 4 still
    // fits, as 4 + 2 = 6.
    if (at + 2 > bytes.size()) return std::nullopt;
    return static_cast<uint32_t>(bytes[at] << 8 | bytes[at + 1]);
}

// The same bytes in both at the offset.
bool echoes(std::span<const uint8_t> request, std::span<const uint8_t> answer, std::size_t at, std::size_t count)
{
    return at + count <= request.size() && at + count <= answer.size() &&
           std::equal(request.begin() + at, request.begin() + at + count, answer.begin() + at);
}

bool normalAnswerFits(uint8_t function, std::span<const uint8_t> request, std::span<const uint8_t> answer)
{
    switch (function) {
        case codes::kReadHoldingRegisters: {
            // The request's second field is the register count. A read of 2 registers needs the
            // byte count 4 and 3 + 4 = 7 bytes in all. As the byte count is a single byte, a
            // request for 128 registers or more can match no answer.
            const auto registers = wordAt(request, kSecondFieldAt);
            if (!registers || answer.size() <= kByteCountAt) return false;
            const std::size_t byteCount = answer[kByteCountAt];
            return byteCount == 2 * *registers && answer.size() == kReadDataAt + byteCount;
        }
        // Offsets 2 to 5, register and count, must come back unchanged; the written data is not
        // part of the answer.
        case codes::kWriteMultipleRegisters:
            return answer.size() == kWriteEchoBytes && echoes(request, answer, kFieldAt, 4);
        // Only the sub-function is compared. The data word behind it is the result and may differ
        // from the zero that was sent.
        case codes::kDiagnostics:
            return answer.size() == kDiagnosticBytes && echoes(request, answer, kFieldAt, 2);
        // The length is only a minimum here, because the objects behind the echo vary in size.
        case codes::kEncapsulatedInterface:
            return answer.size() >= kIdentificationEchoBytes && echoes(request, answer, kFieldAt, 2);
        case codes::kMakerUpload:
            return answer.size() >= kUploadStatusBytes && echoes(request, answer, kFieldAt, 2);
        // A function without a case here is accepted on its address and function code alone.
        default:
            return true;
    }
}

} // namespace

Match match(std::span<const uint8_t> request, std::span<const uint8_t> answer)
{
    if (request.size() <= kFunctionAt || answer.size() <= kFunctionAt || answer[kAddressAt] != request[kAddressAt])
        return Match::Foreign;
    const uint8_t function = request[kFunctionAt];
    const uint8_t answered = answer[kFunctionAt];
    // With the flag masked out, 0x83 still counts as an answer to function 0x03; the next step
    // tells exception from normal answer.
    if ((answered & ~codes::kExceptionFlag) != function) return Match::Foreign;
    if (answered & codes::kExceptionFlag) return answer.size() == kExceptionBytes ? Match::Exception : Match::Foreign;
    return normalAnswerFits(function, request, answer) ? Match::Answer : Match::Foreign;
}

} // namespace Nexolink::ModbusAnswer
