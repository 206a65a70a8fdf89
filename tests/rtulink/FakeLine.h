#pragma once

#include "SerialLine.h"

#include <deque>
#include <vector>

namespace rtutest {

// What the far end does after one frame is written to a FakeLine: offer these
// bytes, then, once they are read, fail the next read with the errno and the
// line error flags (no failure when readError is 0). The late bytes come once
// a read has found nothing (an answer after the master gave up on it).
struct FakeAnswer {
    std::vector<std::uint8_t> bytes;
    int readError = 0;
    qoma::serial::CommErrors errors;
    std::vector<std::uint8_t> late = {};
};

// What a FakeLine was given and what it answers; owned by the test, so it
// outlives the port that owns the line.
struct FakeLineScript {
    std::vector<qoma::serial::LineSettings> configured;
    std::vector<std::vector<std::uint8_t>> written;
    std::deque<FakeAnswer> answers; // one taken for each frame written
    // Reads that asked for more than the line held: on a real line each ends
    // only on a time-out.
    std::size_t readsPastInput = 0;
    // Waits for input or looks for it: each a system call on a real line.
    std::size_t inputLooks = 0;
    // Every look finds the far end gone; a write still takes its bytes, as
    // on a line that hung up between the look and the write.
    bool hungUp = false;
    // For each frame written: whether pending input was discarded after the
    // frame before it and before this one.
    std::vector<bool> purgedBefore;
};

// A serial line in memory with the settings a real port keeps, parity
// included, and read failures with line errors, which a pseudo-terminal has
// neither of. A read with nothing to offer returns nothing at once, as a read
// time-out does.
class FakeLine final : public rtulink::SerialLine {
public:
    explicit FakeLine(FakeLineScript& script) : script_(script) {}

    int open(const std::filesystem::path&) override;
    int configure(const qoma::serial::LineSettings& settings) override;
    int close() override;
    bool isOpen() const override { return open_; }
    void setTimeouts(const qoma::serial::Timeouts& timeouts) override { timeouts_ = timeouts; }
    qoma::serial::Timeouts timeouts() const override { return timeouts_; }
    int purge(bool input, bool output) override;
    qoma::serial::IoResult write(const std::uint8_t* data, std::size_t size) override;
    qoma::serial::IoResult read(std::uint8_t* data, std::size_t size) override;
    // Input already offered counts at once; nothing more comes while waiting.
    qoma::serial::LineWait waitForInput(std::chrono::steady_clock::time_point) override;
    qoma::serial::CommErrors takeCommErrors() override;

private:
    FakeLineScript& script_;
    bool open_ = false;
    qoma::serial::Timeouts timeouts_;
    std::deque<std::uint8_t> input_;
    int readError_ = 0;
    qoma::serial::CommErrors errors_;
    std::vector<std::uint8_t> late_;
    bool purgedSinceWrite_ = false;
};

} // namespace rtutest
