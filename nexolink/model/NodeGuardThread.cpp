/*
 * Watches the guarded devices from a worker thread that wakes once per tick and queries those
 * whose telegram is due. A device that fails to answer is handed to the interface as timed out.
 * The worker can be stopped and started again, with one mutex putting those calls in order and
 * another serving the wait between ticks.
 */
#include "model/NodeGuardThread.h"

#include "common/Dbg.h"
#include "model/FieldbusDevice.h"
#include "model/FieldbusInterface.h"

namespace Nexolink {

NodeGuardThread::NodeGuardThread(FieldbusInterface& fieldbusInterface) : interface_(fieldbusInterface)
{
    CORVANE_TRACE("Constructor");
}

NodeGuardThread::~NodeGuardThread()
{
    CORVANE_TRACE("Destructor");
    stop();
}

void NodeGuardThread::start()
{
    CORVANE_TRACE("start");
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex_);
    if (worker_.joinable()) {
        // A worker that has ended stays joinable, and assigning a new thread over it would
        // terminate the program, hence the join.
        if (running_ && !stopRequested_) return;
        worker_.join(); // an ended worker
    }
    stopRequested_ = false;
    running_ = true;
    worker_ = std::thread([this] { threadRoutine(); });
}

void NodeGuardThread::stop()
{
    CORVANE_TRACE("stop");
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex_);
    {
        // Setting the flag under the wait mutex keeps the wake-up from falling between the
        // worker's check and its sleep, where it would be lost until the tick ends.
        std::lock_guard<std::mutex> lock(waitMutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    running_ = false;
}

void NodeGuardThread::threadRoutine()
{
    CORVANE_TRACE("threadRoutine");
    while (!stopRequested_) {
        // Taken before the cycle, so the time spent on queries counts towards the tick; a cycle
        // that overruns it is followed by no wait.
        const auto next = std::chrono::steady_clock::now() + kTick;
        cycle();
        ++cycles_;
        std::unique_lock<std::mutex> lock(waitMutex_);
        wake_.wait_until(lock, next, [this] { return stopRequested_.load(); });
    }
    running_ = false;
}

void NodeGuardThread::cycle()
{
    // Held for the whole pass, so other threads cannot change the guard list while devices are
    // being queried.
    std::lock_guard<std::recursive_mutex> lock(interface_.getNodeGuardMutex());
    const auto now = FieldbusDevice::Clock::now();
    bool restart = true;
    while (restart && !stopRequested_) {
        restart = false;
        for (FieldbusDevice* device : interface_.getNodeGuardDevices()) {
            if (device->getNodeGuardNextTelegram() > now) continue;
            int32_t value = 0;
            // A result of 0 counts as no answer.
            if (device->getParameter(2, 1, 1, &value) == 0) {
                interface_.nodeGuardTimeout(device);
                restart = true; // the list changed: walk it again from the first
                break;
            }
        }
    }
}

} // namespace Nexolink
