/*
 * Hands each trace line to a list of outputs, and keeps one number, the gate, that turns a line
 * away before a lock is taken. Adding an output, changing its level or switching the debug stream
 * recomputes the gate as the lowest threshold among the outputs that listen. The output list and
 * the gate have a mutex each, and addOutput takes them one after the other, not nested.
 */
#include "common/DebugManager.h"

#include "common/SingletonSetup.h"
#include "common/TraceLevel.h"

#include <algorithm>
#include <mutex>

namespace corvane {

std::atomic<uint32_t> TraceGate::lowest_{0};

DebugManager::DebugManager()
{
    // The default output exists before anything can trace through us.
    auto view = std::make_unique<DebugInterfaceDebugView>();
    view->setLevel(TraceInfo);
    addOutput(std::move(view));
    // The stream switched on or off opens or shuts the gate for it.
    qoma::debugstream::setSwitchListener([] { getInstance().refreshGate(); });
}

DebugManager& DebugManager::getInstance()
{
    // Registering our error numbers waits until the handler exists too.
    static DebugManager* const instance = new DebugManager();
    // Kept out of the initializer above: the set-up calls getInstance() again, which must find the
    // static already made.
    detail::completeSingletonSetUp();
    return *instance;
}

int32_t DebugManager::write(uint16_t level, const WString& component, const WString& message)
{
    if (!TraceGate::open(level)) return 0;
    // Shared, so several threads can write at once; addOutput takes it exclusively.
    std::shared_lock<std::shared_mutex> lock(outputsMutex_);
    int32_t result = 0;
    for (const auto& output : outputs_) {
        if (output->getLevel() > level) continue;
        if (level > TraceFatal) level = TraceUnknown; // also for the outputs that follow
        const bool info = level == TraceInfo;
        if (!output->write(info ? WString() : WString(traceLevelName(level)), info ? WString() : component, message)) {
            // One failing output does not keep the line from the others.
            result = kWriteFailed;
        }
    }
    return result;
}

int32_t DebugManager::openFile(const WString& directory, const WString& fileName, uint16_t threshold)
{
    auto file = std::make_unique<DebugInterfaceDebugFile>(directory + "log/" + fileName);
    if (!file->open()) return kOpenFailed;
    // Set before the output is added, so no line reaches it under another threshold.
    file->setLevel(threshold);
    addOutput(std::move(file));
    return 0;
}

void DebugManager::addOutput(std::unique_ptr<DebugInterface> output)
{
    DebugInterface* added = output.get();
    {
        std::unique_lock<std::shared_mutex> lock(outputsMutex_);
        outputs_.push_back(std::move(output));
    }
    std::lock_guard<std::mutex> lock(gateMutex_);
    gateOutputs_.push_back(added);
    // Must come before the refresh: a setLevel that still found no manager has already stored its
    // level, which the refresh then reads.
    added->manager_.store(this);
    refreshGateLocked();
}

void DebugManager::refreshGate()
{
    std::lock_guard<std::mutex> lock(gateMutex_);
    refreshGateLocked();
}

void DebugManager::refreshGateLocked()
{
    // Stays closed when no output listens; listening thresholds 2 and 5 give 2.
    uint32_t lowest = TraceGate::kClosed;
    for (const DebugInterface* output : gateOutputs_)
        if (output->listening()) lowest = std::min<uint32_t>(lowest, output->level_.load());
    TraceGate::lowest_.store(lowest, std::memory_order_relaxed);
}

std::size_t DebugManager::outputCount() const
{
    std::shared_lock<std::shared_mutex> lock(outputsMutex_);
    return outputs_.size();
}

} // namespace corvane
