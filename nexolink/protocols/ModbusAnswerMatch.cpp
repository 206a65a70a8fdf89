#include "protocols/ModbusAnswerMatch.h"

#include "common/NumberText.h"
#include "protocols/ModbusTextLayout.h"
#include "rtulink/ModbusCodes.h"

#include <cstdint>
#include <optional>

namespace Nexolink::ModbusAnswer {

namespace {

using namespace ModbusLayout;
namespace codes = rtulink::modbus;

// The fields behind the function that requests carry and answers echo
// (register, sub-function, MEI type and read code, function 90's two bytes),
// and a write's register count.
constexpr std::size_t kFieldAt = 4;
constexpr std::size_t kSecondFieldAt = 8;
constexpr std::size_t kWriteEchoChars = 12;
constexpr std::size_t kIdentificationEchoChars = 8;
constexpr std::size_t kUploadStatusChars = kUploadStatusAt + 2;

// The number in count hexadecimal digits at the offset; nothing when the
// text is too short for them.
std::optional<uint32_t> hexAt(const std::string& text, std::size_t at, std::size_t count)
{
    if (at + count > text.size())
        return std::nullopt;
    return corvane::hexToUnsigned(corvane::WString(text.substr(at, count)));
}

// The same number in both texts at the offset.
bool echoes(const std::string& request, const std::string& answer, std::size_t at, std::size_t count)
{
    const auto asked = hexAt(request, at, count);
    return asked && asked == hexAt(answer, at, count);
}

bool normalAnswerFits(uint32_t function, const std::string& request, const std::string& answer)
{
    switch (function) {
    case codes::kReadHoldingRegisters: {
        const auto registers = hexAt(request, kSecondFieldAt, 4);
        const auto byteCount = hexAt(answer, kByteCountAt, 2);
        return registers && byteCount && *byteCount == 2 * *registers &&
               answer.size() == kReadDataAt + 2 * static_cast<std::size_t>(*byteCount);
    }
    case codes::kWriteMultipleRegisters:
        return answer.size() == kWriteEchoChars && echoes(request, answer, kFieldAt, 4) &&
               echoes(request, answer, kSecondFieldAt, 4);
    case codes::kDiagnostics:
        return answer.size() == kDiagnosticChars && echoes(request, answer, kFieldAt, 4);
    case codes::kEncapsulatedInterface:
        return answer.size() >= kIdentificationEchoChars && echoes(request, answer, kFieldAt, 4);
    case codes::kMakerUpload:
        return answer.size() >= kUploadStatusChars && echoes(request, answer, kFieldAt, 4);
    default:
        return true;
    }
}

}  // namespace

Match match(const std::string& request, const std::string& answer)
{
    if (!echoes(request, answer, 0, 2))
        return Match::Foreign;
    const auto function = hexAt(request, kFunctionAt, 2);
    const auto answered = hexAt(answer, kFunctionAt, 2);
    if (!function || !answered)
        return Match::Foreign;
    if ((*answered & ~uint32_t{codes::kExceptionFlag}) != *function)
        return Match::Foreign;
    if (*answered & codes::kExceptionFlag)
        return answer.size() == kExceptionChars ? Match::Exception : Match::Foreign;
    return normalAnswerFits(*function, request, answer) ? Match::Answer : Match::Foreign;
}

}  // namespace Nexolink::ModbusAnswer
