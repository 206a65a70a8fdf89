// The node-guard worker over the fake protocol: guard reads of due devices,
// a lost device reported once, restart after stop, shutdown with the interface.
#include "ModelTestSupport.h"
#include "model/ModelCodes.h"
#include "model/NodeGuardThread.h"

#include "com/Apartment.h"

#include <chrono>
#include <thread>

namespace modeltest {
namespace {

using namespace std::chrono_literals;

// The interface's COM window: the unique ids of the node-guard time-outs.
struct TimeoutEvents {
    // The handler runs while the test pumps, so ids is touched on the test's thread only and needs
    // no lock.
    TimeoutEvents()
        : window([this](UINT message, WPARAM w, LPARAM) {
              if (message == ModelMessage::kNodeGuardTimeout) ids.push_back(static_cast<int>(w));
          })
    {}
    qoma::com::MessageWindow window;
    std::vector<int> ids;
};

class NodeGuardTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        bus = std::make_unique<TestInterface>(std::make_shared<FakeProtocol>(), 1);
        bus->setComWindow(events.window.handle());
    }
    // Gives null when the connect or the creation fails, so callers check the result first. The
    // interface is given a bare pointer; the caller owns the device.
    std::unique_ptr<FieldbusDevice> connect(int32_t address)
    {
        std::unique_ptr<FieldbusDevice> device;
        if (bus->initialize(address) != S_OK || bus->createDevice(device, address) != S_OK) return nullptr;
        bus->addFieldbusDevice(device.get());
        return device;
    }
    // Pumps the window until the worker completed `cycles` more cycles.
    bool pumpCycles(unsigned long cycles)
    {
        // Counts from the present value because the worker is already running: at 7 cycles, a wait
        // for 3 more ends at 10.
        const unsigned long target = bus->getNodeGuardThread().cycles() + cycles;
        return qoma::com::pumpUntil([&] { return bus->getNodeGuardThread().cycles() >= target; }, 5000ms);
    }
    bool waitForGuardReads(int reads)
    {
        return qoma::com::pumpUntil([&] { return bus->fake->guardReads.load() >= reads; }, 5000ms);
    }

    // Declared before bus and so destroyed after it: the worker may post to this window until its
    // interface is gone.
    TimeoutEvents events;
    std::unique_ptr<TestInterface> bus;
};

TEST_F(NodeGuardTest, LostDeviceIsReportedOnceAndLeavesTheInterface)
{
    auto quiet = connect(3);
    auto lost = connect(4);
    ASSERT_TRUE(quiet && lost);
    // Interval 0: due at every cycle.
    ASSERT_EQ(bus->enableNodeGuard(lost.get(), 1), S_OK);
    ASSERT_EQ(bus->enableNodeGuard(quiet.get(), 1), S_OK);
    // Makes sure that the guard is at work before the device falls silent.
    ASSERT_TRUE(waitForGuardReads(2));
    bus->fake->silence(4);
    ASSERT_TRUE(qoma::com::pumpUntil([&] { return !events.ids.empty(); }, 5000ms));
    EXPECT_EQ(events.ids, std::vector<int>{4});
    EXPECT_EQ(bus->getNumberOfFieldbusDevices(), 1);
    EXPECT_EQ(bus->getNodeGuardDevices(), std::vector<FieldbusDevice*>{quiet.get()});
    // The other device is still guarded, the lost one never again.
    const int reads = bus->fake->guardReads;
    // Three further cycles give a repeated report the chance to show up in ids.
    ASSERT_TRUE(pumpCycles(3));
    EXPECT_GT(bus->fake->guardReads.load(), reads);
    EXPECT_EQ(events.ids, std::vector<int>{4});
    // The client still owns the lost device, which is off the interface's list but can be asked
    // for its state.
    EXPECT_EQ(lost->isAlive(), 0);
}

TEST_F(NodeGuardTest, LastLostDeviceClosesTheInterface)
{
    auto device = connect(3);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(bus->enableNodeGuard(device.get(), 1), S_OK);
    bus->fake->silence(3);
    ASSERT_TRUE(qoma::com::pumpUntil([&] { return !events.ids.empty(); }, 5000ms));
    EXPECT_EQ(bus->fake->closes.load(), 1);
    EXPECT_TRUE(bus->getNodeGuardThread().isRunning()) << "the worker idles on after a time-out";
}

TEST_F(NodeGuardTest, ClientTrafficKeepsTheGuardQuiet)
{
    auto device = connect(3);
    ASSERT_NE(device, nullptr);
    // Half of this interval is 30 seconds, while pumpCycles gives up after 5, so no read can fall
    // due within the test.
    ASSERT_EQ(bus->enableNodeGuard(device.get(), 60000), S_OK);
    ASSERT_TRUE(pumpCycles(3));
    EXPECT_EQ(bus->fake->guardReads.load(), 0) << "read before half the interval passed";
}

