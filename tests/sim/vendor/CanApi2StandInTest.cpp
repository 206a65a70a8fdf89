#include "StandInLibrary.h"
#include "qoma/simvendor/StandInHooks.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

using namespace qoma;

// Long enough for a loaded machine; only a missing answer waits it out.
constexpr int kAnswerWaitMs = 2000;
// Spent in full by a passing test that expects silence, so it is kept much shorter than the wait
// for an answer.
constexpr int kNoAnswerWaitMs = 200;
using Data = std::array<std::uint8_t, 8>;

// Holds the drive, the library and its function pointers for one test. Members are initialised in
// the order they are declared, so lib_ has to stand before the pointers that are fetched from it.
class CanApi2StandInTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lib_.loaded());
        lib_.get<QomaSimCanApi2ResetFn>("qomasim_canapi2_reset")();
        // Non-blocking, so a read of the event with nothing signalled returns at once instead of
        // hanging the test.
        event_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        ASSERT_GE(event_, 0);
    }
    void TearDown() override
    {
        // Reset comes before the close, while the descriptor the library was given as its receive
        // event is still open.
        lib_.get<QomaSimCanApi2ResetFn>("qomasim_canapi2_reset")();
        ::close(event_);
    }

    // The registration a transport makes: net, client, connection, all
    // standard identifiers, receive event.
    void open(CanApi2Handle net, std::uint16_t busTiming)
    {
        // Kept for write(), which sends on this net, and for receive(), which checks that a frame
        // came from it.
        net_ = net;
        ASSERT_EQ(registerNet_(net, "Nexolink_Network", 1, busTiming), CANAPI2_OK);
        ASSERT_EQ(registerClient_("Nexolink_Client", 0, &client_), CANAPI2_OK);
        CanApi2Handle connected = 0;
        // The connection is made by the net's name, so the net must be registered first; the
        // handle that comes back must be the one it was registered under.
        ASSERT_EQ(connect_(client_, "Nexolink_Network", &connected), CANAPI2_OK);
        EXPECT_EQ(connected, net);
        // The two messages are the ends of the identifier range to receive: 0 to 0x7FF covers the
        // 2048 standard 11-bit identifiers.
        const CanApi2Msg first{0, CANAPI2_MSGTYPE_STANDARD, 0, {}};
        const CanApi2Msg last{0x7FF, CANAPI2_MSGTYPE_STANDARD, 0, {}};
        ASSERT_EQ(registerMsg_(client_, net, &first, &last), CANAPI2_OK);
        // The event travels as a plain 32-bit value holding the descriptor; the fixture still owns
        // and closes it.
        ASSERT_EQ(setClientParam_(client_, CANAPI2_PARAM_RECEIVE_EVENT, static_cast<std::uint32_t>(event_)),
                  CANAPI2_OK);
    }

    CanApi2Status write(std::uint32_t id, Data data, std::uint8_t length = 8)
    {
        // The length goes into the record unchecked, so that a test can pass 9 and see it refused.
        // The copy below is 8 bytes whatever the length says.
        CanApi2Msg message{id, CANAPI2_MSGTYPE_STANDARD, length, {}};
        std::copy(data.begin(), data.end(), message.data);
        CanApi2Time now{};
        getSystemTime_(&now);
        return write_(client_, net_, &message, &now);
    }

    // Takes one frame, waiting for the receive event while the queue is
    // empty. The event is signalled once for frames that come together and
    // may still be set from a frame already taken, so an event with an
    // empty queue waits on until the bound.
    std::optional<CanApi2Msg> receive(int waitMs = kAnswerWaitMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            CanApi2Msg message{};
            CanApi2Handle net = 0;
            CanApi2Time time{};
            // The queue is tried before any wait, because a frame may be there with its event
            // already used up by an earlier call.
            if (read_(client_, &message, &net, &time) == CANAPI2_OK) {
                EXPECT_EQ(net, net_);
                return message;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                     std::chrono::steady_clock::now());
            pollfd fd{event_, POLLIN, 0};
            // Anything but one ready descriptor, a timeout or an error alike, ends the wait with
            // no frame.
            if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) != 1) return std::nullopt;
            std::uint64_t count = 0;
            // Reading sets the event's counter back to zero. The queue is looked at again after
            // this, so a frame that came in between is still found.
            [[maybe_unused]] auto n = ::read(event_, &count, sizeof count);
        }
    }

    static Data dataOf(const CanApi2Msg& m)
    {
        return {m.data[0], m.data[1], m.data[2], m.data[3], m.data[4], m.data[5], m.data[6], m.data[7]};
    }

    std::string callLog()
    {
        std::string log(4096, '\0');
        // The returned length is capped at 4095, one less than the buffer, so the resize can
        // shorten the string but not lengthen it.
        log.resize(std::min(lib_.get<QomaSimCanApi2CallLogFn>("qomasim_canapi2_call_log")(log.data(), log.size()),
                            log.size() - 1));
        return log;
    }

    // The drive is node 5 at 125 kbit/s. By the CANopen numbering its SDO requests go to 0x600 + 5
    // = 0x605 and its answers come from 0x580 + 5 = 0x585.
    test::SimulatedBus bus_{sim::VendorBusSettings{.socketPath = {}, .canNode = 5, .canKbit = 125}};
    test::StandInLibrary lib_{"libCanApi2.so"};
    CanApi2GetHwParamFn getHwParam_ = lib_.get<CanApi2GetHwParamFn>("CAN_GetHwParam");
    CanApi2GetNetParamFn getNetParam_ = lib_.get<CanApi2GetNetParamFn>("CAN_GetNetParam");
    CanApi2RegisterNetFn registerNet_ = lib_.get<CanApi2RegisterNetFn>("CAN_RegisterNet");
    CanApi2RemoveNetFn removeNet_ = lib_.get<CanApi2RemoveNetFn>("CAN_RemoveNet");
    CanApi2ConnectToNetFn connect_ = lib_.get<CanApi2ConnectToNetFn>("CAN_ConnectToNet");
    CanApi2DisconnectFromNetFn disconnect_ = lib_.get<CanApi2DisconnectFromNetFn>("CAN_DisconnectFromNet");
    CanApi2RegisterClientFn registerClient_ = lib_.get<CanApi2RegisterClientFn>("CAN_RegisterClient");
    CanApi2RemoveClientFn removeClient_ = lib_.get<CanApi2RemoveClientFn>("CAN_RemoveClient");
    CanApi2WriteFn write_ = lib_.get<CanApi2WriteFn>("CAN_Write");
    CanApi2ReadFn read_ = lib_.get<CanApi2ReadFn>("CAN_Read");
    CanApi2GetSystemTimeFn getSystemTime_ = lib_.get<CanApi2GetSystemTimeFn>("CAN_GetSystemTime");
    CanApi2SetClientParamFn setClientParam_ = lib_.get<CanApi2SetClientParamFn>("CAN_SetClientParam");
    CanApi2RegisterMsgFn registerMsg_ = lib_.get<CanApi2RegisterMsgFn>("CAN_RegisterMsg");
    int event_ = -1;
    CanApi2Handle net_ = 0;
    CanApi2Handle client_ = 0;
};

