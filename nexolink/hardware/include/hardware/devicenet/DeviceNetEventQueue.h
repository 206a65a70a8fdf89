#pragma once
// The events of the DeviceNet master library, collected for the whole
// process (the library has one callback) and taken by the transport's waits.
// The library pushes from its own threads; every access is under the
// queue's lock, and a wait is always bounded by its deadline.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace Nexolink {

struct DeviceNetEvent {
    int32_t code = 0;
    int32_t param1 = 0;
    int32_t param2 = 0;
};

class DeviceNetEventQueue {
public:
    // The one queue of the process; never destroyed, so a library thread
    // that reports late during the process's exit finds it still there.
    static DeviceNetEventQueue& instance();

    void push(const DeviceNetEvent& event);
    void clear();
    std::size_t size() const;

    // Waits until an event is queued or the deadline passes, then takes the
    // first event out; nothing on time-out. queuedCodes receives the codes
    // queued at that moment, front first.
    std::optional<DeviceNetEvent> takeFirst(std::chrono::steady_clock::time_point deadline,
                                            std::vector<int32_t>& queuedCodes);

private:
    DeviceNetEventQueue() = default;

    mutable std::mutex mutex_;
    std::condition_variable added_;
    std::deque<DeviceNetEvent> events_;
};

} // namespace Nexolink
