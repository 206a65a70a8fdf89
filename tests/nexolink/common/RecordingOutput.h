#pragma once
// A trace output that records the pieces it is given. The debug manager owns
// its outputs for the life of the process, so the test keeps a shared view of
// the log and, where it needs one, a pointer to the output.

#include "common/DebugInterface.h"
#include "common/DebugManager.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qoma::testing {

struct RecordedLines {
    std::mutex mutex;
    std::vector<std::string> lines; // "level|component|message"
};

class RecordingOutput : public corvane::DebugInterface {
public:
    RecordingOutput(std::shared_ptr<RecordedLines> log, uint16_t threshold, bool succeeds = true)
        : log_(std::move(log)), succeeds_(succeeds)
    {
        setLevel(threshold);
    }
    bool write(corvane::WString levelName, corvane::WString component, corvane::WString message) override
    {
        std::lock_guard<std::mutex> lock(log_->mutex);
        log_->lines.push_back(levelName.toNarrow() + "|" + component.toNarrow() + "|" + message.toNarrow());
        return succeeds_;
    }

private:
    std::shared_ptr<RecordedLines> log_;
    bool succeeds_;
};

// Hands a new recorder to the manager; the pointer stays valid for the process.
inline RecordingOutput* addRecorder(std::shared_ptr<RecordedLines> log, uint16_t threshold, bool succeeds = true)
{
    auto output = std::make_unique<RecordingOutput>(std::move(log), threshold, succeeds);
    RecordingOutput* raw = output.get();
    corvane::DebugManager::getInstance().addOutput(std::move(output));
    return raw;
}

} // namespace qoma::testing