TEST_F(CanApi2StandInTest, ListsTheHardwareItIsGiven)
{
    ASSERT_EQ(lib_.get<QomaSimCanApi2SetHardwareFn>("qomasim_canapi2_set_hardware")("1=PCAN-USB,3=PCAN-PCI"), 0);
    std::vector<std::string> found;
    // Handles are probed one by one, as the list may have gaps: 1 and 3 answer here and 2 is
    // passed over.
    for (CanApi2Handle hw = 1; hw <= CANAPI2_MAX_HARDWARE; ++hw) {
        char name[256] = {};
        if (getHwParam_(hw, CANAPI2_PARAM_NAME, name, sizeof name) == CANAPI2_OK)
            found.push_back(std::to_string(hw) + ":" + name);
    }
    EXPECT_EQ(found, (std::vector<std::string>{"1:PCAN-USB", "3:PCAN-PCI"}));
    // The name takes nine bytes with its terminator and four are offered; the call must fail
    // rather than cut it short.
    char tiny[4] = {};
    EXPECT_NE(getHwParam_(1, CANAPI2_PARAM_NAME, tiny, sizeof tiny), CANAPI2_OK) << "no room for the name";
}

TEST_F(CanApi2StandInTest, SdoRequestReachesTheDriveAndItsAnswerComesBack)
{
    open(1, 0x031C);
    // 0x40 asks to read. The index is sent low byte first, so 01 30 01 is index 0x3001, subindex
    // 1, which is the drive's object 1.1.
    ASSERT_EQ(write(0x605, {0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0}), CANAPI2_OK);
    const auto answer = receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->id, 0x585u);
    EXPECT_EQ(answer->len, 8u);
    // 0x43 marks an answer with four data bytes, again low byte first: 01 53 00 00 is 0x5301.
    EXPECT_EQ(dataOf(*answer), (Data{0x43, 0x01, 0x30, 0x01, 0x01, 0x53, 0x00, 0x00}));
    // 0x2B writes two bytes, here the value 3 to index 0x3001, subindex 0x0A. The drive confirms
    // with 0x60 and then holds 3 in object 1.10.
    ASSERT_EQ(write(0x605, {0x2B, 0x01, 0x30, 0x0A, 0x03, 0x00, 0, 0}), CANAPI2_OK);
    const auto written = receive();
    ASSERT_TRUE(written);
    EXPECT_EQ(dataOf(*written)[0], 0x60);
    EXPECT_EQ(bus_.drive.value(1, 10), 3u);
    const std::string log = callLog();
    EXPECT_NE(log.find("CAN_RegisterNet(1,Nexolink_Network,1,0x031C)\n"), std::string::npos) << log;
    // The log names client, net, identifier, type, length and data. The closing newline in the
    // searched text makes sure nothing follows the last byte.
    EXPECT_NE(log.find("CAN_Write(1,1,0x605,0,8,40 01 30 01 00 00 00 00)\n"), std::string::npos) << log;
}

