/*
 * Plays the far end of a serial line from a script. Each write records the frame and loads the
 * next scripted answer; reads drain input_ first, then report the answer's failure once. Calls are
 * logged in the test's script_, while input_, readError_, errors_ and late_ carry an answer from
 * the write to later calls.
 */
#include "FakeLine.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace rtutest {

int FakeLine::open(const std::filesystem::path&)
{
    if (open_) return EBUSY;
    open_ = true;
    return 0;
}

int FakeLine::configure(const qoma::serial::LineSettings& settings)
{
    script_.configured.push_back(settings);
    return 0;
}

int FakeLine::close()
{
    open_ = false;
    return 0;
}

int FakeLine::purge(bool input, bool)
{
    if (input) {
        // Leaves late_ and readError_ alone, so late bytes can still turn up after a purge.
        input_.clear();
        purgedSinceWrite_ = true;
    }
    return 0;
}

qoma::serial::IoResult FakeLine::write(const std::uint8_t* data, std::size_t size)
{
    script_.written.emplace_back(data, data + size);
    script_.purgedBefore.push_back(std::exchange(purgedSinceWrite_, false));
    if (!script_.answers.empty()) {
        auto answer = std::move(script_.answers.front());
        script_.answers.pop_front();
        // Goes behind unread bytes, so without a purge a stale reply is read first.
        input_.insert(input_.end(), answer.bytes.begin(), answer.bytes.end());
        readError_ = answer.readError;
        errors_ = answer.errors;
        late_ = std::move(answer.late);
    }
    return {size, 0, {}};
}

qoma::serial::IoResult FakeLine::read(std::uint8_t* data, std::size_t size)
{
    qoma::serial::IoResult result;
    if (size > input_.size()) ++script_.readsPastInput;
    if (!input_.empty()) {
        result.count = std::min(size, input_.size());
        std::copy_n(input_.begin(), result.count, data);
        input_.erase(input_.begin(), input_.begin() + static_cast<long>(result.count));
        result.lastDataAt = std::chrono::steady_clock::now();
        return result;
    }
    result.error = readError_;
    readError_ = 0;
    // Queued after this read's result is settled: with late bytes {1, 2}, this read gives 0 bytes
    // and the next can give 2.
    input_.insert(input_.end(), late_.begin(), late_.end());
    late_.clear();
    return result;
}

qoma::serial::LineWait FakeLine::waitForInput(std::chrono::steady_clock::time_point)
{
    ++script_.inputLooks;
    if (script_.hungUp) return qoma::serial::LineWait::HungUp;
    return input_.empty() ? qoma::serial::LineWait::TimedOut : qoma::serial::LineWait::Input;
}

qoma::serial::CommErrors FakeLine::takeCommErrors()
{
    return std::exchange(errors_, {});
}

} // namespace rtutest
