/*
 * Turns a CAN request frame into a read or write on the drive and builds the one answer frame.
 * answer() ignores frames with another id or length; the rest get data, a confirmation or an abort
 * code. Only transfers that fit in a single frame are handled.
 */
#include "qoma/sim/SdoResponder.h"

#include "qoma/sim/ObjectUpload.h"

namespace qoma::sim {

std::uint16_t SdoResponder::driveIndex(std::uint16_t sdoIndex)
{
    // Both ranges shift down by 0x3000: 0x3002 becomes 0x0002 and 0x4F40 becomes 0x1F40. Other
    // indices pass unchanged.
    if ((sdoIndex >= 0x3000 && sdoIndex < 0x4000) || (sdoIndex >= 0x4F40 && sdoIndex <= 0x4FA3))
        return static_cast<std::uint16_t>(sdoIndex - 0x3000);
    return sdoIndex;
}

std::uint32_t SdoResponder::abortCodeOf(std::uint16_t diagnostic)
{
    switch (diagnostic) {
        case diag::kObjectUnknown:
            return kAbortNoObject;
        case diag::kObjectReadOnly:
            return kAbortReadOnly;
        case diag::kValueOutOfRange:
            return kAbortValueRange;
        case ObjectUpload::kNoData:
            return kAbortDeviceState;
        default:
            return kAbortGeneral;
    }
}

wire::CanFrame SdoResponder::frame(std::uint8_t command, const wire::CanFrame& request, std::uint32_t value) const
{
    wire::CanFrame f;
    f.busTiming = request.busTiming;
    f.id = kAnswerBase + node_;
    f.length = 8;
    f.data[0] = command;
    // Echoes the index as the client sent it, not the shifted one from driveIndex().
    f.data[1] = request.data[1];
    f.data[2] = request.data[2];
    f.data[3] = request.data[3];
    for (int i = 0; i < 4; ++i) f.data[4 + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return f;
}

std::optional<wire::CanFrame> SdoResponder::answer(const wire::CanFrame& request, std::uint32_t forcedAbort)
{
    if (request.id != kRequestBase + node_ || request.length != 8) return std::nullopt;
    if (forcedAbort != 0) return frame(0x80, request, forcedAbort);
    const std::uint8_t command = request.data[0];
    const auto index = driveIndex(static_cast<std::uint16_t>(request.data[1] | request.data[2] << 8));
    const std::uint8_t subindex = request.data[3];
    if ((command & 0xE0) == 0x40) { // initiate upload
        const auto result = drive_.read(index, subindex);
        if (!result.ok()) return frame(0x80, request, abortCodeOf(result.diagnostic));
        const unsigned size = result.size >= 1 && result.size <= 4 ? result.size : 4;
        // Size 4 is handled apart because shifting a 32-bit value by 32 is undefined.
        const std::uint32_t mask = size == 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1;
        // Bits 2 and 3 hold the number of unused data bytes: a 2-byte value gives 0x43 | 2 << 2 =
        // 0x4B.
        return frame(static_cast<std::uint8_t>(0x43 | (4 - size) << 2), request, result.value & mask);
    }
    if ((command & 0xE0) == 0x20 && (command & 0x02)) { // initiate download, expedited
        // Bit 0 says whether a size is given: 0x2B leaves 2 bytes unused and so writes 2, while
        // 0x22 gives none and writes all 4.
        const unsigned size = (command & 0x01) ? 4 - ((command >> 2) & 3) : 4;
        std::uint32_t value = 0;
        for (unsigned i = 0; i < size; ++i) value |= static_cast<std::uint32_t>(request.data[4 + i]) << (8 * i);
        const auto result = drive_.write(index, subindex, value);
        if (!result.ok()) return frame(0x80, request, abortCodeOf(result.diagnostic));
        return frame(0x60, request, 0);
    }
    return frame(0x80, request, kAbortCommandUnknown);
}

} // namespace qoma::sim