TEST_F(CanApi2StandInTest, NetsTakenByOthersAndTheFirstFreeOne)
{
    ASSERT_EQ(registerNet_(1, "Other1", 1, 0x031C), CANAPI2_OK);
    ASSERT_EQ(registerNet_(2, "Other2", 1, 0x031C), CANAPI2_OK);
    char name[20] = {};
    EXPECT_EQ(getNetParam_(2, CANAPI2_PARAM_NAME, name, sizeof name), CANAPI2_OK);
    EXPECT_STREQ(name, "Other2");
    // A handle whose name cannot be read has no net on it, which is how a caller can find a free
    // one: 2 answers, 3 does not.
    EXPECT_NE(getNetParam_(3, CANAPI2_PARAM_NAME, name, sizeof name), CANAPI2_OK);
    // The handle and the name are each enough for a clash: here the name is new but handle 2 is
    // taken, and in the next call handle 3 is free but the name is not.
    EXPECT_EQ(registerNet_(2, "Again", 1, 0x031C), CANAPI2_ERR_IN_USE);
    EXPECT_EQ(registerNet_(3, "Other1", 1, 0x031C), CANAPI2_ERR_IN_USE) << "names are unique";
    EXPECT_EQ(registerNet_(4, "NoHardware", 9, 0x031C), CANAPI2_ERR_ILLEGAL_HANDLE);
    EXPECT_EQ(removeNet_(1), CANAPI2_OK);
    EXPECT_NE(removeNet_(1), CANAPI2_OK);
}

TEST_F(CanApi2StandInTest, NetHandlesRunFromOneToTheHighest)
{
    EXPECT_EQ(registerNet_(0, "Zero", 1, 0x031C), CANAPI2_ERR_ILLEGAL_HANDLE) << "0 is no net";
    EXPECT_EQ(registerNet_(CANAPI2_MAX_NETS + 1, "Beyond", 1, 0x031C), CANAPI2_ERR_ILLEGAL_HANDLE);
    // The upper bound itself is a valid handle, and it can be taken while the lower ones are still
    // free.
    EXPECT_EQ(registerNet_(CANAPI2_MAX_NETS, "Highest", 1, 0x031C), CANAPI2_OK);
    EXPECT_EQ(registerNet_(1, "Lowest", 1, 0x031C), CANAPI2_OK);
    char name[20] = {};
    EXPECT_NE(getNetParam_(0, CANAPI2_PARAM_NAME, name, sizeof name), CANAPI2_OK);
}

// The other direction: a frame on the bus at another bit rate than the
// client's net is noise to it. Frames arrive in order, so the one heard
// first shows whether the one before it was taken.
TEST_F(CanApi2StandInTest, FramesAtAnotherBitRateAreNotReceived)
{
    test::BusPeer peer;
    open(1, 0x011C); // 250 kbit/s
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(peer.sendCan(0x031C, 0x181)); // 125 kbit/s
    ASSERT_TRUE(peer.sendCan(0x011C, 0x182));
    // Had 0x181 been taken, it would come out here ahead of 0x182, so the test needs no timed wait
    // for silence.
    const auto heard = receive();
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->id, 0x182u) << "a frame at another bit rate was received";
}

TEST_F(CanApi2StandInTest, AnotherBitRateHearsNothing)
{
    open(1, 0x011C); // 250 kbit/s, the drive runs at 125
    // The write itself succeeds; that the drive runs at another rate shows in the missing answer
    // and in its empty access log.
    ASSERT_EQ(write(0x605, {0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0}), CANAPI2_OK);
    EXPECT_FALSE(receive(kNoAnswerWaitMs));
    EXPECT_TRUE(bus_.drive.accessLog().empty());
}

