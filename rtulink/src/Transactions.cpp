#include "Transactions.h"

#include "Crc16.h"
#include "DirectAnswer.h"
#include "FrameDump.h"
#include "HexText.h"
#include "ModbusCodes.h"

#include "qoma/ini/ProfileReader.h"

#include <algorithm>
#include <cstdio>

namespace rtulink {
namespace {

constexpr std::size_t kMaxReply = 260;
constexpr std::size_t kMaxRequest = 264;
constexpr std::size_t kMaxOtherReply = 255;
constexpr std::size_t kMaxErrorFileChars = 254;
constexpr std::size_t kCrcBytes = 2;

// Reply lengths by function code: the reply is read in pieces, the head
// (address, function and what tells the length of the rest), then the rest.
// Replies to other functions are one read, ended by the time-outs.
struct ReplyLayout {
    std::uint8_t function;
    std::size_t head;
    // The whole frame's length, CRC included, as its head tells it.
    std::size_t (*length)(const std::uint8_t* frame);
    // False for a layout that holds only for the request this library makes
    // (function 8 echoes data of any length for other sub-functions).
    bool anyRequest;
};

std::size_t countedLength(const std::uint8_t* frame)
{
    return 3 + frame[2] + kCrcBytes; // address, function, byte count | data, CRC
}
template <std::size_t N>
std::size_t fixedLength(const std::uint8_t*)
{
    return N;
}

constexpr ReplyLayout kReplyLayouts[] = {
    {modbus::kReadHoldingRegisters, 3, countedLength, true},
    // address, function | sub-function, register, CRC
    {modbus::kDiagnostics, 2, fixedLength<8>, false},
    // address, function | register, count, CRC
    {modbus::kWriteMultipleRegisters, 2, fixedLength<8>, true},
};
// Address, function with the exception flag, exception code, CRC.
constexpr std::size_t kExceptionLength = 5;

const ReplyLayout* layoutFor(std::uint8_t function)
{
    for (const auto& layout : kReplyLayouts)
        if (layout.function == function) return &layout;
    return nullptr;
}

// A request built in place: no transaction allocates memory.
struct Request {
    std::uint8_t bytes[kMaxRequest];
    std::size_t size = 0;

