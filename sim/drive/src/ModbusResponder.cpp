/*
 * Turns one Modbus request frame into its reply: answer() picks a handler by the function code in
 * byte 1, and the handler checks lengths and ranges before it touches the drive. Frames carry no
 * checksum here, so a request with two words is exactly 6 bytes long. An empty reply means the
 * drive stays silent, while refusals are built by exception(). The two functions at the end
 * falsify a finished reply according to the fault switches. To combine them, applyObjectFaults has
 * to run first, since it recognises replies by the function code that applyHeaderFaults may
 * change.
 */
#include "qoma/sim/ModbusResponder.h"

#include "qoma/sim/ModbusCodes.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace qoma::sim {
namespace {

// The high byte comes first, so bytes 12 34 (hex) give 0x1234. Nothing is bounds-checked here;
// callers make sure that at + 1 lies inside the frame.
std::uint16_t word(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

void putWord(std::vector<std::uint8_t>& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// A register address holds the object index in its high byte, the subindex in bits 1 to 7 and the
// choice of half in bit 0. Register 0x0506 is thus the high word of index 5, subindex 3, and
// 0x0507 is its low word.
std::uint16_t indexOf(std::uint32_t reg)
{
    return static_cast<std::uint16_t>(reg >> 8);
}
std::uint16_t subindexOf(std::uint32_t reg)
{
    return static_cast<std::uint16_t>((reg & 0xFF) >> 1);
}

// The length byte states the fixed width, so longer text is cut and shorter text is filled with
// blanks to match it exactly.
void putText(std::vector<std::uint8_t>& bytes, std::uint8_t id, const std::string& text, std::size_t width)
{
    bytes.push_back(id);
    bytes.push_back(static_cast<std::uint8_t>(width));
    std::string padded = text.substr(0, width);
    padded.resize(width, ' ');
    bytes.insert(bytes.end(), padded.begin(), padded.end());
}

} // namespace

std::vector<std::uint8_t> ModbusResponder::answer(const std::vector<std::uint8_t>& request)
{
    // Even an exception reply needs the address and function code of the request, so a shorter
    // frame gets no reply.
    if (request.size() < 2) return {};
    switch (request[1]) {
        case modbus::kReadHoldingRegisters:
            // readRegisters reads bytes 2 to 5 without a check of its own and relies on this
            // length test.
            return request.size() == 6 ? readRegisters(request) : exception(request, diag::kIllegalValue);
        case modbus::kWriteMultipleRegisters:
            return writeRegisters(request);
        case modbus::kDiagnostics:
            return request.size() == 6 ? diagnostics(request) : exception(request, diag::kIllegalValue);
        case modbus::kEncapsulatedInterface:
            return identification(request);
        case modbus::kMakerUpload:
            return upload(request);
        default:
            return exception(request, diag::kIllegalFunction);
    }
}

std::vector<std::uint8_t> ModbusResponder::readRegisters(const std::vector<std::uint8_t>& request)
{
    // Kept in 32 bits so that first + count cannot wrap: 0xFFFF + 2 stays 0x10001 and fails the
    // range check.
    const std::uint32_t first = word(request, 2);
    const std::uint32_t count = word(request, 4);
    if (count == 0 || count > kMaxReadRegisters) return exception(request, diag::kIllegalValue);
    if (first + count > kRegisterSpace) return exception(request, diag::kIllegalAddress);
    // The byte count is a single byte, so kMaxReadRegisters must not exceed 127.
    std::vector<std::uint8_t> reply{request[0], modbus::kReadHoldingRegisters, static_cast<std::uint8_t>(count * 2)};
    // The presence read a master's baud-rate search sends (one register at
    // register 1): a drive answers it whatever its dictionary holds there.
    if (first == kPresenceRegister && count == 1 && !drive_.value(indexOf(first), subindexOf(first))) {
        putWord(reply, 0);
        return reply;
    }
    std::optional<std::uint32_t> lastReg;
    ObjectResult object;
    for (std::uint32_t reg = first; reg < first + count; ++reg) {
        // Each object is read once, also when both its registers are asked for.
        if (!lastReg || indexOf(reg) != indexOf(*lastReg) || subindexOf(reg) != subindexOf(*lastReg)) {
            // The value stays in object for the second register, so both halves come from the same
            // reading. A failure at a later object discards the words gathered so far.
            object = drive_.read(indexOf(reg), subindexOf(reg));
            if (object.silent) return {};
            if (!object.ok()) return exception(request, object.exceptionCode);
        }
        lastReg = reg;
        // Even registers carry the upper half: 0x12345678 goes out as 0x1234, then 0x5678.
        putWord(reply, static_cast<std::uint16_t>((reg & 1) ? object.value & 0xFFFF : object.value >> 16));
    }
    return reply;
}

std::vector<std::uint8_t> ModbusResponder::writeRegisters(const std::vector<std::uint8_t>& request)
{
    // Byte 6, the byte count, has to exist before it is read below.
    if (request.size() < 7) return exception(request, diag::kIllegalValue);
    const std::uint32_t first = word(request, 2);
    const std::uint32_t count = word(request, 4);
    const std::size_t byteCount = request[6];
    // Two registers need a byte count of 4 and a frame of 11 bytes; on a mismatch nothing reaches
    // the drive.
    if (count == 0 || count > kMaxWriteRegisters || byteCount != count * 2 || request.size() != 7 + byteCount)
        return exception(request, diag::kIllegalValue);
    if (first + count > kRegisterSpace) return exception(request, diag::kIllegalAddress);
    // This test must precede the pair rule, because flash data may fill an odd number of
    // registers. The first register alone decides the route.
    if (!(first & 1) && FlashTarget::isFlashObject(indexOf(first), subindexOf(first))) return flashWrite(request);
    // Objects are written whole: the registers must cover complete pairs.
    if ((first & 1) || (count & 1)) return exception(request, diag::kIllegalAddress);
    std::vector<std::pair<std::pair<std::uint16_t, std::uint16_t>, std::uint32_t>> writes;
    for (std::uint32_t i = 0; i < count; i += 2) {
        const std::uint32_t reg = first + i;
        // i counts registers of two bytes each, so the second object (i = 2) takes its high word
        // from byte 11 and its low word from byte 13.
        const std::uint32_t value = std::uint32_t{word(request, 7 + 2 * i)} << 16 | word(request, 9 + 2 * i);
        writes.push_back({{indexOf(reg), subindexOf(reg)}, value});
    }
    // The drive gets the values in one call, after the whole frame is decoded, and one result
    // answers for the entire request.
    const auto result = drive_.writeAll(writes);
    if (!result.ok()) return exception(request, result.exceptionCode);
    return {request[0], modbus::kWriteMultipleRegisters, request[2], request[3], request[4], request[5]};
}

// The flash target takes the registers' bytes as they came, in any count.
std::vector<std::uint8_t> ModbusResponder::flashWrite(const std::vector<std::uint8_t>& request)
{
    const std::uint32_t first = word(request, 2);
    const std::vector<std::uint8_t> data(request.begin() + 7, request.end());
    const auto result = drive_.flashWrite(indexOf(first), subindexOf(first), data, ByteOrder::MostSignificantFirst);
    if (result.silent) return {};
    if (!result.ok()) return exception(request, result.exceptionCode);
    return {request[0], modbus::kWriteMultipleRegisters, request[2], request[3], request[4], request[5]};
}

std::vector<std::uint8_t> ModbusResponder::diagnostics(const std::vector<std::uint8_t>& request)
{
    // Sub-function 2, the diagnostic register, is the one supported. Its reply has room for 16
    // bits, so the upper half of the value is dropped.
    if (word(request, 2) != 2) return exception(request, diag::kIllegalFunction);
    const auto result = drive_.readDiagnostic();
    if (!result.ok()) return exception(request, result.exceptionCode);
    std::vector<std::uint8_t> reply{request[0], modbus::kDiagnostics, 0x00, 0x02};
    putWord(reply, static_cast<std::uint16_t>(result.value));
    return reply;
}

std::vector<std::uint8_t> ModbusResponder::identification(const std::vector<std::uint8_t>& request)
{
    if (request.size() != 5 || request[2] != modbus::kReadDeviceIdentification || request[3] != 0x01)
        return exception(request, diag::kIllegalValue);
    const auto identity = drive_.identification();
    // The entries refer to strings inside the local identity, which therefore has to live until
    // the reply is built.
    const struct {
        const std::string& text;
        std::size_t width;
    } objects[] = {{identity.vendor, identity.modbusObjectWidths[0]},
                   {identity.productCode, identity.modbusObjectWidths[1]},
                   {identity.version, identity.modbusObjectWidths[2]}};
    constexpr std::uint8_t kObjects = std::size(objects);
    // Stream access starts at the object asked for; an id the drive lacks
    // starts over at the first object, as the Modbus rules say.
    const std::uint8_t start = request[4] < kObjects ? request[4] : 0;
    // The last header byte counts the objects that follow: a start at id 1 leaves two of the
    // three. The two zeros before it say that no further frame is needed.
    std::vector<std::uint8_t> reply{request[0],
                                    modbus::kEncapsulatedInterface,
                                    modbus::kReadDeviceIdentification,
                                    0x01,
                                    0x01,
                                    0x00,
                                    0x00,
                                    static_cast<std::uint8_t>(kObjects - start)};
    for (std::uint8_t id = start; id < kObjects; ++id) putText(reply, id, objects[id].text, objects[id].width);
    return reply;
}

// Function 90 frames: address, 0x5A, two bytes 00 00, the service code, then
// its data. Answers: address, 0x5A, 00 00, status (0xFE accepted), and for a
// block the end flag (word), the data length (word) and the data.
std::vector<std::uint8_t> ModbusResponder::upload(const std::vector<std::uint8_t>& request)
{
    if (request.size() < 5) return exception(request, diag::kIllegalValue);
    std::vector<std::uint8_t> reply{request[0], modbus::kMakerUpload, 0x00, 0x00};
    // The service codes open an upload, fetch a block and close the upload, in that order of their
    // numbers.
    switch (request[4]) {
        case 0x33:
            reply.push_back(drive_.uploadBegin());
            return reply;
        case 0x34: {
            if (request.size() != 9) return exception(request, diag::kIllegalValue);
            const auto block = drive_.uploadBlock(word(request, 5), word(request, 7));
            reply.push_back(block.status);
            // A refused block ends the reply after the status byte, without end flag, length or
            // data.
            if (block.status != Recorder::kAccepted) return reply;
            putWord(reply, block.last ? 1 : 0);
            putWord(reply, static_cast<std::uint16_t>(block.data.size()));
            reply.insert(reply.end(), block.data.begin(), block.data.end());
            return reply;
        }
        case 0x35:
            if (request.size() != 9) return exception(request, diag::kIllegalValue);
            reply.push_back(drive_.uploadEnd(word(request, 5)));
            return reply;
        default:
            return exception(request, diag::kIllegalFunction);
    }
}

// Reads the first two request bytes unchecked, which answer() guarantees. The flag marks the
// function code as refused, so 0x03 becomes 0x83.
std::vector<std::uint8_t> ModbusResponder::exception(const std::vector<std::uint8_t>& request, std::uint8_t code)
{
    return {request[0], static_cast<std::uint8_t>(request[1] | modbus::kExceptionFlag), code};
}

// Silent and exception replies pass unchanged, as do functions other than register reads and
// writes. A refusal with code 0 takes precedence over a wrong object.
void applyObjectFaults(std::vector<std::uint8_t>& reply, const FaultSwitches& faults)
{
    if (reply.size() < 2 || (reply[1] & modbus::kExceptionFlag) != 0) return;
    const bool objectAccess =
        reply[1] == modbus::kReadHoldingRegisters || reply[1] == modbus::kWriteMultipleRegisters;
    if (!objectAccess) return;
    if (faults.refuseWithCodeZero) {
        reply = {reply[0], static_cast<std::uint8_t>(reply[1] | modbus::kExceptionFlag), 0};
        return;
    }
    // A write reply repeats the first register, a read reply does not, so this can alter writes
    // alone. The sum carries into the high byte: 0x00FF becomes 0x0100.
    if (faults.wrongObject && reply[1] == modbus::kWriteMultipleRegisters && reply.size() >= 4) {
        const auto first = static_cast<std::uint16_t>((reply[2] << 8 | reply[3]) + 1);
        reply[2] = static_cast<std::uint8_t>(first >> 8);
        reply[3] = static_cast<std::uint8_t>(first);
    }
}

// The reply must hold at least two bytes, so silent (empty) replies have to be kept away. The
// exception flag survives a changed function code: 0x83 becomes 0x84.
void applyHeaderFaults(std::vector<std::uint8_t>& reply, const FaultSwitches& faults)
{
    if (faults.wrongAddress) reply[0] = static_cast<std::uint8_t>(reply[0] + 1);
    if (faults.wrongFunction)
        reply[1] =
            static_cast<std::uint8_t>((reply[1] & modbus::kExceptionFlag) | ((reply[1] + 1) & ~modbus::kExceptionFlag));
}

} // namespace qoma::sim
