#pragma once
// The network scan of one fieldbus interface: on a worker thread, after a
// pause that lets the bus settle, each id of the scan range in ascending
// order is connected through the interface, which keeps the devices that
// answer and reports every step and then the finish. A stop request is
// looked at before each id.
//
// The flags are atomics; running is set by start before the worker exists,
// so a holder never sees a started scan as ended. stop and the destructor
// join the worker, which ends after the id it is connecting.
//
// At most one scan runs per process: the process-wide holder keeps the scan
// of the running or last scan until the next one replaces it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Nexolink {

class FieldbusInterface;

class NetworkScanThread {
public:
    // The worker's pause before it tries the first id.
    static constexpr std::chrono::milliseconds kPauseBeforeFirstId{100};
    // Waits the given time on the worker; a test may watch the pause instead.
    using Pause = std::function<void(std::chrono::nanoseconds)>;
    static void sleepFor(std::chrono::nanoseconds duration);

    // ids: the ids to scan, in the order they are tried.
    NetworkScanThread(FieldbusInterface& fieldbusInterface, std::vector<int32_t> ids, Pause pause = sleepFor);
    // Stops and joins a running worker.
    virtual ~NetworkScanThread();
    NetworkScanThread(const NetworkScanThread&) = delete;
    NetworkScanThread& operator=(const NetworkScanThread&) = delete;

    // Starts the worker once; later calls do nothing.
    void start();
    // Asks the worker to end before its next id and joins it.
    void stop();
    bool isRunning() const { return running_; }
    bool isStopRequested() const { return stopRequested_; }
    const FieldbusInterface& owner() const { return interface_; }

    // The process-wide holder and its lock; the interface's scan operations
    // use them (FieldbusInterface).
    struct ProcessScan {
        std::mutex mutex;
        std::unique_ptr<NetworkScanThread> scan;
    };
    static ProcessScan& processScan();

private:
    void threadRoutine();

    FieldbusInterface& interface_;
    const std::vector<int32_t> ids_;
    const Pause pause_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> running_{false};
    std::mutex lifecycleMutex_; // serialises start and stop
    std::thread worker_;
};

} // namespace Nexolink
