#include "StandInLibrary.h"
#include "qoma/simvendor/StandInHooks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace qoma;

constexpr std::uint32_t kAnswerWaitMs = 2000;
// A test that expects silence waits this out in full, so it is much shorter than kAnswerWaitMs.
constexpr std::uint32_t kNoAnswerWaitMs = 200;
// More records than any test sets up: a walk that passes it never ends.
constexpr int kEnumerationBound = 64;

class VcinplStandInTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lib_.loaded());
        reset_();
    }
    void TearDown() override { reset_(); }

    // Returns the records read before the first negative result, and stores the result that ended
    // the walk in last. That is VCI_E_NO_MORE_ITEMS at a proper end, another error on a failure,
    // and not negative if the bound was reached.
    std::vector<VciDeviceInfo> enumerate(VciResult* last = nullptr)
    {
        std::vector<VciDeviceInfo> found;
        EXPECT_GE(get<VciInitializeFn>("vciInitialize")(), 0);
        VciHandle enumerator = 0;
        EXPECT_EQ(get<VciEnumDeviceOpenFn>("vciEnumDeviceOpen")(&enumerator), VCI_OK);
        VciResult r = VCI_OK;
        for (int i = 0; i < kEnumerationBound; ++i) {
            VciDeviceInfo info{};
            r = get<VciEnumDeviceNextFn>("vciEnumDeviceNext")(enumerator, &info);
            // Tested before the record is stored, so a failed call adds no empty device.
            if (r < 0) break;
            found.push_back(info);
        }
        if (last) *last = r;
        EXPECT_EQ(get<VciEnumDeviceCloseFn>("vciEnumDeviceClose")(enumerator), VCI_OK);
        return found;
    }

    // The transport's open sequence at a bus timing.
    void open(std::uint8_t btr0, std::uint8_t btr1, std::uint64_t id = 1)
    {
        // Each handle comes from an earlier step: the device opens the controller and the channel.
        // The controller gets its timing before it is started, and the channel its queues before
        // it is activated.
        const VciId vciId{id};
        ASSERT_EQ(get<VciDeviceOpenFn>("vciDeviceOpen")(&vciId, &device_), VCI_OK);
        ASSERT_EQ(get<CanControlOpenFn>("canControlOpen")(device_, 0, &controller_), VCI_OK);
        ASSERT_EQ(get<CanControlInitializeFn>("canControlInitialize")(controller_, VCI_CAN_OPMODE_STANDARD, btr0, btr1),
                  VCI_OK);
        ASSERT_EQ(get<CanControlStartFn>("canControlStart")(controller_, 1), VCI_OK);
        ASSERT_EQ(get<CanChannelOpenFn>("canChannelOpen")(device_, 0, 0, &channel_), VCI_OK);
        ASSERT_EQ(get<CanChannelInitializeFn>("canChannelInitialize")(channel_, 100, 1, 100, 1), VCI_OK);
        ASSERT_EQ(get<CanChannelActivateFn>("canChannelActivate")(channel_, 1), VCI_OK);
    }

    VciResult send(std::uint32_t id, std::initializer_list<std::uint8_t> data)
    {
        VciCanMessage message{};
        message.id = id;
        // The length is the true count, while the copy below stops at 8. With nine bytes the
        // record therefore says 9 without overrunning data, and the library can be seen to refuse
        // it.
        message.info = VCI_CAN_INFO_WITH_DLC(data.size());
        std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 8), message.data);
        return get<CanChannelSendMessageFn>("canChannelSendMessage")(channel_, 100, &message);
    }

    // Waits for a frame and then takes it off the queue. A time-out and an error both give
    // nullopt, so a test can't tell them apart here.
    std::optional<VciCanMessage> receive(std::uint32_t waitMs = kAnswerWaitMs)
    {
        if (get<CanChannelWaitRxEventFn>("canChannelWaitRxEvent")(channel_, waitMs) != VCI_OK) return std::nullopt;
        VciCanMessage message{};
        if (get<CanChannelPeekMessageFn>("canChannelPeekMessage")(channel_, &message) != VCI_OK) return std::nullopt;
        return message;
    }

    template <typename F>
    F get(const char* name)
    {
        return lib_.get<F>(name);
    }

    // Node 5 fixes the ids in the tests: requests go to 0x600 + 5 = 0x605 and answers come from
    // 0x580 + 5 = 0x585.
    test::SimulatedBus bus_{sim::VendorBusSettings{.socketPath = {}, .canNode = 5, .canKbit = 500}};
    test::StandInLibrary lib_{"libvcinpl.so"};
    QomaSimVcinplResetFn reset_ = lib_.get<QomaSimVcinplResetFn>("qomasim_vcinpl_reset");
    VciHandle device_ = 0, controller_ = 0, channel_ = 0;
};