TEST_F(CanApi2StandInTest, InjectedFailuresFramesAndLengths)
{
    auto fail = lib_.get<QomaSimCanApi2FailFn>("qomasim_canapi2_fail");
    // The last argument is how many calls fail: 1 fails the next one, -1 goes on failing until it
    // is cleared, and 0 clears it.
    fail("CAN_RegisterNet", CANAPI2_ERR_NO_RESOURCE, 1);
    EXPECT_EQ(registerNet_(1, "Nexolink_Network", 1, 0x031C), CANAPI2_ERR_NO_RESOURCE);
    fail("CAN_RegisterClient", CANAPI2_ERR_NO_RESOURCE, -1);
    CanApi2Handle client = 0;
    EXPECT_EQ(registerClient_("A", 0, &client), CANAPI2_ERR_NO_RESOURCE);
    EXPECT_EQ(registerClient_("A", 0, &client), CANAPI2_ERR_NO_RESOURCE);
    fail("CAN_RegisterClient", 0, 0);

    // Net 1 can be registered now: the injected failure is used up and the refused call left no
    // net behind.
    open(1, 0x031C);
    fail("CAN_Write", CANAPI2_ERR_TRANSMIT, 1);
    EXPECT_EQ(write(0x605, {0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0}), CANAPI2_ERR_TRANSMIT);
    // A write that reports a failure must not have reached the drive as well.
    EXPECT_TRUE(bus_.drive.accessLog().empty());
    EXPECT_EQ(write(0x605, {}, 9), CANAPI2_ERR_ILLEGAL_PARAM) << "no more than 8 data bytes";

    // A frame whose length field says more than the record holds.
    const CanApi2Msg odd{0x123, CANAPI2_MSGTYPE_STANDARD, 12, {1, 2, 3, 4, 5, 6, 7, 8}};
    ASSERT_EQ(lib_.get<QomaSimCanApi2InjectFn>("qomasim_canapi2_inject")(&odd), 0);
    const auto injected = receive();
    ASSERT_TRUE(injected);
    EXPECT_EQ(injected->id, 0x123u);
    // The length comes through as 12 although the record holds 8 data bytes, so a reader has to
    // check it before copying.
    EXPECT_EQ(injected->len, 12u);
}

TEST_F(CanApi2StandInTest, ForeignAndLateFramesStayInTheQueue)
{
    open(1, 0x031C);
    sim::FaultSwitches faults;
    faults.wrongAddress = true;
    bus_.drive.setFaults(faults);
    ASSERT_EQ(write(0x605, {0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0}), CANAPI2_OK);
    const auto foreign = receive();
    ASSERT_TRUE(foreign);
    // Heartbeats use 0x700 plus the node number, so 0x706 is node 6, next to the drive's 5. It is
    // queued ahead of the real answer, which must still follow.
    EXPECT_EQ(foreign->id, 0x706u) << "heartbeat of the next node first";
    EXPECT_EQ(foreign->len, 1u);
    const auto answer = receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->id, 0x585u);

    // Clears wrongAddress too, so that no foreign frame comes before the late answer.
    faults = {};
    faults.lateAnswer = std::chrono::milliseconds(300);
    bus_.drive.setFaults(faults);
    // Taken before the request, so the wait below is for this answer and not for the one already
    // sent.
    const unsigned before = bus_.frontEnd.answersSent();
    ASSERT_EQ(write(0x605, {0x40, 0x01, 0x30, 0x02, 0, 0, 0, 0}), CANAPI2_OK);
    ASSERT_TRUE(bus_.frontEnd.waitForAnswers(before + 1, std::chrono::milliseconds(kAnswerWaitMs)));
    const auto late = receive();
    ASSERT_TRUE(late) << "the late answer waits for whoever reads next";
    // Byte 3 is the subindex: 2 belongs to this request, while the earlier one asked for 1.
    EXPECT_EQ(dataOf(*late)[3], 0x02);
}

TEST_F(CanApi2StandInTest, WithoutADriveFramesGoNowhere)
{
    ::unsetenv(sim::VendorBusFrontEnd::kSocketVariable);
    // Registering and writing still report success with no drive to reach; the lack of one shows
    // only as silence.
    open(1, 0x031C);
    EXPECT_EQ(write(0x605, {0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0}), CANAPI2_OK);
    EXPECT_FALSE(receive(kNoAnswerWaitMs));
}

TEST_F(CanApi2StandInTest, ReleasingInReverseOrder)
{
    open(1, 0x031C);
    // Undoes open() from its end: connection, then client, then net. Both handles are still
    // registered after this step, so the refused write below is due to the missing connection.
    EXPECT_EQ(disconnect_(client_, net_), CANAPI2_OK);
    EXPECT_NE(disconnect_(client_, net_), CANAPI2_OK);
    EXPECT_EQ(write(0x605, {}), CANAPI2_ERR_ILLEGAL_HANDLE) << "no longer connected";
    EXPECT_EQ(removeClient_(client_), CANAPI2_OK);
    EXPECT_EQ(removeNet_(net_), CANAPI2_OK);
    char name[20];
    EXPECT_NE(getNetParam_(1, CANAPI2_PARAM_NAME, name, sizeof name), CANAPI2_OK);
}

} // namespace
