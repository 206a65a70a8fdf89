#pragma once
// The process-wide trace hub: hands each line to every output whose
// threshold is at or below the line's level.

#include "common/DebugInterface.h"
#include "common/WString.h"

#include <cstdint>
#include <memory>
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
    DebugManager();
    ~DebugManager() = default;

    mutable std::shared_mutex outputsMutex_;
    std::vector<std::unique_ptr<DebugInterface>> outputs_;
};

}  // namespace corvane
