#pragma once
// Doubles for the network scan: a protocol whose identification answers
// only at the ids a test names and can hold one id until the scan is asked
// to stop, a network-scan interface over it, and a window and an observer
// that keep what the scan reported.

#include "ModelTestSupport.h"
#include "model/ModelCodes.h"
#include "model/NetworkScanThread.h"

#include "com/Apartment.h"

#include <condition_variable>
#include <utility>

namespace modeltest {

using Step = std::pair<int32_t, bool>;
using Steps = std::vector<Step>;

constexpr std::chrono::milliseconds kScanWait{10000}; // bound of every wait on the scan

// The scan of the process, or null; for a look at its stop flag.
inline NetworkScanThread* processScan()
{
    auto& process = NetworkScanThread::processScan();
    std::lock_guard<std::mutex> lock(process.mutex);
    return process.scan.get();
}

// Identification answers at the ids in `answering`; at `holdId` it waits
// (bounded) until the process's scan has been asked to stop.
class ScanProtocol : public FakeProtocol {
public:
    explicit ScanProtocol(std::set<int32_t> answeringIds) : FakeProtocol(1), answering(std::move(answeringIds)) {}

    int32_t readIdentification(int32_t address, WString& vendor, WString& product, WString& a, WString& b,
                               WString& serial) override
    {
        if (address == holdId) {
            holding = true;
            waitUntil(
                [&] {
                    NetworkScanThread* scan = processScan.load();
                    return scan && scan->isStopRequested();
                },
                kScanWait);
        }
        {
            std::lock_guard<std::mutex> lock(idsMutex);
            asked.push_back(address);
            if (!answering.count(address)) return 0;
        }
        return FakeProtocol::readIdentification(address, vendor, product, a, b, serial);
    }
    std::vector<int32_t> askedIds()
    {
        std::lock_guard<std::mutex> lock(idsMutex);
        return asked;
    }

    std::set<int32_t> answering;
    int32_t holdId = 0;
    std::atomic<bool> holding{false};
    // Set by the test before the worker reaches holdId.
    std::atomic<NetworkScanThread*> processScan{nullptr};

private:
    std::mutex idsMutex;
    std::vector<int32_t> asked;
};

// A network-scan interface over the protocol with one port. Like every
// kind, it ends a scan before its own parts go.
class ScanBus final : public TestInterface {
public:
    explicit ScanBus(std::shared_ptr<ScanProtocol> protocol)
        : TestInterface(protocol, 1, true), scanProtocol(std::move(protocol))
    {}
    ~ScanBus() override { endNetworkScan(); }
    std::shared_ptr<ScanProtocol> scanProtocol;
};

// What reached the interface's COM window, in order; pumped on the test's thread.
struct ScanWindow {
    Steps steps;
    int finished = 0;
    std::vector<int> order; // 1 step, 2 finish
    qoma::com::MessageWindow window{[this](UINT message, WPARAM w, LPARAM l) {
        if (message == ModelMessage::kScanStepped) {
            steps.emplace_back(static_cast<int32_t>(w), l == 1);
            order.push_back(1);
        } else if (message == ModelMessage::kScanFinished) {
            ++finished;
            order.push_back(2);
        }
    }};
    bool pumpUntilFinished(int count = 1)
    {
        return qoma::com::pumpUntil([&] { return finished >= count; }, kScanWait);
    }
};

// An observer on the scan thread: keeps the steps under its own lock.
class RecordingObserver final : public NetworkScanObserver {
public:
    void networkScanStepped(int32_t id, bool found) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        steps_.emplace_back(id, found);
    }
    void networkScanFinished() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++finished_;
    }
    Steps steps()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return steps_;
    }
    int finished()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return finished_;
    }

private:
    std::mutex mutex_;
    Steps steps_;
    int finished_ = 0;
};

inline std::vector<int32_t> idsOf(const std::vector<std::unique_ptr<FieldbusDevice>>& devices)
{
    std::vector<int32_t> ids;
    for (const auto& device : devices) ids.push_back(device->getUniqueId());
    return ids;
}

} // namespace modeltest