TEST_F(VcinplStandInTest, EnumeratesTheDevicesItIsGiven)
{
    // Commas separate the devices and equals signs the id, hardware id and manufacturer. The
    // second entry shows that a manufacturer may contain a space.
    ASSERT_EQ(get<QomaSimVcinplSetDevicesFn>("qomasim_vcinpl_set_devices")("7=HW000042=Maker,9=HW000043=Other Maker"),
              0);
    VciResult last = 0;
    const auto devices = enumerate(&last);
    EXPECT_EQ(last, VCI_E_NO_MORE_ITEMS);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].vciId.value, 7u);
    EXPECT_STREQ(devices[0].uniqueHardwareId, "HW000042");
    EXPECT_STREQ(devices[0].manufacturer, "Maker");
    EXPECT_EQ(devices[1].vciId.value, 9u);
    EXPECT_STREQ(devices[1].manufacturer, "Other Maker");
    // An empty list means no devices, and the walk still ends with the normal end code.
    get<QomaSimVcinplSetDevicesFn>("qomasim_vcinpl_set_devices")("");
    EXPECT_TRUE(enumerate(&last).empty());
    EXPECT_EQ(last, VCI_E_NO_MORE_ITEMS);
}

TEST_F(VcinplStandInTest, FailingEnumerationNeverReportsItsEnd)
{
    get<QomaSimVcinplFailFn>("qomasim_vcinpl_fail")("vciEnumDeviceNext", VCI_E_UNEXPECTED, -1);
    VciResult last = 0;
    EXPECT_TRUE(enumerate(&last).empty());
    // The walk stopped at its first call with the injected code, not with VCI_E_NO_MORE_ITEMS. A
    // caller that waits only for the end code would go on.
    EXPECT_EQ(last, VCI_E_UNEXPECTED) << "only a bounded walk ends";
    // The last argument limits the failure to one call, so the second vciInitialize succeeds.
    get<QomaSimVcinplFailFn>("qomasim_vcinpl_fail")("vciInitialize", VCI_E_NOT_INITIALIZED, 1);
    EXPECT_EQ(get<VciInitializeFn>("vciInitialize")(), VCI_E_NOT_INITIALIZED);
    EXPECT_EQ(get<VciInitializeFn>("vciInitialize")(), VCI_OK);
}

TEST_F(VcinplStandInTest, SdoRequestReachesTheDriveAndItsAnswerComesBack)
{
    open(0x00, 0x1C); // 500 kbit/s
    // A CANopen SDO read: 0x40 asks for a value, followed by the index with its low byte first, 01
    // 30 for 0x3001, and the subindex 1.
    ASSERT_EQ(send(0x605, {0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0}), VCI_OK);
    const auto answer = receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->id, 0x585u);
    EXPECT_EQ(VCI_CAN_INFO_DLC(answer->info), 8u);
    // 0x43 marks an answer that holds four data bytes. They start at data[4], low byte first, so
    // 0x01, 0x53 is 0x5301.
    EXPECT_EQ(answer->data[0], 0x43);
    EXPECT_EQ(answer->data[4], 0x01);
    EXPECT_EQ(answer->data[5], 0x53);
    std::string log(4096, '\0');
    log.resize(get<QomaSimVcinplCallLogFn>("qomasim_vcinpl_call_log")(log.data(), log.size()));
    EXPECT_NE(log.find("canControlInitialize(" + std::to_string(controller_) + ",1,0x00,0x1C)"), std::string::npos)
        << log;
}

