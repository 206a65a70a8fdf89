// The device: its access rules, derived identification, node-guard timing,
// upload steps and the flashing hand-over, over the fake protocol.
#include "ModelTestSupport.h"
#include "fixtures/RowNames.h"
#include "model/ModelCodes.h"

#include "com/Apartment.h"

#include <chrono>
#include <thread>

namespace modeltest {
namespace {

using namespace std::chrono_literals;
using qoma::test::PrintTo;

// Runs a real FieldbusDevice on top of a FakeProtocol whose objects, failures and call counts each
// test sets or reads directly. Simple tests call the device and compare its answer with what the
// fake holds; the concurrency and upload tests instead hook into a protocol call to hold or steer
// it while a second thread or the upload worker is active.
class DeviceTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        device.setFieldbusProtocol(protocol);
        device.setUniqueId(5);
    }
    // Declared before the device so that it is destroyed after it: members go in reverse order,
    // and the device joins a running upload as it dies.
    std::shared_ptr<FakeProtocol> protocol = std::make_shared<FakeProtocol>();
    FieldbusDevice device;
};

TEST_F(DeviceTest, FailedAccessLosesTheDeviceForGood)
{
    protocol->setObject(40, 1, 7);
    int32_t value = 0;
    ASSERT_EQ(device.getParameter(4, 40, 1, &value), 1);
    EXPECT_EQ(value, 7);
    protocol->setFailing(true);
    EXPECT_EQ(device.getParameter(4, 40, 1, &value), 0);
    EXPECT_EQ(device.getLastErrorCode(), 0xFFFF);
    protocol->setFailing(false);
    // Counted once the fake works again, so the refusals that follow can only come from the
    // device's own lost state. Reads and writes are summed because one refused call of each kind
    // comes next.
    const int before = protocol->reads + protocol->writes;
    EXPECT_EQ(device.getParameter(4, 40, 1, &value), 0);
    EXPECT_EQ(device.setParameter(4, 40, 1, 9), 0);
    EXPECT_EQ(protocol->reads + protocol->writes, before) << "a lost device reached the bus";
    EXPECT_EQ(device.getLastErrorCode(), 0xFFFF) << "the error of the access that lost the device stays";
    EXPECT_EQ(device.isAlive(), 0);
}

TEST_F(DeviceTest, IgnoredErrorsKeepTheDeviceUsable)
{
    // Has to be set before the failure, since a device that is already lost stays lost.
    device.setIgnoreErrors(1);
    protocol->setFailing(true);
    int32_t value = 0;
    EXPECT_EQ(device.getParameter(4, 40, 1, &value), 0);
    protocol->setFailing(false);
    EXPECT_EQ(device.setParameter(4, 40, 1, 3), 1);
    EXPECT_EQ(protocol->object(40, 1), 3);
}

struct DateRow {
    const char* name;
    int32_t value;
    bool readable;
    const char* text;
};

class DeviceDate : public DeviceTest, public ::testing::WithParamInterface<DateRow> {};

TEST_P(DeviceDate, IsEightHexadecimalDigits)
{
    protocol->setObject(1, 3, GetParam().value);
    protocol->setFailing(!GetParam().readable);
    EXPECT_EQ(device.getDeviceDate().toUtf8(), GetParam().text);
}

// 1 shows the padding with zeros, and -1, with all 32 bits set, gives eight f digits. The
// unreadable row also stores 1, so its empty text comes from the failed read and not from the
// value.
INSTANTIATE_TEST_SUITE_P(Values, DeviceDate,
                         ::testing::Values(DateRow{"One", 1, true, "00000001"},
                                           DateRow{"AllBits", -1, true, "ffffffff"},
                                           DateRow{"Unreadable", 1, false, ""}),
                         qoma::test::RowName());

struct FamilyRow {
    const char* name;
    const char* product;
    const char* family;
};

class FamilyCode : public DeviceTest, public ::testing::WithParamInterface<FamilyRow> {};

