#include "Transactions.h"

#include "Crc16.h"
#include "FrameDump.h"
#include "HexText.h"

#include "qoma/ini/ProfileReader.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace rtulink {
namespace {

constexpr std::uint8_t kCommonAddress = 248;
constexpr std::size_t kMaxReply = 260;
constexpr std::size_t kMaxOtherReply = 255;
constexpr std::size_t kMaxErrorFileChars = 254;

void appendCrc(std::vector<std::uint8_t>& frame)
{
    const auto crc = calcCrc(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

bool crcMatches(const std::uint8_t* frame, std::size_t covered)
{
    const auto crc = calcCrc(frame, covered);
    return frame[covered] == (crc & 0xFF) && frame[covered + 1] == (crc >> 8);
}

// Reads exactly count bytes; on a short or empty read the text with 65535.
MbText readPiece(RtuPort& port, std::uint8_t* into, std::size_t count, const char* emptyText, const char* shortText)
{
    const auto got = port.receive(into, count);
    if (got.error)
        return got.error;
    if (got.count == 0)
        return composeNumbered(emptyText, -1);
    if (got.count != count)
        return composeNumbered(shortText, -1);
    return nullptr;
}

MbText sendRequest(TransactionContext& ctx, std::vector<std::uint8_t>& request)
{
    appendCrc(request);
    if (ctx.dumps)
        dumpFrame(request.data(), request.size(), false);
    return ctx.port.send(request.data(), request.size());
}

// Function 8, sub-function 2: 1 with the register, 0 with the code of an
// exception reply, negative on failure (-1 failed, -255 line errors, -2 short,
// -3 address, -4 function, -5 CRC).
int readDiagnosticRegister(TransactionContext& ctx, std::uint8_t slave, std::uint16_t* value)
{
    std::vector<std::uint8_t> request{slave, 0x08, 0x00, 0x02, 0x00, 0x00};
    appendCrc(request);
    bool shortWrite = false;
    if (ctx.port.send(request.data(), request.size(), &shortWrite))
        return shortWrite ? -2 : -1;
    std::uint8_t reply[8];
    auto got = ctx.port.receive(reply, 2);
    if (got.error)
        return std::strncmp(got.error, "ERRDLL: ", 8) == 0 ? -255 : -1;
    if (got.count != 2)
        return -2;
    if (reply[0] != slave)
        return -3;
    if ((reply[1] & 0x7F) != 0x08)
        return -4;
    const bool exception = reply[1] >= 0x80;
    const std::size_t rest = exception ? 3 : 6;
    got = ctx.port.receive(reply + 2, rest);
    if (got.error)
        return std::strncmp(got.error, "ERRDLL: ", 8) == 0 ? -255 : -1;
    if (got.count != rest)
        return -2;
    const std::size_t covered = exception ? 3 : 6;
    if (!crcMatches(reply, covered))
        return -5;
    if (value)
        *value = exception ? reply[2] : static_cast<std::uint16_t>(reply[4] << 8 | reply[5]);
    return exception ? 0 : 1;
}

// After a valid exception reply to function 3 or 16.
MbText exceptionStep(TransactionContext& ctx, std::uint8_t slave, std::uint8_t exceptionCode, std::uint16_t* diagnostic)
{
    std::uint16_t value = 0;
    const int result = readDiagnosticRegister(ctx, slave, &value);
    if (diagnostic && result >= 0)
        *diagnostic = value;
    if (result != 1)
        return composeNumbered(text::kDiagnosticFailed, result);
    return composeText(errorFileText(ctx.errorFilePath, value) + text::kExceptionCode + std::to_string(exceptionCode));
}

MbText commonChecks(TransactionContext& ctx, std::uint8_t slave)
{
    if (!ctx.port.isOpen())
        return text::kNotOpened;
    if (ctx.blockedByGuard(slave))
        return text::kGuardBlocked;
    return nullptr;
}

} // namespace

std::string errorFileText(const std::string& errorFilePath, std::uint16_t value)
{
    char key[8];
    std::snprintf(key, sizeof key, "E%.4X", value);
    auto found = errorFilePath.empty() ? std::nullopt
                                       : qoma::ini::readProfileValue(errorFilePath, "Errortext", key);
    if (!found)
        return text::kErrFileMissing;
    if (found->size() > kMaxErrorFileChars)
        found->resize(kMaxErrorFileChars);
    return *found;
}

MbText readObjects(TransactionContext& ctx, std::uint16_t slaveArg, std::uint16_t firstRegister,
                   std::uint16_t registerCount, std::uint32_t* words, std::uint16_t* diagnostic)
{
    const auto slave = static_cast<std::uint8_t>(slaveArg & 0xFF);
    if (auto refused = commonChecks(ctx, slave))
        return refused;
    std::vector<std::uint8_t> request{slave, 0x03,
                                      static_cast<std::uint8_t>(firstRegister >> 8), static_cast<std::uint8_t>(firstRegister),
                                      static_cast<std::uint8_t>(registerCount >> 8), static_cast<std::uint8_t>(registerCount)};
    if (auto failed = sendRequest(ctx, request))
        return failed;

    std::uint8_t reply[kMaxReply];
    if (auto failed = readPiece(ctx.port, reply, 3, text::kNoResponse, text::kPacket1))
        return failed;
    if (reply[0] != slave)
        return text::kWrongAddress;
    if ((reply[1] & 0x7F) != 0x03)
        return text::kWrongFunction;
    const bool exception = reply[1] >= 0x80;
    const std::size_t n = exception ? 0 : reply[2];
    if (auto failed = readPiece(ctx.port, reply + 3, n + 2, text::kPacket2Empty, text::kPacket2))
        return failed;
    if (!crcMatches(reply, n + 3))
        return composeNumbered(text::kChecksum, -1);
    if (ctx.dumps)
        dumpFrame(reply, n + 5, true);
    if (exception)
        return exceptionStep(ctx, slave, reply[2], diagnostic);
    // The caller's buffer holds registerCount / 2 words: a longer reply is refused.
    if (n > 2u * registerCount)
        return composeNumbered(text::kByteCount, static_cast<long>(n));
    if (diagnostic)
        *diagnostic = 0;
    for (std::size_t i = 0; words && i < n / 4; ++i) {
        const std::uint8_t* d = reply + 3 + 4 * i;
        words[i] = std::uint32_t{d[0]} << 24 | std::uint32_t{d[1]} << 16 | std::uint32_t{d[2]} << 8 | d[3];
    }
    return nullptr;
}

MbText writeObjects(TransactionContext& ctx, std::uint16_t slaveArg, std::uint16_t firstRegister,
                    std::uint32_t registerCount, const std::uint32_t* words, std::uint16_t* diagnostic)
{
    const auto slave = static_cast<std::uint8_t>(slaveArg & 0xFF);
    if (auto refused = commonChecks(ctx, slave))
        return refused;
    // Whole 32-bit words only, and no more than one frame carries.
    if (registerCount == 0 || registerCount % 2 != 0 || registerCount > kMaxWriteRegisters || !words)
        return composeNumbered(text::kRegisterCount, static_cast<long>(registerCount));
    const auto byteCount = static_cast<std::uint8_t>(2 * registerCount);
    std::vector<std::uint8_t> request{slave, 0x10,
                                      static_cast<std::uint8_t>(firstRegister >> 8), static_cast<std::uint8_t>(firstRegister),
                                      static_cast<std::uint8_t>(registerCount >> 8), static_cast<std::uint8_t>(registerCount),
                                      byteCount};
    for (std::size_t i = 0; i < byteCount / 4u; ++i) {
        request.push_back(static_cast<std::uint8_t>(words[i] >> 24));
        request.push_back(static_cast<std::uint8_t>(words[i] >> 16));
        request.push_back(static_cast<std::uint8_t>(words[i] >> 8));
        request.push_back(static_cast<std::uint8_t>(words[i]));
    }
    if (auto failed = sendRequest(ctx, request))
        return failed;

    std::uint8_t reply[8];
    if (auto failed = readPiece(ctx.port, reply, 2, text::kNoResponse, text::kPacket1))
        return failed;
    if (reply[0] != slave)
        return text::kWrongAddress;
    if ((reply[1] & 0x7F) != 0x10)
        return text::kWrongFunction;
    if (reply[1] < 0x80) {
        if (auto failed = readPiece(ctx.port, reply + 2, 6, text::kPacket3Empty, text::kPacket3))
            return failed;
        if (ctx.dumps)
            dumpFrame(reply, 8, true);
        if (!crcMatches(reply, 6))
            return composeNumbered(text::kChecksum, -1);
        if (diagnostic)
            *diagnostic = 0;
        return nullptr;
    }
    if (auto failed = readPiece(ctx.port, reply + 2, 3, text::kPacket2Empty, text::kPacket2))
        return failed;
    if (!crcMatches(reply, 3))
        return composeNumbered(text::kChecksum, -1);
    if (ctx.dumps)
        dumpFrame(reply, 5, true);
    return exceptionStep(ctx, slave, reply[2], diagnostic);
}

MbText direct(TransactionContext& ctx, const char* requestHex, char* reply, std::uint32_t replySize,
              std::uint16_t crcSwitch)
{
    if (!ctx.port.isOpen())
        return text::kNotOpened;
    // The whole text: a cut one could hide an odd length behind "too long".
    const auto parsed = parseHexRequest(requestHex ? std::string_view(requestHex) : std::string_view());
    switch (parsed.error) {
    case HexError::OddLength: return text::kOddRequest;
    case HexError::TooLong: return text::kLongRequest;
    case HexError::BadCharacter: return composeNumbered(text::kBadCharacter, static_cast<long>(parsed.position));
    case HexError::TooShort: return text::kShortRequest;
    case HexError::None: break;
    }
    auto request = parsed.bytes;
    const std::uint8_t slave = request[0];
    const std::uint8_t function = request[1];
    if (ctx.blockedByGuard(slave))
        return text::kGuardBlocked;
    if (crcSwitch == 1) {
        const auto crc = calcCrc(request.data(), request.size());
        request.push_back(static_cast<std::uint8_t>(crc & 0xFF));
        request.push_back(static_cast<std::uint8_t>(crc >> 8));
    }
    if (ctx.dumps)
        dumpFrame(request.data(), request.size(), false);
    if (auto failed = ctx.port.send(request.data(), request.size()))
        return failed;

    std::uint8_t answer[kMaxReply];
    std::size_t length = 0;
    if (function == 0x10 || function == 0x03) {
        const std::size_t head = function == 0x10 ? 2 : 3;
        if (auto failed = readPiece(ctx.port, answer, head, text::kNoResponse, text::kPacket1))
            return failed;
        if (answer[0] != slave)
            return text::kWrongAddress;
        if ((answer[1] & 0x7F) != function)
            return text::kWrongFunction;
        const bool exception = answer[1] >= 0x80;
        std::size_t rest;
        if (function == 0x10)
            rest = exception ? 3 : 6;
        else
            rest = exception ? 2 : std::size_t{answer[2]} + 2;
        if (auto failed = readPiece(ctx.port, answer + head, rest, text::kPacket2Empty, text::kPacket2))
            return failed;
        length = head + rest;
    } else {
        const auto got = ctx.port.receive(answer, kMaxOtherReply);
        if (got.error)
            return got.error;
        length = got.count;
        if (length == 0)
            return composeNumbered(text::kNoResponse, -1);
    }
    if (ctx.dumps)
        dumpFrame(answer, length, true);

    std::size_t dataLength = length;
    if (crcSwitch == 1) {
        if (length < 3)
            return text::kNoCrcData;
        dataLength = length - 2;
    }
    if (!writeHexReply(answer, dataLength, reply, replySize))
        return text::kBufferTooSmall;
    if (crcSwitch == 1 && !crcMatches(answer, dataLength)) {
        const auto computed = calcCrc(answer, dataLength);
        const unsigned received = answer[dataLength + 1] << 8 | answer[dataLength];
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "%x%s%x", received, text::kRatedValue, computed);
        return composeText(std::string(text::kWrongCrc) + numbers);
    }
    return nullptr;
}

} // namespace rtulink
