/*
 * Hands DeviceNet events from the thread that reports them to the one waiting, in order of
 * arrival. One mutex guards the list, and push wakes the waiters in takeFirst.
 */
#include "hardware/devicenet/DeviceNetEventQueue.h"

namespace Nexolink {

DeviceNetEventQueue& DeviceNetEventQueue::instance()
{
    // Never deleted, so an event arriving while the process shuts down still finds a live queue.
    static auto* queue = new DeviceNetEventQueue;
    return *queue;
}

void DeviceNetEventQueue::push(const DeviceNetEvent& event)
{
    {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    added_.notify_all();
}

void DeviceNetEventQueue::clear()
{
    std::lock_guard lock(mutex_);
    events_.clear();
}

std::size_t DeviceNetEventQueue::size() const
{
    std::lock_guard lock(mutex_);
    return events_.size();
}

std::optional<DeviceNetEvent> DeviceNetEventQueue::takeFirst(std::chrono::steady_clock::time_point deadline,
                                                             std::vector<int32_t>& queuedCodes)
{
    std::unique_lock lock(mutex_);
    if (!added_.wait_until(lock, deadline, [this] { return !events_.empty(); })) return std::nullopt;
    // Copied before the pop, so the list includes the event returned; a time-out leaves it
    // unchanged.
    queuedCodes.clear();
    for (const auto& event : events_) queuedCodes.push_back(event.code);
    const DeviceNetEvent first = events_.front();
    events_.pop_front();
    return first;
}

} // namespace Nexolink
