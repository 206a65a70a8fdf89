#pragma once
// The process-wide trace hub: hands each line to every output whose
// threshold is at or below the line's level, and keeps the trace gate at the
// lowest threshold of the outputs that listen, so that a line no output takes
// is dropped before any lock and before its text is composed.

#include "common/DebugInterface.h"
#include "common/TraceGate.h"
#include "common/WString.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace corvane {

class DebugManager {
public:
    static constexpr int32_t kWriteFailed = static_cast<int32_t>(0x80040801);
    static constexpr int32_t kOpenFailed = static_cast<int32_t>(0x80040802);

    // Made on first use and kept for the life of the process, so that objects
    // destroyed at exit can still trace.
    static DebugManager& getInstance();

    // 0 when every output that took the line wrote it, else kWriteFailed.
    int32_t write(uint16_t level, const WString& component, const WString& message);
    // Adds a file output "<directory>log/<fileName>" (the directory is expected
    // to end with "/"; the folder "log" is not created). 0 or kOpenFailed.
    int32_t openFile(const WString& directory, const WString& fileName, uint16_t threshold);
    // Adds an output of the caller's (the manager owns it from then on).
    void addOutput(std::unique_ptr<DebugInterface> output);
    std::size_t outputCount() const;

    DebugManager(const DebugManager&) = delete;
    DebugManager& operator=(const DebugManager&) = delete;

private:
    friend class DebugInterface;
    friend struct DebugManagerTestAccess; // lets a test hold the output lock

    DebugManager();
    ~DebugManager() = default;

    // Sets the gate to the lowest threshold of the listening outputs; called
    // after an output is added or changes its threshold, and when the
    // debugger stream is switched on or off.
    void refreshGate();
    void refreshGateLocked();

    mutable std::shared_mutex outputsMutex_;
    std::vector<std::unique_ptr<DebugInterface>> outputs_;
    // A second list of the outputs under a lock of its own, taken last and
    // for nothing but the gate, so a threshold can change from anywhere (even
    // from inside an output's write) without waiting for the output lock.
    std::mutex gateMutex_;
    std::vector<const DebugInterface*> gateOutputs_;
};

} // namespace corvane
