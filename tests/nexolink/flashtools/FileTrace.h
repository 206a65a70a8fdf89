#pragma once
// The DEBUG trace lines that one source file writes while it is recorded.

#include "fixtures/RecordingOutput.h"

#include "common/TraceLevel.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Nexolink::testing {

// Records from its making to its end; lines() gives what the file wrote, without its prefix.
class FileTrace {
public:
    explicit FileTrace(const char* file) : prefix_(std::string("DEBUG|") + file + "|")
    {
        output_ = qoma::testing::addRecorder(log_, corvane::TraceDebug);
    }
    ~FileTrace() { output_->setLevel(corvane::TraceFatal); } // the rest of the run writes no more into it
    FileTrace(const FileTrace&) = delete;
    FileTrace& operator=(const FileTrace&) = delete;

    std::vector<std::string> lines() const
    {
        std::vector<std::string> own;
        std::lock_guard<std::mutex> lock(log_->mutex);
        for (const std::string& line : log_->lines)
            if (line.rfind(prefix_, 0) == 0) own.push_back(line.substr(prefix_.size()));
        return own;
    }
    // Where the line stands; lines().size() when it is missing.
    static std::size_t at(const std::vector<std::string>& lines, const std::string& line)
    {
        return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }

private:
    std::string prefix_;
    std::shared_ptr<qoma::testing::RecordedLines> log_ = std::make_shared<qoma::testing::RecordedLines>();
    qoma::testing::RecordingOutput* output_ = nullptr;
};

} // namespace Nexolink::testing
