/*
 * Plays a fixed plan of IDs to the registered observers from a worker thread, so that dialogs can
 * be tested without a line or drives. A start creates the worker, which reports each step and then
 * the finish; a stop sets a flag, wakes a held run and joins the worker. The flag and the observer
 * list have separate mutexes, so a stop can be requested while observers are being called. The
 * flag is not reset, so one object serves one scan.
 */
#pragma once
// An interface that scans on a thread of its own, as the real one does:
// steps and the finish reach the observers on that thread, under the
// observer lock.

#include "model/DialogSeam.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Nexolink::dialogs::test {

class FakeScanTarget final : public NetworkScanTarget {
public:
    // ids with whether a drive answers; holdOpen: the scan does not finish
    // until it is stopped.
    explicit FakeScanTarget(std::vector<std::pair<int32_t, bool>> plan, bool holdOpen = false)
        : plan_(std::move(plan)), holdOpen_(holdOpen)
    {}
    // The worker uses the members, and destroying a std::thread that is still joinable would end
    // the program.
    ~FakeScanTarget() override { stopNetworkScan(); }

    corvane::WString scanProtocolName() const override { return corvane::WString("ModbusRS485"); }
    int32_t scanRangeSize() const override { return static_cast<int32_t>(plan_.size()); }
    bool isValidScanRange(const corvane::WString& range) const override
    {
        if (range.empty()) return false;
        // Looks at the characters only: "3,5-7" passes and "1-x" fails at the x, but order and
        // limits are not checked, so "9-1" passes too.
        for (char16_t c : range.units())
            if (!(c == u'-' || c == u',' || (c >= u'0' && c <= u'9'))) return false;
        return true;
    }
    corvane::WString defaultScanRange() const override { return corvane::WString("1-247"); }

    int32_t startNetworkScan() override
    {
        ++starts;
        if (refuseStart) return static_cast<int32_t>(0x8004040B);
        worker_ = std::thread([this] { run(); });
        return 0;
    }
    void stopNetworkScan() override
    {
        {
            // Set under the mutex that the held run waits with; otherwise the wake could fall
            // between its check of the flag and its sleep, and be lost.
            std::lock_guard lock(stateMutex_);
            stopRequested_ = true;
        }
        wake_.notify_all();
        // Counts only the stops that had a thread to join. A repeated stop, or one after a refused
        // start, changes nothing here.
        if (worker_.joinable()) {
            ++stops;
            worker_.join();
        }
    }
    void addNetworkScanObserver(NetworkScanObserver* observer) override
    {
        std::lock_guard lock(observerMutex_);
        observers_.push_back(observer);
    }
    void removeNetworkScanObserver(NetworkScanObserver* observer) override
    {
        std::lock_guard lock(observerMutex_);
        std::erase(observers_, observer);
    }
    std::size_t observerCount()
    {
        std::lock_guard lock(observerMutex_);
        return observers_.size();
    }

    bool refuseStart = false;
    int starts = 0; // client thread only
    int stops = 0;

private:
    void run()
    {
        for (const auto& [id, found] : plan_) {
            if (stopped()) break;
            // Held during the calls, so once a removal returns, the observer gets no further call.
            // An observer must not add or remove itself from within a step: the mutex is not
            // recursive.
            std::lock_guard lock(observerMutex_);
            for (NetworkScanObserver* observer : observers_) observer->networkScanStepped(id, found);
        }
        if (holdOpen_) {
            std::unique_lock lock(stateMutex_);
            // Returns at once if the stop came earlier. The 30 seconds bound a run that nobody
            // stops.
            wake_.wait_for(lock, std::chrono::seconds(30), [this] { return stopRequested_; });
        }
        // The finish is reported after a stop as well, before the stopping thread's join returns.
        // An observer that waited for that thread here would block both.
        std::lock_guard lock(observerMutex_);
        for (NetworkScanObserver* observer : observers_) observer->networkScanFinished();
    }
    bool stopped()
    {
        std::lock_guard lock(stateMutex_);
        return stopRequested_;
    }

    const std::vector<std::pair<int32_t, bool>> plan_;
    const bool holdOpen_;
    std::mutex observerMutex_;
    std::vector<NetworkScanObserver*> observers_;
    std::mutex stateMutex_;
    std::condition_variable wake_;
    bool stopRequested_ = false;
    std::thread worker_;
};

} // namespace Nexolink::dialogs::test
