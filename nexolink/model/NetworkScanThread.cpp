/*
 * Runs one network scan on a worker thread, asking the interface to try each id in turn and then
 * reporting the end. A process-wide holder keeps the scan and the mutex that guards it. An object
 * serves for a single scan, since neither a finished nor a stopped one can be started again.
 */
#include "model/NetworkScanThread.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "model/FieldbusInterface.h"

#include <utility>

namespace Nexolink {

void NetworkScanThread::sleepFor(std::chrono::nanoseconds duration)
{
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + duration);
}

// An empty pause falls back to real sleeping.
NetworkScanThread::NetworkScanThread(FieldbusInterface& fieldbusInterface, std::vector<int32_t> ids, Pause pause)
    : interface_(fieldbusInterface), ids_(std::move(ids)), pause_(pause ? std::move(pause) : Pause(sleepFor))
{
    CORVANE_TRACE("Constructor");
}

NetworkScanThread::~NetworkScanThread()
{
    CORVANE_TRACE("Destructor");
    stop();
}

NetworkScanThread::ProcessScan& NetworkScanThread::processScan()
{
    static ProcessScan holder;
    return holder;
}

void NetworkScanThread::start()
{
    CORVANE_TRACE("start");
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex_);
    if (worker_.joinable() || stopRequested_) return;
    // Set before the thread exists, so the scan counts as running as soon as start returns.
    running_ = true;
    worker_ = std::thread([this] { threadRoutine(); });
}

void NetworkScanThread::stop()
{
    CORVANE_TRACE("stop");
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex_);
    stopRequested_ = true;
    // Waits for the id in progress and for networkScanFinished; the worker itself must not call
    // this, as it would join itself.
    if (worker_.joinable()) worker_.join();
    running_ = false;
}

void NetworkScanThread::threadRoutine()
{
    CORVANE_TRACE("threadRoutine");
    CORVANE_TRACE(corvane::toString(static_cast<int32_t>(ids_.size())));
    pause_(kPauseBeforeFirstId);
    for (int32_t id : ids_) {
        if (stopRequested_) break;
        interface_.scanId(id);
    }
    // Reached after a stop as well, so observers hear of the end either way.
    interface_.networkScanFinished();
    running_ = false;
}

} // namespace Nexolink