TEST_F(NodeGuardTest, GuardingStartsAgainAfterItWasStopped)
{
    auto device = connect(3);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(bus->enableNodeGuard(device.get(), 1), S_OK);
    ASSERT_TRUE(waitForGuardReads(1));
    ASSERT_EQ(bus->disableNodeGuard(device.get()), S_OK);
    EXPECT_FALSE(bus->getNodeGuardThread().isRunning());
    // Taken while the worker is stopped, so any higher count must come from the second start.
    const int reads = bus->fake->guardReads;
    ASSERT_EQ(bus->enableNodeGuard(device.get(), 1), S_OK);
    EXPECT_TRUE(waitForGuardReads(reads + 2)) << "the second start read nothing";
    EXPECT_TRUE(bus->getNodeGuardThread().isRunning());
}

TEST_F(NodeGuardTest, StopDoesNotWaitOutTheTickUnderTheLock)
{
    auto device = connect(3);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(bus->enableNodeGuard(device.get(), 60000), S_OK);
    ASSERT_TRUE(pumpCycles(1));
    // Between cycles the worker waits; the guard lock is free meanwhile.
    int freeSeen = 0;
    // A few tries may meet a running cycle, so 20 are made and more than 10 must succeed. A lock
    // held through the wait would fail nearly all of them.
    for (int i = 0; i < 20; ++i) {
        std::unique_lock<std::recursive_mutex> lock(bus->getNodeGuardMutex(), std::try_to_lock);
        if (lock.owns_lock())
            ++freeSeen;
        else
            std::this_thread::yield();
    }
    EXPECT_GT(freeSeen, 10) << "the guard lock is held through the wait";
}

TEST_F(NodeGuardTest, DyingInterfaceStopsItsWorker)
{
    auto device = connect(3);
    ASSERT_NE(device, nullptr);
    // A pointer of the test's own, so that the protocol can be examined after the interface is
    // gone.
    auto fake = bus->fake;
    std::atomic<bool> reading{false}, destroyed{false};
    // The worker sits in a guard read while the interface dies; it gets out
    // when the interface is gone, or after a bounded wait.
    fake->hold = [&](const char* what) {
        if (std::string(what) != "read") return;
        reading = true;
        // The bound is essential: the interface's end waits for the worker, and destroyed is set
        // only after that end. Without the 300 ms the two would wait for each other forever.
        waitUntil([&] { return destroyed.load(); }, 300ms);
    };
    ASSERT_EQ(bus->enableNodeGuard(device.get(), 1), S_OK);
    ASSERT_TRUE(waitUntil([&] { return reading.load(); }));
    bus.reset();
    destroyed = true;
    EXPECT_EQ(fake->inside.load(), 0) << "the worker outlived its interface";
    // The function refers to locals of this test, so it is removed before they go.
    fake->hold = nullptr;
}

TEST_F(NodeGuardTest, DeviceListIsSharedWithTheGuard)
{
    std::vector<std::unique_ptr<FieldbusDevice>> devices;
    // Addresses 3 to 8 make six devices, the number of time-outs awaited at the end.
    for (int32_t address = 3; address < 9; ++address) {
        devices.push_back(connect(address));
        ASSERT_NE(devices.back(), nullptr);
        ASSERT_EQ(bus->enableNodeGuard(devices.back().get(), 1), S_OK);
    }
    for (int32_t address = 3; address < 9; ++address) bus->fake->silence(address);
    // The client reads the list while the guard takes the devices off it.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (bus->getNumberOfFieldbusDevices() > 0 && std::chrono::steady_clock::now() < end) {
        // The results are ignored: the device may leave the list between two calls, and the point
        // is that reading and removing can overlap.
        bus->findFieldbusDeviceUniqueId(5);
        bus->getFieldbusDevice(0);
    }
    EXPECT_EQ(bus->getNumberOfFieldbusDevices(), 0);
    ASSERT_TRUE(qoma::com::pumpUntil([&] { return events.ids.size() == 6; }, 5000ms));
}

TEST_F(NodeGuardTest, ScanObserversMayChangeWhileAScanReports)
{
    // The count is atomic because the scan thread raises it while the test's thread reads it.
    struct Counter : NetworkScanObserver {
        void networkScanStepped(int32_t, bool) override { ++steps; }
        void networkScanFinished() override {}
        std::atomic<int> steps{0};
    } observers[8];
    std::atomic<bool> done{false};
    // Plays the scan's part by calling the interface's report method in a tight loop, so that
    // reports overlap with the changes below.
    std::thread scan([&] {
        for (int id = 0; !done; ++id) bus->networkScanStepped(id, 0);
    });
    // 200 rounds over 8 observers add and remove each one 25 times.
    for (int round = 0; round < 200; ++round) {
        auto& observer = observers[round % 8];
        bus->addNetworkScanObserver(&observer);
        bus->removeNetworkScanObserver(&observer);
    }
    // Stays registered this time, to show that reports still arrive after all the changes.
    bus->addNetworkScanObserver(&observers[0]);
    qoma::com::pumpUntil([&] { return observers[0].steps.load() > 0; }, 5000ms);
    done = true;
    // The thread uses observers and done by reference, so it has to end before they leave scope.
    scan.join();
    bus->removeNetworkScanObserver(&observers[0]);
    EXPECT_GT(observers[0].steps.load(), 0);
}

} // namespace
} // namespace modeltest
