#pragma once

#include "qoma/sim/PtyLine.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/ModbusResponder.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>
#include <vector>

namespace qoma::sim {

struct RtuSettings {
    std::uint8_t address = 1;               // the drive also answers address 248 and obeys broadcast writes
    std::uint32_t baud = 38400;             // for the line timing, and the rate it answers at (below)
    // Answer only while the client's line runs at `baud`, as a real drive
    // hears only noise at another rate (qoma-drivesim does); off, it answers
    // at any rate the client set.
    bool onlyAtOwnBaud = false;
    bool lineTiming = false;                // answer no sooner than the line could carry it
    std::chrono::milliseconds frameGap{50}; // silence that ends a frame of unknown length
};

// The drive as a Modbus RTU slave on a pseudo-terminal. A client opens
// devicePath() as its serial port. With line timing on, a request and its
// answer take (request + answer bytes) x 11 bits at the baud rate, and the
// line is held busy for 3.5 characters after each frame, as on an RS485 bus.
// Throws std::invalid_argument when it is to answer only at a baud rate the
// system has no constant for (no client could set it).
class RtuFrontEnd {
public:
    RtuFrontEnd(DriveCore& drive, RtuSettings settings);
    ~RtuFrontEnd();
    RtuFrontEnd(const RtuFrontEnd&) = delete;
    RtuFrontEnd& operator=(const RtuFrontEnd&) = delete;

    const std::filesystem::path& devicePath() const { return line_.devicePath(); }
    // Ends the serving thread (also done by the destructor).
    void stop();
    // Whether the client's side holds input it has not read, waiting at most
    // the time given (see PtyLine::waitDeviceReadable).
    bool waitForClientInput(std::chrono::milliseconds timeout) const { return line_.waitDeviceReadable(timeout); }

private:
    using Clock = std::chrono::steady_clock;

    void serve();
    void handle(std::vector<std::uint8_t> frame, Clock::time_point firstByte);
    // Waits until the time or a stop request; false on stop.
    bool waitUntil(Clock::time_point when);
    void send(const std::vector<std::uint8_t>& bytes);
    // The copy of the answer and the junk the fault switches ask for.
    void sendStray(const std::vector<std::uint8_t>& reply, const FaultSwitches& faults);
    Clock::duration charTime() const;
    bool atOwnBaud() const;

    DriveCore& drive_;
    ModbusResponder responder_;
    RtuSettings settings_;
    PtyLine line_;
    Clock::time_point lineFreeAt_{};
    std::thread thread_;
};

} // namespace qoma::sim
