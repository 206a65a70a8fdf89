#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace qoma::serial {

enum class Parity { None, Even, Odd };

struct LineSettings {
    std::uint32_t baud = 9600;
    int dataBits = 8; // 5 to 8
    Parity parity = Parity::None;
    int stopBits = 1; // 1 or 2
};

// Win32 COMMTIMEOUTS without the multipliers, in milliseconds:
// readInterval  - longest silence between two bytes once the first has come
//                 (0: not used);
// readTotal     - longest time a read may take in all (0: not used);
// writeTotal    - longest time a write may take (0: not used).
struct Timeouts {
    std::uint32_t readInterval = 0;
    std::uint32_t readTotal = 0;
    std::uint32_t writeTotal = 0;
};

// Line errors seen since the last query (ClearCommError's flags). Ports that
// cannot count them (pseudo-terminals) never report any.
struct CommErrors {
    bool breakCondition = false;
    bool framing = false;
    bool overrun = false;       // character overrun in the UART
    bool inputOverflow = false; // input queue overflow
    bool parity = false;
    bool any() const { return breakCondition || framing || overrun || inputOverflow || parity; }
};

struct IoResult {
    std::size_t count = 0; // bytes moved
    int error = 0;         // errno of a failed system call, else 0
    // The line's other end is gone (a pseudo-terminal's other side closed, a
    // USB adapter pulled): nothing more will come or go; error is EIO.
    bool hungUp = false;
    // read only: when the last of its bytes were seen to have come (the wake
    // that found them waiting, before they were read), so a caller can time
    // the line's silence from there and not from a later time-out or from
    // whenever it read them. Unset when nothing came.
    std::chrono::steady_clock::time_point lastDataAt{};
};

// What a wait for input found.
enum class LineWait {
    TimedOut, // its time came first
    Input,    // input is pending
    HungUp,   // the other end is gone: no input will ever come
};

// One serial device opened exclusively, raw, with Win32-style time-outs.
// Errors are errno values (the stand-in for GetLastError). Not thread-safe:
// its owner serialises the calls.
class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens an existing device for reading and writing, not shared: a second
    // open of the same device, from this process or another, fails with EBUSY.
    int open(const std::filesystem::path& device);
    // Raw 8-bit line without flow control; the baud rate must be one the
    // system knows (EINVAL otherwise).
    int configure(const LineSettings& settings);
    int close();
    bool isOpen() const { return fd_ >= 0; }

    void setTimeouts(const Timeouts& timeouts) { timeouts_ = timeouts; }
    const Timeouts& timeouts() const { return timeouts_; }

    // Discards pending input and/or output.
    int purge(bool input, bool output);

    // Writes everything unless the write total time-out passes first.
    IoResult write(const std::uint8_t* data, std::size_t size);
    // Returns when size bytes have come, when the read interval passed without a
    // byte after the first one, or when the read total time-out passed. Blocks
    // in poll(); never spins. Takes everything that has come in one system
    // call and keeps what the caller did not ask for for the next read, so a
    // frame read in pieces costs one call when it came whole. A hung-up line
    // ends the read at once (hungUp, EIO), with what came before.
    IoResult read(std::uint8_t* data, std::size_t size);
    // Takes what has come (read ahead or waiting in the device), at most size
    // bytes, and returns at once: no time-out is waited, so a caller that
    // knows where its frame ends need not wait out a read interval after it.
    // A hung-up line gives hungUp (EIO).
    IoResult readAvailable(std::uint8_t* data, std::size_t size);
    // Waits until the time comes, input is pending or the line hangs up,
    // whichever is first; at once and without a system call when input was
    // read ahead. A hung-up line reports itself ready for reading on every
    // look, though nothing comes: that is told as HungUp, never as Input, so
    // a caller that drops input until the line falls silent does not spin.
    // Never ends early, and not late by the calling thread's timer slack (set
    // to its least for the wait and given back after).
    LineWait waitForInput(std::chrono::steady_clock::time_point until);
    // Whether bytes beyond what the reads asked for were taken from the
    // device and wait here; no system call.
    bool hasReadAhead() const { return ahead_.size() > 0; }

    CommErrors takeCommErrors();

private:
    using Clock = std::chrono::steady_clock;
    // Bytes taken from the device beyond what a read asked for.
    struct ReadAhead {
        std::array<std::uint8_t, 256> bytes{};
        std::size_t begin = 0;
        std::size_t end = 0;
        Clock::time_point cameAt{};
        std::size_t size() const { return end - begin; }
    };
    // Moves read-ahead bytes to the caller's buffer.
    void takeAhead(std::uint8_t* data, std::size_t size, IoResult& result);
    int fd_ = -1;
    ReadAhead ahead_;
    Timeouts timeouts_;
    struct Counters {
        int frame = 0, overrun = 0, parity = 0, brk = 0, bufOverrun = 0;
    } counters_;
    bool countersKnown_ = false;
};

} // namespace qoma::serial