// The cut comes before the blanks are dropped: "AB 12 CDEF" is cut to "AB 12 C" and then becomes
// "AB12C". Dropping the blanks first would give "AB12CDE". A product code shorter than seven
// characters, even an empty one, is accepted.
TEST_P(FamilyCode, IsTheFirstSevenCharactersWithoutBlanks)
{
    protocol->productCode = WString(GetParam().product);
    ASSERT_EQ(device.readIdentification(), 1);
    EXPECT_EQ(device.getFamilyCode().toUtf8(), GetParam().family);
}

INSTANTIATE_TEST_SUITE_P(Codes, FamilyCode,
                         ::testing::Values(FamilyRow{"WithBlanks", "AB 12 CDEF", "AB12C"},
                                           FamilyRow{"Long", "ABCDEFGHIJ", "ABCDEFG"}, FamilyRow{"Empty", "", ""}),
                         qoma::test::RowName());

// The second call returns 0 although 12 was read just before, so the value is fetched on each call
// and not remembered.
TEST_F(DeviceTest, FlashCompatibilityOfAnUnreadableObjectIsZeroAndLosesTheDevice)
{
    protocol->setObject(1, 7, 12);
    EXPECT_EQ(device.getFlashCompatibilityValue(), 12);
    protocol->setFailing(true);
    EXPECT_EQ(device.getFlashCompatibilityValue(), 0);
    EXPECT_EQ(device.isAlive(), 0);
}

// The spacing is half the interval in whole milliseconds, so the odd 3001 gives 1500, while the
// drive receives the full 3001.
TEST_F(DeviceTest, NodeGuardIntervalGoesToTheDriveAndSpacesTheTelegrams)
{
    EXPECT_EQ(device.setNodeGuardInterval(3001), 1);
    EXPECT_EQ(protocol->object(22, 6), 3001);
    EXPECT_EQ(device.getNodeGuardSpacing(), std::chrono::milliseconds(1500));
    // Taken before the read, so the lower bound on the next telegram holds however long the read
    // takes.
    const auto before = FieldbusDevice::Clock::now();
    int32_t value = 0;
    ASSERT_EQ(device.getParameter(2, 40, 1, &value), 1);
    const auto next = device.getNodeGuardNextTelegram();
    EXPECT_GE(next, before + 1500ms);
    protocol->setFailing(true);
    // Without this the failed read would also lose the device; here only its effect on the
    // telegram time is wanted.
    device.setIgnoreErrors(1);
    device.getParameter(2, 40, 1, &value);
    EXPECT_EQ(device.getNodeGuardNextTelegram(), next) << "a failed read moved the next telegram";
}

// Lets thread A sit inside one protocol call while thread B tries another
// on the same device; B must not get in while A is inside.
void expectNoOverlap(FakeProtocol& protocol, const char* heldCall, const std::function<void()>& callA,
                     const std::function<void()>& callB)
{
    // Set by B and awaited by A inside the hook, so A does not leave its call before B has started
    // trying.
    std::atomic<bool> bTrying{false};
    protocol.hold = [&](const char* what) {
        // Other calls pass straight through, so B's own call is not held. The text is compared by
        // content, not by pointer.
        if (std::string(what) != heldCall) return;
        // With a working lock B cannot enter, so the second wait runs its full 300 ms and A then
        // leaves. Without one, the inside count reaches 2 and the wait ends early.
        waitUntil([&] { return bTrying.load(); });
        // Bounded: B gets its chance to enter while A is inside.
        waitUntil([&] { return protocol.inside.load() > 1; }, 300ms);
    };
    std::thread a(callA);
    // B starts only once A is inside; otherwise B could take the device first and the test would
    // prove nothing.
    waitUntil([&] { return protocol.inside.load() > 0; });
    std::thread b([&] {
        // Must precede the call: set afterwards, A would wait for B while B waits for A to release
        // the device.
        bTrying = true;
        callB();
    });
    a.join();
    b.join();
    // The hook refers to locals of this function, so it is removed before they go, and only after
    // both threads have ended.
    protocol.hold = nullptr;
    EXPECT_EQ(protocol.overlaps.load(), 0) << "two protocol calls of one device ran at once";
}

