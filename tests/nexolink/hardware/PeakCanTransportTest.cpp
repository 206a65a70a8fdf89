// The PEAK transport over the stand-in CAN API 2 library and the simulated
// drive: hardware listing, registration calls and their failures, the bit
// rate, exchanges with the drive, stale and foreign frames, lengths beyond a
// CAN frame, and a missing library or entry point.
#include "CanStandInHooks.h"
#include "LibrarySearch.h"
#include "TransportTestSupport.h"
#include "fixtures/TempFolder.h"
#include "hardware/can/HardwareInterfacePeakCan.h"
#include "qoma/simvendor/StandInHooks.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <thread>

using namespace Nexolink;
using corvane::WString;
using transporttest::hasLine;
using Bytes = std::vector<uint8_t>;

namespace {

using transporttest::kAnswerWait;
// Drive node 127: requests on 0x67F, answers from 0x5FF.
const Bytes kRead1Point1{0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0};

using transporttest::CanApi2Hooks;

class PeakCanTransportTest : public transporttest::CanTransportFixture<HardwareInterfacePeakCan, CanApi2Hooks> {
protected:
    void inject(uint32_t id, uint8_t length, Bytes data) { CanApi2Hooks::inject(hooks, id, length, data); }
};

TEST_F(PeakCanTransportTest, ListsEveryHardwareByNameAndHandle)
{
    hooks.get<QomaSimCanApi2SetHardwareFn>("qomasim_canapi2_set_hardware")("1=PCAN-USB,3=PCAN-PCI");
    std::vector<std::shared_ptr<HardwareInterface>> list;
    EXPECT_EQ(prototype.getAvailableInterfaces(list), 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->getName().toUtf8(), "PCAN-USB 1");
    EXPECT_EQ(list[0]->getUniqueId(), 1);
    EXPECT_EQ(list[1]->getNameToOpen().toUtf8(), "PCAN-PCI 3");
    EXPECT_EQ(list[1]->getUniqueId(), 3);
    EXPECT_TRUE(hasLine(callLog(), "CAN_GetHwParam(16,3,256)")) << "handles 1 to 16 are asked";

    hooks.get<QomaSimCanApi2SetHardwareFn>("qomasim_canapi2_set_hardware")("");
    list.clear();
    EXPECT_EQ(prototype.getAvailableInterfaces(list), 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(PeakCanTransportTest, OpenRegistersNetClientAndReceptionAndCloseReleasesThem)
{
    auto can = adapter(125);
    callLog();
    ASSERT_EQ(can->openInterface(), 1);
    const std::string opened = callLog();
    for (const char* line :
         {"CAN_RegisterNet(1,Nexolink_Network,1,0x031C)", "CAN_RegisterClient(Nexolink_Client,0)",
          "CAN_ConnectToNet(1,Nexolink_Network)", "CAN_RegisterMsg(1,1,0x000,0,0x7FF,0)", "CAN_SetClientParam(1,26)"})
        EXPECT_TRUE(hasLine(opened, line)) << line << "\n" << opened;
    EXPECT_EQ(can->closeInterface(), 1);
    const std::string closed = callLog();
    for (const char* line : {"CAN_DisconnectFromNet(1,1)", "CAN_RemoveClient(1)", "CAN_RemoveNet(1)"})
        EXPECT_TRUE(hasLine(closed, line)) << line << "\n" << closed;
    EXPECT_EQ(can->closeInterface(), 1);
    EXPECT_EQ(callLog(), "") << "nothing left to release";
}

TEST_F(PeakCanTransportTest, BitRatesOutsideTheTimingTableAreRefusedBeforeAnyCall)
{
    for (const int32_t kbit : {800, 0, -125, 125 + 65536}) {
        auto can = adapter(kbit);
        callLog();
        EXPECT_EQ(can->openInterface(), 0) << kbit;
        EXPECT_EQ(callLog(), "") << kbit;
    }
}

TEST_F(PeakCanTransportTest, NetsOfOtherProgramsAreSkippedAndAllTakenFailsTheOpen)
{
    const auto registerNet = hooks.get<CanApi2RegisterNetFn>("CAN_RegisterNet");
    ASSERT_EQ(registerNet(1, "Other1", 1, 0x031C), CANAPI2_OK);
    ASSERT_EQ(registerNet(2, "Other2", 1, 0x031C), CANAPI2_OK);
    auto can = adapter(125);
    ASSERT_EQ(can->openInterface(), 1);
    EXPECT_EQ(can->getNetHandle(), 3);
    can->closeInterface();
    for (CanApi2Handle net = 3; net <= CANAPI2_MAX_NETS; ++net)
        ASSERT_EQ(registerNet(net, ("Other" + std::to_string(net)).c_str(), 1, 0x031C), CANAPI2_OK);
    callLog();
    EXPECT_EQ(can->openInterface(), 0);
    EXPECT_FALSE(callLog().find("CAN_RegisterNet") != std::string::npos);
}

TEST_F(PeakCanTransportTest, AFailingRegistrationFailsTheOpenAndCloseReleasesWhatWasRegistered)
{
    for (const char* failing : {"CAN_RegisterClient", "CAN_ConnectToNet", "CAN_RegisterMsg", "CAN_SetClientParam"}) {
        auto can = adapter(125);
        fail(failing, CANAPI2_ERR_NO_RESOURCE);
        EXPECT_EQ(can->openInterface(), 0) << failing;
        callLog();
        EXPECT_EQ(can->closeInterface(), 1) << failing;
        EXPECT_TRUE(hasLine(callLog(), "CAN_RemoveNet(1)")) << failing;
        // Nothing stays registered: the next open takes net 1 again.
        ASSERT_EQ(can->openInterface(), 1) << failing;
        EXPECT_EQ(can->getNetHandle(), 1);
        can->closeInterface();
    }
    auto can = adapter(125);
    fail("CAN_RemoveNet", CANAPI2_ERR_ILLEGAL_HANDLE);
    ASSERT_EQ(can->openInterface(), 1);
    EXPECT_EQ(can->closeInterface(), 0);
}

TEST_F(PeakCanTransportTest, ExchangeWithTheDrive)
{
    auto can = adapter(125);
    ASSERT_EQ(can->openInterface(), 1);
    GenericParameters answer;
    ASSERT_EQ(can->sendMessage(request(0x67F, kRead1Point1, 0x5FF), answer), 1);
    EXPECT_EQ(answer.getData(), (Bytes{0x43, 0x01, 0x30, 0x01, 0x01, 0x53, 0, 0}));
    EXPECT_TRUE(hasLine(callLog(), "CAN_Write(1,1,0x67F,0,8,40 01 30 01 00 00 00 00)"));

    // Nobody answers on node 5.
    can->setAnswerTimeout(HardwareInterfacePeakCan::kAnswerTimeout);
    GenericParameters none;
    EXPECT_EQ(can->sendMessage(request(0x605, kRead1Point1, 0x585), none), 0);
    EXPECT_TRUE(none.getData().empty());
    callLog();
    // A frame longer than a CAN frame is not sent.
    EXPECT_EQ(can->sendMessage(request(0x67F, Bytes(9, 0)), none), 0);
    EXPECT_EQ(callLog().find("CAN_Write"), std::string::npos);
    EXPECT_EQ(can->sendMessage(request(0x67F, kRead1Point1), none), 1) << "still usable";
}

TEST_F(PeakCanTransportTest, StaleFramesAreDrainedAndForeignFramesPassedOver)
{
    auto can = adapter(125);
    ASSERT_EQ(can->openInterface(), 1);
    // Left over from an exchange that gave up: same identifier, other object.
    inject(0x5FF, 8, {0x43, 0x02, 0x30, 0x01, 0xEF, 0xBE, 0xAD, 0xDE});
    inject(0x701, 1, {0x05});
    GenericParameters answer;
    ASSERT_EQ(can->sendMessage(request(0x67F, kRead1Point1, 0x5FF), answer), 1);
    EXPECT_EQ(answer.getData(), (Bytes{0x43, 0x01, 0x30, 0x01, 0x01, 0x53, 0, 0}));

    // The drive sends a heartbeat of another node just before its answer.
    qoma::sim::FaultSwitches faults;
    faults.wrongAddress = true;
    bus.drive.setFaults(faults);
    GenericParameters filtered;
    ASSERT_EQ(can->sendMessage(request(0x67F, kRead1Point1, 0x5FF), filtered), 1);
    EXPECT_EQ(filtered.getData(), (Bytes{0x43, 0x01, 0x30, 0x01, 0x01, 0x53, 0, 0}));
    // Without an answer identifier the first frame is taken, as it comes.
    GenericParameters first;
    ASSERT_EQ(can->sendMessage(request(0x67F, kRead1Point1), first), 1);
    EXPECT_EQ(first.getData(), (Bytes{0x05}));
}

TEST_F(PeakCanTransportTest, LengthFieldsBeyondEightBytesAreClamped)
{
    auto can = adapter(125);
    ASSERT_EQ(can->openInterface(), 1);
    for (const uint8_t length : {uint8_t{12}, uint8_t{255}, uint8_t{5}}) {
        // Injected once the drive has the request, so it is no stale frame;
        // the drive's own answer is passed over by its identifier.
        bus.drive.clearAccessLog();
        std::thread injector([&] {
            bus.drive.waitForLog([](const auto& log) { return !log.empty(); }, kAnswerWait);
            inject(0x123, length, {1, 2, 3, 4, 5, 6, 7, 8});
        });
        GenericParameters answer;
        const int32_t result = can->sendMessage(request(0x67F, kRead1Point1, 0x123), answer);
        injector.join();
        ASSERT_EQ(result, 1);
        const Bytes sent{1, 2, 3, 4, 5, 6, 7, 8};
        EXPECT_EQ(answer.getData(), Bytes(sent.begin(), sent.begin() + std::min<int>(length, 8))) << int(length);
    }
}

// Not in the fixture: a library this process has loaded already is found
// again by its name, present in a folder or not.
TEST(PeakCanLibrary, MissingLibraryOrEntryPointFailsConstruction)
{
    if (::dlopen("libCanApi2.so", RTLD_NOW | RTLD_NOLOAD)) GTEST_SKIP() << "loaded by an earlier test of this process";
    // Each case in a folder of its own: a library once loaded from a folder
    // (or, for that folder, by the default search) stays that folder's.
    qoma::testing::TempFolder empty{"qoma-peak"};
    setModuleDirectoryOverride(WString(empty.path().string() + "/"));
    // Not in the component's folder: the system's default search decides
    // (in a build whose test programs run with the build's bin folder on
    // their search path it finds the stand-in there).
    if (transporttest::defaultSearchFinds("libCanApi2.so"))
        EXPECT_NO_THROW(HardwareInterfacePeakCan());
    else
        EXPECT_THROW(HardwareInterfacePeakCan(), std::exception);
    // Another library under the name in the component's folder is taken
    // first, although the default search would find the real one: its
    // entry points are not there.
    qoma::testing::TempFolder other{"qoma-peak"};
    std::filesystem::create_symlink(std::string(QOMA_PROGRAM_DIR) + "/libvcinpl.so", other.path() / "libCanApi2.so");
    setModuleDirectoryOverride(WString(other.path().string() + "/"));
    EXPECT_THROW(HardwareInterfacePeakCan(), std::exception);
    setModuleDirectoryOverride(WString(QOMA_PROGRAM_DIR "/"));
    EXPECT_NO_THROW(HardwareInterfacePeakCan());
}

} // namespace
