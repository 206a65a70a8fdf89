#pragma once
// Outputs of the debug manager. Each output has its own threshold and its own
// lock, so lines written by several threads never interleave within a line.

#include "common/WString.h"
#include "qoma/debugstream/DebugStream.h"

#include <atomic>
#include <cstdint>
#include <fstream>
#include <mutex>

namespace corvane {

class DebugManager;

class DebugInterface {
public:
    virtual ~DebugInterface() = default;
    // Writes one line; true when the line was written.
    virtual bool write(WString levelName, WString component, WString message) = 0;

    uint16_t getLevel() const { return level_.load(std::memory_order_relaxed); }
    // Also moves the trace gate when the debug manager owns this output.
    void setLevel(uint16_t level);
    // Whether the output takes lines at all; one that does not leaves the
    // trace gate shut whatever its threshold.
    virtual bool listening() const { return true; }

protected:
    // The line without its line end: "LEVEL: component: message" with empty
    // pieces left out together with their separators.
    static std::string composeLine(const WString& levelName, const WString& component, const WString& message);

private:
    friend class DebugManager;
    std::atomic<uint16_t> level_{0};
    std::atomic<DebugManager*> manager_{nullptr}; // set once, when the manager takes the output
};

// The debugger output stream (the platform's sink, shared with the program):
// "\r\n"-ended lines to standard error, but only when the environment
// variable QOMA_DEBUG_STREAM is set to a value other than "" or "0"
// (otherwise the line goes nowhere and the write counts as done). It listens
// only while the stream is wanted, so with the stream off it keeps the trace
// gate shut.
class DebugInterfaceDebugView : public DebugInterface {
public:
    static constexpr const char* kEnvironmentVariable = qoma::debugstream::kVariable;
    bool write(WString levelName, WString component, WString message) override;
    bool listening() const override { return qoma::debugstream::wanted(); }
};

// A log file: each line ends with a single carriage return and is flushed.
// A line the stream could not take (disk full, file gone bad) is reported as
// not written, and so are all lines after it: a failure reported as success
// otherwise, to a client that writes its own lines through the manager.
class DebugInterfaceDebugFile : public DebugInterface {
public:
    explicit DebugInterfaceDebugFile(WString path);
    // Opens (creates or empties) the file; true on success.
    bool open();
    bool write(WString levelName, WString component, WString message) override;
    const WString& path() const { return path_; }

private:
    WString path_;
    std::ofstream stream_;
    // Any thread traces; one stream written from two at once is a data race
    // (a crash).
    std::mutex mutex_;
};

} // namespace corvane