TEST_F(DeviceTest, NodeGuardIntervalWriteWaitsForTheDeviceLock)
{
    int32_t value = 0;
    expectNoOverlap(
        *protocol, "read", [&] { device.getParameter(2, 40, 1, &value); }, [&] { device.setNodeGuardInterval(2000); });
}

TEST_F(DeviceTest, UploadPacketsWaitForTheDeviceLock)
{
    device.setIgnoreErrors(1);
    int32_t value = 0;
    expectNoOverlap(
        *protocol, "getUpload", [&] { device.getUpload(FieldbusDevice::kUploadSession, 1); },
        [&] { device.getParameter(2, 40, 1, &value); });
}

// The COM window of the device in this test, counting what arrives.
struct UploadEvents {
    // The handler keeps a pointer to this object, so it must stay where it was built. A
    // next-packet message carries the packet number in its last argument; the finishing message
    // carries the session in the second and the result code in the last.
    UploadEvents()
        : window([this](UINT message, WPARAM w, LPARAM l) {
              if (message == ModelMessage::kNextPacket) packets.push_back(static_cast<int>(l));
              if (message == ModelMessage::kUploadFinished) {
                  finishedSession = static_cast<int>(w);
                  result = static_cast<int32_t>(l);
                  ++finished;
              }
          })
    {}
    bool waitFinished()
    {
        // Pumps instead of sleeping, because the handler runs only when this thread dispatches its
        // messages.
        return qoma::com::pumpUntil([this] { return finished > 0; }, 5000ms);
    }
    qoma::com::MessageWindow window;
    std::vector<int> packets;
    int finished = 0;
    int finishedSession = 0;
    // Starts at -1 so that a success, 0, cannot be confused with a result that never arrived.
    int32_t result = -1;
};

// An upload with far more packets than a test waits for. Should it still be
// fetching kRunaway packets on, its stop went unheeded: it then ends itself,
// so that such a fault fails the test in seconds instead of running for
// minutes (joining the worker waits for the upload's end).
struct EndlessUpload {
    static constexpr int32_t kPackets = 1000000;
    static constexpr int32_t kRunaway = 20000;

    // The gate's counts live as long as the gate: a test that fails early
    // leaves the worker running past it.
    struct Counts {
        std::atomic<int32_t> fetched{0};
        std::atomic<bool> ranOn{false};
    };

    explicit EndlessUpload(FakeProtocol& protocol)
    {
        protocol.uploadPackets = kPackets;
        // The gate holds its own share of the counts, so they survive this object. The fake is
        // held by reference, which is sound because the gate is stored in that same fake.
        protocol.uploadGate = [counts = counts, &protocol](int32_t packet) {
            // Holds the number of the latest packet, not a running total.
            counts->fetched = packet;
            if (packet < kRunaway) return;
            counts->ranOn = true;
            protocol.uploadPackets = packet; // this packet is the last
        };
    }
    bool underway() const
    {
        // Past packet 2 the worker is in the middle of its loop, so a stop or destruction meets a
        // transfer that is really running.
        return waitUntil([this] { return counts->fetched.load() > 2; });
    }
    bool ranOn() const { return counts->ranOn; }

    std::shared_ptr<Counts> counts = std::make_shared<Counts>();
};