    Request(std::uint8_t slave, std::uint8_t function)
    {
        push(slave);
        push(function);
    }
    Request(const std::uint8_t* from, std::size_t count) : size(count) { std::copy_n(from, count, bytes); }
    void push(std::uint8_t byte) { bytes[size++] = byte; }
};

void appendCrc(Request& frame)
{
    const auto crc = calcCrc(frame.bytes, frame.size);
    frame.push(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push(static_cast<std::uint8_t>(crc >> 8));
}

bool crcMatches(const std::uint8_t* frame, std::size_t covered)
{
    const auto crc = calcCrc(frame, covered);
    return frame[covered] == (crc & 0xFF) && frame[covered + 1] == (crc >> 8);
}

std::uint16_t wordAt(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

void appendWord(Request& frame, std::uint16_t word)
{
    frame.push(static_cast<std::uint8_t>(word >> 8));
    frame.push(static_cast<std::uint8_t>(word));
}

// Where reading a reply stopped short of a whole frame with a good CRC.
enum class ReplyFault {
    None,
    ReadFailed,
    Nothing,
    ShortHead,
    WrongAddress,
    WrongFunction,
    NoRest,
    ShortRest,
    Checksum
};

struct Reply {
    ReplyFault fault = ReplyFault::None;
    MbText readError = nullptr; // ReadFailed: the port's text
    bool lineError = false;     // ReadFailed: the text holds line error flags
    bool exception = false;
    std::size_t length = 0; // the frame's bytes, CRC included, once read whole
};

// Reads the reply to a request of the layout's function from the slave into
// frame (kMaxReply bytes): head, address and function checked, then the rest.
// Its CRC is checked last, so a caller can still dump or show a frame whose
// CRC is wrong (length is set for a frame read whole); each caller dumps what
// it dumps.
Reply readReply(TransactionContext& ctx, std::uint8_t slave, const ReplyLayout& layout, std::uint8_t* frame)
{
    Reply reply;
    const auto readPiece = [&](std::uint8_t* into, std::size_t count, ReplyFault empty, ReplyFault cut) {
        const auto got = ctx.port.receive(into, count);
        if (got.error) {
            reply.fault = ReplyFault::ReadFailed;
            reply.readError = got.error;
            reply.lineError = got.lineError;
        } else if (got.count != count) {
            reply.fault = got.count == 0 ? empty : cut;
        }
        return reply.fault == ReplyFault::None;
    };
    if (!readPiece(frame, layout.head, ReplyFault::Nothing, ReplyFault::ShortHead)) return reply;
    if (frame[0] != slave) {
        reply.fault = ReplyFault::WrongAddress;
        return reply;
    }
    if ((frame[1] & ~modbus::kExceptionFlag) != layout.function) {
        reply.fault = ReplyFault::WrongFunction;
        return reply;
    }
    reply.exception = (frame[1] & modbus::kExceptionFlag) != 0;
    // Never past the buffer: a frame that announces more is cut there and
    // fails its CRC.
    const std::size_t length = std::min(reply.exception ? kExceptionLength : layout.length(frame), kMaxReply);
    if (!readPiece(frame + layout.head, length - layout.head, ReplyFault::NoRest, ReplyFault::ShortRest)) return reply;
    reply.length = length;
    if (!crcMatches(frame, length - kCrcBytes)) {
        reply.fault = ReplyFault::Checksum;
        return reply;
    }
    // Only a whole frame of the slave is the reply: after anything else the
    // reply may still come and is waited out before the next request.
    ctx.port.replyTaken();
    return reply;
}

// The text of a fault of readReply; the rest of a reply has its own texts.
MbText replyFaultText(const Reply& reply, const char* restMissing, const char* restShort)
{
    switch (reply.fault) {
        case ReplyFault::None:
            return nullptr;
        case ReplyFault::ReadFailed:
            return reply.readError;
        case ReplyFault::Nothing:
            return composeNumbered(text::kNoResponse, -1);
        case ReplyFault::ShortHead:
            return composeNumbered(text::kPacket1, -1);
        case ReplyFault::WrongAddress:
            return text::kWrongAddress;
        case ReplyFault::WrongFunction:
            return text::kWrongFunction;
        case ReplyFault::NoRest:
            return composeNumbered(restMissing, -1);
        case ReplyFault::ShortRest:
            return composeNumbered(restShort, -1);
        case ReplyFault::Checksum:
            return composeNumbered(text::kChecksum, -1);
    }
    return text::kWrongFunction;
}

MbText sendRequest(TransactionContext& ctx, Request& request, bool dump, bool* shortWrite = nullptr)
{
    appendCrc(request);
    if (dump && ctx.dumps) dumpFrame(request.bytes, request.size, false);
    return ctx.port.send(request.bytes, request.size, shortWrite);
}

void dumpReply(const TransactionContext& ctx, const std::uint8_t* frame, const Reply& reply)
{
    if (ctx.dumps && reply.length > 0) dumpFrame(frame, reply.length, true);
}

// Function 8, sub-function 2: 1 with the register, 0 with the code of an
// exception reply, negative on failure (-1 failed, -255 line errors, -2 short,
// -3 address, -4 function or sub-function, -5 CRC).
int readDiagnosticRegister(TransactionContext& ctx, std::uint8_t slave, std::uint16_t* value)
{
    Request request{slave, modbus::kDiagnostics};
    appendWord(request, modbus::kReturnDiagnosticRegister);
    appendWord(request, 0);
    bool shortWrite = false;
    // The diagnostic exchange is not dumped, neither way.
    if (sendRequest(ctx, request, false, &shortWrite)) return shortWrite ? -2 : -1;
    std::uint8_t frame[kMaxReply];
    const auto reply = readReply(ctx, slave, *layoutFor(modbus::kDiagnostics), frame);
    switch (reply.fault) {
        case ReplyFault::None:
            break;
        case ReplyFault::ReadFailed:
            return reply.lineError ? -255 : -1;
        case ReplyFault::Nothing:
        case ReplyFault::ShortHead:
        case ReplyFault::NoRest:
        case ReplyFault::ShortRest:
            return -2;
        case ReplyFault::WrongAddress:
            return -3;
        case ReplyFault::WrongFunction:
            return -4;
        case ReplyFault::Checksum:
            return -5;
    }
    if (reply.exception) {
        if (value) *value = frame[2];
        return 0;
    }
    if (wordAt(frame + 2) != modbus::kReturnDiagnosticRegister) {
        ctx.port.replyRefused();
        return -4;
    }
    if (value) *value = wordAt(frame + 4);
    return 1;
}

// After a valid exception reply to function 3 or 16.
MbText exceptionStep(TransactionContext& ctx, std::uint8_t slave, std::uint8_t exceptionCode, std::uint16_t* diagnostic)
{
    std::uint16_t value = 0;
    const int result = readDiagnosticRegister(ctx, slave, &value);
    if (diagnostic && result >= 0) *diagnostic = value;
    if (result != 1) return composeNumbered(text::kDiagnosticFailed, result);
    return composeText(errorFileText(ctx.errorFilePath, value) + text::kExceptionCode + std::to_string(exceptionCode));
}

MbText commonChecks(TransactionContext& ctx, std::uint8_t slave)
{
    if (!ctx.port.isOpen()) return text::kNotOpened;
    if (ctx.blockedByGuard(slave)) return text::kGuardBlocked;
    return nullptr;
}

} // namespace

std::string errorFileText(const std::string& errorFilePath, std::uint16_t value)
{
    char key[8];
    std::snprintf(key, sizeof key, "E%.4X", value);
    auto found = errorFilePath.empty() ? std::nullopt : qoma::ini::readProfileValue(errorFilePath, "Errortext", key);
    if (!found) return text::kErrFileMissing;
    if (found->size() > kMaxErrorFileChars) found->resize(kMaxErrorFileChars);
    return *found;
}

MbText readObjects(TransactionContext& ctx, std::uint16_t slaveArg, std::uint16_t firstRegister,
                   std::uint16_t registerCount, std::uint32_t* words, std::uint16_t* diagnostic)
{
    const auto slave = static_cast<std::uint8_t>(slaveArg & 0xFF);
    if (auto refused = commonChecks(ctx, slave)) return refused;
    Request request{slave, modbus::kReadHoldingRegisters};
    appendWord(request, firstRegister);
    appendWord(request, registerCount);
    if (auto failed = sendRequest(ctx, request, true)) return failed;

    std::uint8_t frame[kMaxReply];
    const auto reply = readReply(ctx, slave, *layoutFor(modbus::kReadHoldingRegisters), frame);
    // A read's reply is dumped once its CRC holds, the exception reply too.
    if (reply.fault == ReplyFault::None) dumpReply(ctx, frame, reply);
    if (auto failed = replyFaultText(reply, text::kPacket2Empty, text::kPacket2)) return failed;
    if (reply.exception) return exceptionStep(ctx, slave, frame[2], diagnostic);
    // Exactly the registers asked for (a plainly wrong result otherwise): the caller's buffer holds
    // registerCount / 2 words, and fewer would leave some of them stale.
    const std::size_t byteCount = frame[2];
    if (byteCount != 2u * registerCount) {
        ctx.port.replyRefused();
        return composeNumbered(text::kByteCount, static_cast<long>(byteCount));
    }
    if (diagnostic) *diagnostic = 0;
    for (std::size_t i = 0; words && i < byteCount / 4; ++i) {
        const std::uint8_t* d = frame + 3 + 4 * i;
        words[i] = std::uint32_t{d[0]} << 24 | std::uint32_t{d[1]} << 16 | std::uint32_t{d[2]} << 8 | d[3];
    }
    return nullptr;
}

MbText writeObjects(TransactionContext& ctx, std::uint16_t slaveArg, std::uint16_t firstRegister,
                    std::uint32_t registerCount, const std::uint32_t* words, std::uint16_t* diagnostic)
{
    const auto slave = static_cast<std::uint8_t>(slaveArg & 0xFF);
    if (auto refused = commonChecks(ctx, slave)) return refused;
    // Whole 32-bit words only, and no more than one frame carries.
    if (registerCount == 0 || registerCount % 2 != 0 || registerCount > kMaxWriteRegisters || !words)
        return composeNumbered(text::kRegisterCount, static_cast<long>(registerCount));
    const auto byteCount = static_cast<std::uint8_t>(2 * registerCount);
    Request request{slave, modbus::kWriteMultipleRegisters};
    appendWord(request, firstRegister);
    appendWord(request, static_cast<std::uint16_t>(registerCount));
    request.push(byteCount);
    for (std::size_t i = 0; i < byteCount / 4u; ++i) {
        appendWord(request, static_cast<std::uint16_t>(words[i] >> 16));
        appendWord(request, static_cast<std::uint16_t>(words[i]));
    }
    if (auto failed = sendRequest(ctx, request, true)) return failed;

    std::uint8_t frame[kMaxReply];
    const auto reply = readReply(ctx, slave, *layoutFor(modbus::kWriteMultipleRegisters), frame);
    // A write's echo is dumped also when its CRC will not match; an exception
    // reply only once its CRC holds.
    if (reply.fault == ReplyFault::None || (reply.fault == ReplyFault::Checksum && !reply.exception))
        dumpReply(ctx, frame, reply);
    // The echo has texts of its own for its rest; an exception reply has
    // those of a read.
    if (auto failed = reply.exception ? replyFaultText(reply, text::kPacket2Empty, text::kPacket2)
                                      : replyFaultText(reply, text::kPacket3Empty, text::kPacket3))
        return failed;
    if (reply.exception) return exceptionStep(ctx, slave, frame[2], diagnostic);
    // The echo must name the registers written: another request's echo
    // passes a write that did not happen for done (failure reported as success).
    if (wordAt(frame + 2) != firstRegister || wordAt(frame + 4) != registerCount) {
        ctx.port.replyRefused();
        if (wordAt(frame + 2) != firstRegister) return text::kWrongAddress;
        return composeNumbered(text::kRegisterCount, wordAt(frame + 4));
    }
    if (diagnostic) *diagnostic = 0;
    return nullptr;
}

MbText direct(TransactionContext& ctx, const char* requestHex, char* reply, std::uint32_t replySize,
              std::uint16_t crcSwitch)
{
    if (!ctx.port.isOpen()) return text::kNotOpened;
    // The whole text: a cut one could hide an odd length behind "too long".
    const auto parsed = parseHexRequest(requestHex ? std::string_view(requestHex) : std::string_view());
    switch (parsed.error) {
        case HexError::OddLength:
            return text::kOddRequest;
        case HexError::TooLong:
            return text::kLongRequest;
        case HexError::BadCharacter:
            return composeNumbered(text::kBadCharacter, static_cast<long>(parsed.position));
        case HexError::TooShort:
            return text::kShortRequest;
        case HexError::None:
            break;
    }
    Request request(parsed.bytes.data(), parsed.count);
    const std::uint8_t slave = request.bytes[0];
    if (ctx.blockedByGuard(slave)) return text::kGuardBlocked;
    if (crcSwitch == 1) appendCrc(request);
    if (ctx.dumps) dumpFrame(request.bytes, request.size, false);
    if (auto failed = ctx.port.send(request.bytes, request.size)) return failed;

    std::uint8_t answer[kMaxReply];
    std::size_t length = 0;
    const auto* layout = layoutFor(request.bytes[1]);
    if (layout && layout->anyRequest) {
        // The frame is passed on as it came, its CRC judged below; a reply
        // to function 3 or 16 is not dumped.
        const auto read = readReply(ctx, slave, *layout, answer);
        if (read.fault != ReplyFault::Checksum) {
            if (auto failed = replyFaultText(read, text::kPacket2Empty, text::kPacket2)) return failed;
        }
        length = read.length;
    } else {
        // Other functions: whatever comes until the line falls silent.
        const auto got = ctx.port.receive(answer, kMaxOtherReply);
        if (got.error) return got.error;
        length = got.count;
        if (length == 0) return composeNumbered(text::kNoResponse, -1);
        // Passed on as it came, unchecked; yet only a frame that answers the
        // request (its function, its exception reply included; for a device
        // identification a whole one of the MEI type and code asked for)
        // whose CRC holds, where it is checked, ends the exchange. A frame of
        // another function, MEI type or code answers another request, a cut
        // identification or one refused for its CRC (or too short to carry
        // one) may be junk: the request's own reply may still come behind
        // any of them, and is waited out before the next request, which would
        // take it for its own (plainly wrong result otherwise).
        const bool crcHolds = crcSwitch != 1 || (length > kCrcBytes && crcMatches(answer, length - kCrcBytes));
        // Without the switch the caller's text carries the request's CRC.
        const std::size_t requestData =
            crcSwitch == 1 ? parsed.count : std::max(parsed.count, kCrcBytes + 2) - kCrcBytes;
        const std::size_t replyData = crcSwitch == 1 && crcHolds ? length - kCrcBytes : length;
        if (crcHolds && answersRequest(request.bytes, requestData, answer, replyData)) ctx.port.replyTaken();
        if (ctx.dumps) dumpFrame(answer, length, true);
    }

    std::size_t dataLength = length;
    if (crcSwitch == 1) {
        if (length < 3) return text::kNoCrcData;
        dataLength = length - kCrcBytes;
    }
    if (!writeHexReply(answer, dataLength, reply, replySize)) return text::kBufferTooSmall;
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
