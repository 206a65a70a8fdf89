#pragma once

#include "qoma/sim/PtyLine.h"
#include "qoma/sim/AsciiResponder.h"
#include "qoma/sim/DriveCore.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace qoma::sim {

struct AsciiSettings {
    std::uint8_t address = 1;
    std::uint32_t baud = 19200; // the drive's line is E,7,1 at this rate
};

// The baud rates the drive's ASCII line can be set to, lowest first.
inline const std::vector<std::uint32_t>& asciiBaudRates()
{
    static const std::vector<std::uint32_t> rates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    return rates;
}

// The drive on an RS485 line speaking the maker's ASCII protocol, on a
// pseudo-terminal. A client opens devicePath() as its serial port. As on a
// real line, a telegram sent at another baud rate than the drive's arrives as
// noise: the drive reads the client's baud rate when a telegram ends and
// stays quiet when it differs from its own. (A pseudo-terminal always carries
// 8 data bits without parity, so the character format cannot be told.) Applies
// the drive's fault switches no answer, late answer, short answer, dead link,
// an answer sent twice and junk after it, those of applyAsciiFaults (another
// address, command code or object, a refusal with code 0), and its own line's
// faults below.
struct AsciiLineFaults {
    // In place of every answer, this many short lines of noise ended by a
    // carriage return (0: off), then nothing.
    unsigned junkLines = 0;
};

class AsciiFrontEnd {
public:
    AsciiFrontEnd(DriveCore& drive, AsciiSettings settings);
    ~AsciiFrontEnd();
    AsciiFrontEnd(const AsciiFrontEnd&) = delete;
    AsciiFrontEnd& operator=(const AsciiFrontEnd&) = delete;

    const std::filesystem::path& devicePath() const { return line_.devicePath(); }
    void stop();
    // Whether the client's side holds input it has not read, waiting at most
    // the time given (see PtyLine::waitDeviceReadable).
    bool waitForClientInput(std::chrono::milliseconds timeout) const { return line_.waitDeviceReadable(timeout); }

    void setLineFaults(const AsciiLineFaults& faults);
    // How many telegrams (ended by a carriage return) the drive is done with.
    std::size_t telegramsDone();
    // Waits (at most limit) until the drive is done with this many telegrams
    // since it started, everything it sends for them sent; false at the limit.
    bool waitTelegramsDone(std::size_t count, std::chrono::milliseconds limit);

    static constexpr std::size_t kLongestTelegram = 256; // a longer line is dropped whole

private:
    void serve();
    void handle(const std::string& telegram);
    bool atDriveSpeed() const;
    bool waitFor(std::chrono::milliseconds delay);
    void send(const std::string& bytes);
    void telegramDone();

    DriveCore& drive_;
    AsciiResponder responder_;
    AsciiSettings settings_;
    PtyLine line_;
    std::mutex mutex_;
    std::condition_variable done_;
    AsciiLineFaults lineFaults_;    // guarded by mutex_
    std::size_t telegramsDone_ = 0; // guarded by mutex_
    std::thread thread_;
};

} // namespace qoma::sim