// Posts are expected for packets 2 and 3 only; the first packet is not announced.
TEST_F(DeviceTest, UploadPostsEachNextPacketThenTheResult)
{
    UploadEvents events;
    device.setComWindow(events.window.handle());
    EXPECT_EQ(device.stopUpload(), 0) << "no upload was started";
    ASSERT_EQ(device.startUpload(), 1);
    ASSERT_TRUE(events.waitFinished());
    EXPECT_EQ(events.packets, (std::vector<int>{2, 3}));
    EXPECT_EQ(events.finishedSession, 256);
    EXPECT_EQ(events.result, 0);
    EXPECT_EQ(device.getUploadBuffer().toUtf8(), "ABABAB");
}

TEST_F(DeviceTest, UploadThatCannotStartEndsWithItsCode)
{
    UploadEvents events;
    device.setComWindow(events.window.handle());
    protocol->uploadStarts = false;
    // The start still reports 1: the failure shows up on the worker and reaches the client only
    // through the finishing message.
    ASSERT_EQ(device.startUpload(), 1);
    ASSERT_TRUE(events.waitFinished());
    EXPECT_EQ(events.result, ModelError::kUploadInitFailed);
    EXPECT_TRUE(events.packets.empty());
}

TEST_F(DeviceTest, StoppedUploadEndsWithTheStopCode)
{
    UploadEvents events;
    device.setComWindow(events.window.handle());
    EndlessUpload upload(*protocol);
    ASSERT_EQ(device.startUpload(), 1);
    ASSERT_TRUE(upload.underway());
    EXPECT_EQ(device.startUpload(), 1) << "a running upload goes on";
    EXPECT_EQ(device.stopUpload(), 1);
    EXPECT_FALSE(upload.ranOn()) << "the upload ran on after its stop";
    ASSERT_TRUE(events.waitFinished());
    // One finishing message for two start calls shows that the second start launched no other
    // upload.
    EXPECT_EQ(events.finished, 1);
    EXPECT_EQ(events.result, ModelError::kUploadStopped);
}

TEST_F(DeviceTest, DyingDeviceJoinsItsUpload)
{
    auto doomed = std::make_unique<FieldbusDevice>();
    doomed->setFieldbusProtocol(protocol);
    EndlessUpload upload(*protocol);
    ASSERT_EQ(doomed->startUpload(), 1);
    ASSERT_TRUE(upload.underway());
    // The fixture still shares the protocol, so the fake can be examined after the device is gone.
    doomed.reset(); // the worker must be gone before the device is
    EXPECT_FALSE(upload.ranOn()) << "the dying device did not stop its upload";
    // Sampled after the destruction; a worker still fetching would raise the count or be found
    // inside a call.
    const int after = protocol->entries;
    EXPECT_EQ(protocol->inside.load(), 0);
    EXPECT_EQ(protocol->entries.load(), after) << "the upload ran on after its device died";
}

TEST_F(DeviceTest, FlashingIsReportedAsNotAvailable)
{
    EXPECT_EQ(device.startFlash({}), E_NOTIMPL);
    EXPECT_EQ(device.getLastErrorString().toUtf8(), FlashNotAvailable::kText);
    EXPECT_EQ(device.cancelFlash(), E_NOTIMPL);
}

// The hand-over is set on the class, not on one device, so it would stay in force for later tests.
// The checks before its removal are EXPECTs, which do not leave the test early, so the removal is
// reached even when one fails.
TEST_F(DeviceTest, FlashingGoesToAnInstalledHandOver)
{
    struct Recorder : FlashHandOver {
        HRESULT startFlash(FieldbusDevice& d, const FlashImages&, WString&) override
        {
            device = &d;
            return S_OK;
        }
        HRESULT cancelFlash(FieldbusDevice&) override { return S_OK; }
        FieldbusDevice* device = nullptr;
    };
    auto recorder = std::make_shared<Recorder>();
    FieldbusDevice::setFlashHandOver(recorder);
    EXPECT_EQ(device.startFlash({}), S_OK);
    EXPECT_EQ(recorder->device, &device);
    FieldbusDevice::setFlashHandOver(nullptr);
    EXPECT_EQ(device.startFlash({}), E_NOTIMPL);
}

} // namespace
} // namespace modeltest
