#pragma once
// The node guard of one fieldbus interface: every tick it reads object 1.1
// of each guarded device that is due (half its interval passed without a
// successful access) and reports a device that does not answer, once,
// through the interface, which takes it off its lists.
//
// The worker holds the interface's node-guard lock for the walk only, never
// through its wait. A start after a stop begins a new worker; stop joins.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Nexolink {

class FieldbusInterface;

class NodeGuardThread {
public:
    static constexpr std::chrono::milliseconds kTick{100};

    explicit NodeGuardThread(FieldbusInterface& fieldbusInterface);
    // Stops and joins the worker.
    virtual ~NodeGuardThread();
    NodeGuardThread(const NodeGuardThread&) = delete;
    NodeGuardThread& operator=(const NodeGuardThread&) = delete;

    // Starts a worker unless one runs. Not to be called with the interface's
    // node-guard lock held by a thread that a stop waits for.
    void start();
    // Asks the worker to end after its current cycle and joins it. Must not
    // be called with the interface's node-guard lock held.
    void stop();
    bool isRunning() const { return running_; }
    // Cycles completed since construction (for tests and the bench).
    unsigned long cycles() const { return cycles_; }

private:
    void threadRoutine();
    // One walk over the due devices.
    void cycle();

    FieldbusInterface& interface_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> running_{false};
    std::atomic<unsigned long> cycles_{0};
    std::mutex lifecycleMutex_; // serialises start and stop
    std::mutex waitMutex_;      // for the tick wait only
    std::condition_variable wake_;
    std::thread worker_;
};

} // namespace Nexolink
