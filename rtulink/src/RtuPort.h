#pragma once

#include "ErrorTexts.h"
#include "SerialLine.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace rtulink {

// The library's serial port with the Modbus line rules: time-outs by baud
// rate, the silent interval before each request, line-error texts. The caller
// holds the library lock around every call.
class RtuPort {
public:
    RtuPort() : RtuPort(std::make_unique<TermiosLine>()) {}
    explicit RtuPort(std::unique_ptr<SerialLine> line) : line_(std::move(line)) {}

    // Closes a port that is still open first, so its handle is not lost.
    MbText open(std::uint16_t number, std::uint32_t baud, std::uint16_t mode);
    MbText close();
    bool isOpen() const { return line_->isOpen(); }

    MbText setTimeouts(std::uint32_t readInterval, std::uint32_t readTotal, std::uint32_t writeTotal);
    MbText getTimeouts(std::uint32_t* readInterval, std::uint32_t* readTotal, std::uint32_t* writeTotal) const;

    // One request: discard pending input, wait out a late reply to a request
    // whose reply was not taken, wait the pre-send wait, discard pending input again,
    // write. Null on success, else the text of the failure; shortWrite tells
    // a short write apart for the caller's own numbering. A line found hung
    // up fails at once with the send text and EIO, nothing written.
    MbText send(const std::uint8_t* bytes, std::size_t count, bool* shortWrite = nullptr);
    struct Received {
        std::size_t count = 0;
        MbText error = nullptr; // a failed read (not a short one)
        bool lineError = false; // error holds the line's error flags
    };
    // Each read leaves the rest of its reply free to come late, until the
    // caller tells the reply was taken.
    Received receive(std::uint8_t* bytes, std::size_t count);
    // The reply was read whole and taken: nothing of it is left to come.
    void replyTaken() { lateUntil_ = {}; }
    // A whole frame of the slave was read but is not the reply to the request
    // (another register count, another echo): the request's own reply may
    // still come, and is waited out before the next request as after a
    // reply not taken whole.
    void replyRefused() { lateUntil_ = lateReplyDeadline(); }

    // Elapsed whole milliseconds of the first pre-send wait since the last
    // query; reading resets it.
    std::uint32_t takeMeasuredWait() { return measuredWait_.exchange(0); }

    // The pre-send wait mbOpen set, in whole milliseconds.
    std::uint32_t preSendWait() const { return preSendWait_; }

    // Read interval time-out mbOpen sets for a baud rate, in ms.
    static std::uint32_t readIntervalFor(std::uint32_t baud);
    // Pre-send wait mbOpen sets for a baud rate, in ms: 3.5 characters of 11
    // bits in whole milliseconds, at least 1.
    static std::uint32_t preSendWaitFor(std::uint32_t baud);
    static constexpr std::uint32_t kReadTotalMs = 2000;
    static constexpr std::uint32_t kWriteTotalMs = 1000;
    // Pause after new time-outs, as the port driver is given time to settle.
    static constexpr std::chrono::milliseconds kTimeoutSettle{100};

private:
    MbText lineErrorText();
    // Until when a reply not taken may still come: one read total time after
    // the request's own read total time ran out, or after now when that is
    // later.
    std::chrono::steady_clock::time_point lateReplyDeadline() const;
    // False when the line hung up meanwhile.
    bool waitOutLateReply();
    void waitSilentInterval();

    std::unique_ptr<SerialLine> line_;
    std::uint32_t preSendWait_ = 1;
    std::atomic<std::uint32_t> measuredWait_{0};
    // A reply not taken whole (nothing came, or junk, a short or a broken
    // frame) may still come (lateReplyDeadline); until then the next request
    // waits, dropping what comes, as a reply to it looks no different.
    std::chrono::steady_clock::time_point lateUntil_{};
    // When the last request went out.
    std::chrono::steady_clock::time_point sentAt_{};
};

} // namespace rtulink
