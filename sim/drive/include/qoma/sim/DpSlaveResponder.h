#pragma once

#include "qoma/sim/DriveCore.h"
#include "qoma/sim/VendorWire.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace qoma::sim {

// The drive as a PROFIBUS-DP slave: it exchanges a 20-byte output telegram
// for a 20-byte input telegram each bus cycle. The first 8 bytes carry the
// parameter channel: request code, subindex, index high and low byte, 4
// data bytes most significant first. A request is carried out once, when
// these 8 bytes change; until the next change every cycle answers the same.
// Requests: 0x00 none, 0x10 read, 0x20 write a word, 0x30 write a double
// word. Answers: 0x00 none, 0x10 a word (in the last two data bytes), 0x20 a
// double word, 0x70 an error number (the drive's diagnostic code of the
// refusal). The answer echoes subindex and index.
class DpSlaveResponder {
public:
    DpSlaveResponder(DriveCore& drive, std::uint8_t station) : drive_(drive), station_(station) {}

    std::uint8_t station() const { return station_; }
    // The input telegram for one cycle's output telegram; with echoForeign
    // the answer names the next subindex instead of the one asked for. A
    // stuck channel carries out no request (the all-zero one included): the
    // input keeps the last answer, and a request still standing when the
    // channel comes free is carried out then.
    wire::DpTelegram exchange(const wire::DpTelegram& output, bool echoForeign = false, bool stuck = false);
    // The slave's diagnosis: 6 standard bytes and 4 bytes of the device's
    // own (the last one's bit 4 set: base and PROFIBUS software do not fit).
    wire::Bytes diagnosis(bool softwareMismatch) const;

    static constexpr std::uint8_t kNoRequest = 0x00;
    static constexpr std::uint8_t kRead = 0x10;
    static constexpr std::uint8_t kWriteWord = 0x20;
    static constexpr std::uint8_t kWriteDouble = 0x30;
    static constexpr std::uint8_t kAnswerWord = 0x10;
    static constexpr std::uint8_t kAnswerDouble = 0x20;
    static constexpr std::uint8_t kAnswerError = 0x70;
    // The error number of a request code the drive does not know.
    static constexpr std::uint32_t kUnknownRequest = 0x0101;
    static constexpr std::uint16_t kIdentNumber = 0x0A5D;
    static constexpr std::uint8_t kSoftwareMismatchBit = 0x10;

private:
    wire::DpTelegram answer(const wire::DpTelegram& output);

    DriveCore& drive_;
    std::uint8_t station_;
    std::mutex mutex_;
    std::array<std::uint8_t, 8> lastRequest_{};
    bool served_ = false;
    wire::DpTelegram input_{};
};

} // namespace qoma::sim
