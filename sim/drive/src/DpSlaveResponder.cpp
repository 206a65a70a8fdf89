/*
 * Plays the slave's end of a cyclic parameter channel whose request takes the first eight bytes of
 * a telegram. exchange handles one cycle and calls answer when those bytes have changed, so a
 * telegram the master repeats is carried out once and its stored answer is sent again. answer
 * turns the request into a DriveCore read or write, with numbers high byte first.
 */
#include "qoma/sim/DpSlaveResponder.h"

#include <algorithm>

namespace qoma::sim {
namespace {

constexpr std::size_t kChannel = 8;

void putDouble(wire::DpTelegram& t, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) t[4 + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

} // namespace

wire::DpTelegram DpSlaveResponder::answer(const wire::DpTelegram& output)
{
    wire::DpTelegram in{};
    // The answer repeats subindex and index so that the master can match it to its request; bytes
    // 0A 00 16 mean object 22.10.
    in[1] = output[1];
    in[2] = output[2];
    in[3] = output[3];
    const auto index = static_cast<std::uint16_t>(output[2] << 8 | output[3]);
    const std::uint16_t subindex = output[1];
    const std::uint32_t data = static_cast<std::uint32_t>(output[4]) << 24 | static_cast<std::uint32_t>(output[5]) << 16 |
                               static_cast<std::uint32_t>(output[6]) << 8 | output[7];
    // An error carries the diagnostic number in the data bytes, in place of a value.
    const auto refused = [&](std::uint32_t number) {
        in[0] = kAnswerError;
        putDouble(in, number);
        return in;
    };
    switch (output[0]) {
        case kNoRequest:
            return in;
        case kRead: {
            const auto result = drive_.read(index, subindex);
            if (!result.ok()) return refused(result.diagnostic);
            if (result.size <= 2) {
                in[0] = kAnswerWord;
                putDouble(in, result.value & 0xFFFF);
            } else {
                in[0] = kAnswerDouble;
                putDouble(in, result.value);
            }
            return in;
        }
        case kWriteWord:
        case kWriteDouble: {
            const bool word = output[0] == kWriteWord;
            // A word sits in the last two data bytes; the upper two are ignored.
            const std::uint32_t value = word ? (data & 0xFFFF) : data;
            const auto result = drive_.write(index, subindex, value);
            if (!result.ok()) return refused(result.diagnostic);
            in[0] = word ? kAnswerWord : kAnswerDouble;
            putDouble(in, value);
            return in;
        }
        default:
            return refused(kUnknownRequest);
    }
}

wire::DpTelegram DpSlaveResponder::exchange(const wire::DpTelegram& output, bool echoForeign, bool stuck)
{
    std::lock_guard lock(mutex_);
    std::array<std::uint8_t, 8> request{};
    std::copy(output.begin(), output.begin() + kChannel, request.begin());
    // served_ lets the first telegram through even if it equals the initial lastRequest_. While
    // stuck, lastRequest_ stays as it was, so a request still pending is served once stuck ends.
    // To repeat a request, the master has to send a different one in between.
    if (!stuck && (!served_ || request != lastRequest_)) {
        input_ = answer(output);
        lastRequest_ = request;
        served_ = true;
    }
    wire::DpTelegram in = input_;
    // Changes the copy alone; input_ keeps the true subindex for later cycles.
    if (echoForeign) ++in[1];
    return in;
}

wire::Bytes DpSlaveResponder::diagnosis(bool softwareMismatch) const
{
    // Station status 1 and 3 clear, status 2 with its fixed bit; no master
    // has locked the slave yet (0xFF); the ident number; a device block of 4.
    return {0x00,
            0x04,
            0x00,
            0xFF,
            static_cast<std::uint8_t>(kIdentNumber >> 8),
            static_cast<std::uint8_t>(kIdentNumber),
            0x04,
            0x00,
            0x00,
            static_cast<std::uint8_t>(softwareMismatch ? kSoftwareMismatchBit : 0)};
}

} // namespace qoma::sim