// The other direction: a frame on the bus at another bit rate than the
// controller's is noise to it. Frames arrive in order, so the one heard
// first shows whether the one before it was taken.
TEST_F(VcinplStandInTest, FramesAtAnotherBitRateAreNotReceived)
{
    // Created before open(), because the socket variable must name the peer when the library
    // connects.
    test::BusPeer peer;
    open(0x01, 0x1C); // 250 kbit/s
    // Has to succeed before the first sendCan, which fails without a connection.
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(peer.sendCan(0x031C, 0x181)); // 125 kbit/s
    // The high byte is btr0 and the low byte btr1, so 0x011C matches the timing given to open()
    // and 0x031C above does not.
    ASSERT_TRUE(peer.sendCan(0x011C, 0x182));
    const auto heard = receive();
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->id, 0x182u) << "a frame at another bit rate was received";
}

TEST_F(VcinplStandInTest, AnotherBitRateOrAStoppedControllerHearsNothing)
{
    open(0x03, 0x1C); // 125 kbit/s, the drive runs at 500
    // Success means only that the library took the frame, not that a node received it.
    ASSERT_EQ(send(0x605, {0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0}), VCI_OK);
    EXPECT_FALSE(receive(kNoAnswerWaitMs));
    ASSERT_EQ(get<CanControlStartFn>("canControlStart")(controller_, 0), VCI_OK);
    // Once the controller is stopped, the send itself is refused instead of vanishing on the bus.
    EXPECT_EQ(send(0x605, {0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0}), VCI_E_ACCESSDENIED);
    // Neither request reached the drive: the first was at the wrong rate and the second was never
    // sent.
    EXPECT_TRUE(bus_.drive.accessLog().empty());
}

TEST_F(VcinplStandInTest, InjectedFramesStaleFramesAndClosing)
{
    open(0x00, 0x1C);
    VciCanMessage odd{};
    odd.id = 0x181;
    odd.info = VCI_CAN_INFO_WITH_DLC(12); // more than the record holds
    // Two copies go in: the read without a buffer uses up one and receive() the other, so the
    // later peek finds the queue empty.
    ASSERT_EQ(get<QomaSimVcinplInjectFn>("qomasim_vcinpl_inject")(&odd), 0);
    ASSERT_EQ(get<QomaSimVcinplInjectFn>("qomasim_vcinpl_inject")(&odd), 0);
    // Reading with no buffer drops a waiting frame.
    EXPECT_EQ(get<CanChannelReadMessageFn>("canChannelReadMessage")(channel_, 100, nullptr), VCI_OK);
    const auto injected = receive();
    ASSERT_TRUE(injected);
    EXPECT_EQ(injected->id, 0x181u);
    // The length of 12 comes through unchanged, so a receiver has to limit it to the 8 data bytes
    // itself.
    EXPECT_EQ(VCI_CAN_INFO_DLC(injected->info), 12u);
    VciCanMessage none{};
    EXPECT_EQ(get<CanChannelPeekMessageFn>("canChannelPeekMessage")(channel_, &none), VCI_E_RXQUEUE_EMPTY);
    EXPECT_EQ(send(0x605, {1, 2, 3, 4, 5, 6, 7, 8, 9}), VCI_E_INVALIDARG) << "no more than 8 data bytes";

    get<QomaSimVcinplFailFn>("qomasim_vcinpl_fail")("canChannelSendMessage", VCI_E_TIMEOUT, 1);
    EXPECT_EQ(send(0x605, {0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0}), VCI_E_TIMEOUT);

    // Closes in the reverse order of open(): the channel, the controller, then the device they
    // were opened from.
    EXPECT_EQ(get<CanChannelActivateFn>("canChannelActivate")(channel_, 0), VCI_OK);
    EXPECT_EQ(get<CanChannelCloseFn>("canChannelClose")(channel_), VCI_OK);
    EXPECT_EQ(get<CanControlCloseFn>("canControlClose")(controller_), VCI_OK);
    EXPECT_EQ(get<VciDeviceCloseFn>("vciDeviceClose")(device_), VCI_OK);
    // The handle ended with the first close, so using it again must fail.
    EXPECT_NE(get<VciDeviceCloseFn>("vciDeviceClose")(device_), VCI_OK);
}

} // namespace
