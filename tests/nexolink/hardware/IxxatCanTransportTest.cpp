// The IXXAT transport and its device enumerator over the stand-in VCI
// library and the simulated drive: device listing and lookup, enumerations
// that fail or never end, the open sequence and bit timing, failing vendor
// calls, exchanges with the drive, stale and foreign frames, length fields,
// and a missing library.
#include "CanStandInHooks.h"
#include "LibrarySearch.h"
#include "TransportTestSupport.h"
#include "fixtures/TempFolder.h"
#include "hardware/can/HardwareInterfaceIxxatCan.h"
#include "can/IxxatDeviceEnumerator.h"
#include "qoma/simvendor/StandInHooks.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <thread>

using namespace Nexolink;
using corvane::WString;
using Bytes = std::vector<uint8_t>;

namespace {

using transporttest::kAnswerWait;
// An SDO read request: command byte, index 0x3001 with its low byte first, subindex 1, then four
// unused bytes.
const Bytes kRead1Point1{0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0};
// The answer repeats index and subindex, and the value follows with its low byte first: 01 53 00
// 00 is 0x5301.
const Bytes kAnswer1Point1{0x43, 0x01, 0x30, 0x01, 0x01, 0x53, 0, 0};

using transporttest::VcinplHooks;

class IxxatCanTransportTest : public transporttest::CanTransportFixture<HardwareInterfaceIxxatCan, VcinplHooks> {
protected:
    // Entries are separated by commas, each written as number=hardware id=maker. A failed ASSERT
    // here leaves only this helper, so the calling test goes on after it.
    void setDevices(const char* list)
    {
        ASSERT_EQ(hooks.get<QomaSimVcinplSetDevicesFn>("qomasim_vcinpl_set_devices")(list), 0);
    }
    void inject(uint32_t id, uint32_t length, Bytes data)
    {
        VcinplHooks::inject(hooks, id, static_cast<uint8_t>(length), data);
    }
};

TEST_F(IxxatCanTransportTest, ListsDevicesAndFindsThemByUniqueId)
{
    setDevices("7=HW000042=Maker,9=HW000043=Other Maker");
    std::vector<std::shared_ptr<HardwareInterface>> list;
    EXPECT_EQ(prototype.getAvailableInterfaces(list), 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->getName().toUtf8(), "Maker:HW000042");
    // The unique id comes from the digits of the hardware id (HW000042 gives 42), not from the 7
    // that leads the entry.
    EXPECT_EQ(list[0]->getUniqueId(), 42);
    EXPECT_EQ(list[1]->getNameToOpen().toUtf8(), "Other Maker:HW000043");
    EXPECT_EQ(list[1]->getUniqueId(), 43);
    // The leading number travels separately as the VCI id. It is what the lookup by unique id
    // hands back: 43 leads to 9.
    EXPECT_EQ(std::dynamic_pointer_cast<HardwareInterfaceIxxatCan>(list[1])->getVciId().value, 9u);

    const auto enumerator = prototype.getEnumerator();
    VciId id{};
    EXPECT_EQ(enumerator->getVciId(43, id), 1);
    EXPECT_EQ(id.value, 9u);
    // An id that no device carries makes the search run to the end of the enumeration, and the end
    // code itself is the result.
    EXPECT_EQ(enumerator->getVciId(44, id), IxxatDeviceEnumerator::kNoMoreItems);

    // A hardware id that fills its whole field has no terminating zero.
    setDevices("5=HW12345678901234=Maker");
    list.clear();
    EXPECT_EQ(prototype.getAvailableInterfaces(list), 0);
    ASSERT_EQ(list.size(), 1u);
    // Two letters and 14 digits make 16 characters, and all of them have to come up.
    EXPECT_EQ(list[0]->getName().toUtf8(), "Maker:HW12345678901234");

    setDevices("");
    list.clear();
    EXPECT_EQ(prototype.getAvailableInterfaces(list), 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(IxxatCanTransportTest, FailingOrEndlessEnumerationsEndAndOfferNothing)
{
    const auto enumerator = prototype.getEnumerator();
    std::vector<VciDeviceInfo> devices;
    VciId id{};
    // A fault set without a count hits one call only, so each enumeration below gets past the
    // steps that failed before it and meets its own fault.
    fail("vciInitialize", VCI_E_NOT_INITIALIZED);
    EXPECT_EQ(enumerator->getInterfaceInfos(devices), VCI_E_NOT_INITIALIZED);
    fail("vciEnumDeviceOpen", VCI_E_ACCESSDENIED);
    EXPECT_EQ(enumerator->getVciId(1, id), VCI_E_ACCESSDENIED);
    fail("vciEnumDeviceNext", VCI_E_UNEXPECTED);
    EXPECT_EQ(enumerator->getInterfaceInfos(devices), VCI_E_UNEXPECTED);
    EXPECT_TRUE(devices.empty());
    // Reading the log also empties it. What is found afterwards belongs to the endless enumeration
    // alone.
    callLog();

    // "Success" for ever, without a record.
    fail("vciEnumDeviceNext", VCI_OK, -1);
    // The count of -1 keeps the fault in force for all the enumerations that follow. The library
    // never reports an end, so the enumerator has to stop by itself and turn the situation into
    // its own error code.
    EXPECT_EQ(enumerator->getInterfaceInfos(devices), IxxatDeviceEnumerator::kLibraryFault);
    EXPECT_TRUE(devices.empty());
    EXPECT_TRUE(transporttest::hasCall(callLog(), "vciEnumDeviceClose(", ")")) << "the enumerator is closed";
    EXPECT_EQ(enumerator->getVciId(1, id), IxxatDeviceEnumerator::kLibraryFault);
    std::vector<std::shared_ptr<HardwareInterface>> list;
    EXPECT_EQ(prototype.getAvailableInterfaces(list), IxxatDeviceEnumerator::kLibraryFault);
    EXPECT_TRUE(list.empty());
}

TEST_F(IxxatCanTransportTest, OpenSequenceAndBitTiming)
{
    // The two timing bytes are the halves of the table word: 125 kbit/s has 0x031C, which appears
    // in the call as 0x03,0x1C.
    const struct {
        int32_t kbit;
        const char* timing;
    } cases[] = {{500, ",1,0x00,0x1C)"}, {1000, ",1,0x00,0x14)"}, {125, ",1,0x03,0x1C)"}};
    for (const auto& c : cases) {
        auto can = adapter(c.kbit);
        callLog();
        ASSERT_EQ(can->openInterface(), 1) << c.kbit;
        const std::string log = callLog();
        // Each pair gives the start and the end of a logged call and leaves out what stands
        // between them, such as a handle. Every pair is looked up on its own, so the order of the
        // calls is not checked.
        const std::pair<std::string, std::string> calls[] = {{"vciDeviceOpen(1)", ""},
                                                             {"canControlOpen(", ",0)"},
                                                             {"canControlInitialize(", c.timing},
                                                             {"canControlStart(", ",1)"},
                                                             {"canChannelOpen(", ",0,0)"},
                                                             {"canChannelInitialize(", ",100,1,100,1)"},
                                                             {"canChannelActivate(", ",1)"},
                                                             {"canChannelReadMessage(", ",100,null)"}};
        for (const auto& [prefix, suffix] : calls)
            EXPECT_TRUE(transporttest::hasCall(log, prefix, suffix)) << prefix << suffix << "\n" << log;
        // Success is 0 for this close but 1 for the open. The PEAK transport differs: its close
        // gives 1.
        EXPECT_EQ(can->closeInterface(), 0);
        const std::string closed = callLog();
        for (const char* prefix : {"canChannelClose(", "canControlClose(", "vciDeviceClose("})
            EXPECT_TRUE(transporttest::hasCall(closed, prefix, ")")) << prefix << "\n" << closed;
        EXPECT_TRUE(transporttest::hasCall(closed, "canChannelActivate(", ",0)"));
        // A second close finds no handle left, so it succeeds without a single library call.
        EXPECT_EQ(can->closeInterface(), 0);
        EXPECT_EQ(callLog(), "");
    }
    // All three rates have the table word 0. The last one, 65556, would pass for 20 if it were cut
    // to 16 bits. The open has to refuse them before it touches the library.
    for (const int32_t kbit : {800, 0, 20 + 65536}) {
        auto can = adapter(kbit);
        callLog();
        EXPECT_EQ(can->openInterface(), 0) << kbit;
        EXPECT_EQ(callLog(), "") << "no controller runs with timing 0/0";
    }
}

TEST_F(IxxatCanTransportTest, AFailingVendorCallFailsTheOpenAndCloseReleasesWhatWasOpened)
{
    // The faults strike at different depths of the open sequence, so the close has to cope with
    // each partly opened state.
    for (const char* failing : {"canControlOpen", "canControlInitialize", "canChannelOpen", "canChannelActivate"}) {
        auto can = adapter(125);
        fail(failing, VCI_E_ACCESSDENIED);
        EXPECT_EQ(can->openInterface(), 0) << failing;
        can->closeInterface();
        // Everything was released: the single controller can be opened again.
        ASSERT_EQ(can->openInterface(), 1) << failing;
        can->closeInterface();
    }
}

TEST_F(IxxatCanTransportTest, ExchangesWithTheDrive)
{
    auto can = adapter(125);
    ASSERT_EQ(can->openInterface(), 1);
    GenericParameters answer;
    // The third argument is the identifier the answer must carry. For node 127 the request goes to
    // 0x600 + 127 = 0x67F and the answer comes from 0x580 + 127 = 0x5FF.
    ASSERT_EQ(can->sendMessage(request(0x67F, kRead1Point1, 0x5FF), answer), 1);
    EXPECT_EQ(answer.getData(), kAnswer1Point1);
    EXPECT_TRUE(transporttest::hasCall(callLog(), "canChannelSendMessage(",
                                       ",0x67F,0x00080000,40 01 30 01 00 00 00 00) timeout 100"));

    // The next exchange gets no answer and has to wait its full time, so the transport's own
    // answer timeout is set first.
    can->setAnswerTimeout(HardwareInterfaceIxxatCan::kAnswerTimeout);
    GenericParameters none;
    EXPECT_EQ(can->sendMessage(request(0x605, kRead1Point1, 0x585), none), 0) << "nobody is node 5";
    EXPECT_TRUE(none.getData().empty());
    // Nine bytes are one more than a classic CAN frame carries.
    EXPECT_EQ(can->sendMessage(request(0x67F, Bytes(9, 0)), none), 0) << "more than a CAN frame";
    fail("canChannelSendMessage", VCI_E_TIMEOUT);
    EXPECT_EQ(can->sendMessage(request(0x67F, kRead1Point1), none), 0);
    // The same bag went through all three failed exchanges, so a failure that stored anything in
    // it would show here.
    EXPECT_TRUE(none.getData().empty());
}

TEST_F(IxxatCanTransportTest, StaleFramesAreDrainedAndForeignFramesPassedOver)
{
    auto can = adapter(125);
    ASSERT_EQ(can->openInterface(), 1);
    // This frame has the very identifier the exchange waits for but belongs to index 0x3002. The
    // identifier filter alone would accept it, so it must be drained before the request goes out.
    inject(0x5FF, 8, {0x43, 0x02, 0x30, 0x01, 0xEF, 0xBE, 0xAD, 0xDE});
    inject(0x701, 1, {0x05});
    GenericParameters answer;
    ASSERT_EQ(can->sendMessage(request(0x67F, kRead1Point1, 0x5FF), answer), 1);
    EXPECT_EQ(answer.getData(), kAnswer1Point1);

    qoma::sim::FaultSwitches faults;
    // Now the drive itself sends a foreign frame ahead of its answer. It comes after the draining,
    // so only the comparison of identifiers can pass over it.
    faults.wrongAddress = true;
    bus.drive.setFaults(faults);
    GenericParameters filtered;
    ASSERT_EQ(can->sendMessage(request(0x67F, kRead1Point1, 0x5FF), filtered), 1);
    EXPECT_EQ(filtered.getData(), kAnswer1Point1);
}

TEST_F(IxxatCanTransportTest, TheAnswerIsAlwaysTheRecordsEightBytes)
{
    auto can = adapter(125);
    ASSERT_EQ(can->openInterface(), 1);
    // Neither length changes the result: 15 does not read beyond the record and 4 does not shorten
    // the answer. The PEAK transport instead cuts its answer to the length field, up to eight.
    for (const uint32_t length : {15u, 4u}) {
        // Without this the entries of the previous round would release the injector at once, and
        // its frame could be drained as a stale one.
        bus.drive.clearAccessLog();
        std::thread injector([&] {
            // An entry in the drive's log means the request has arrived, so the draining is over.
            // The drive's own answer on 0x5FF is passed over because the exchange waits for 0x123.
            bus.drive.waitForLog([](const auto& log) { return !log.empty(); }, kAnswerWait);
            inject(0x123, length, {1, 2, 3, 4, 5, 6, 7, 8});
        });
        GenericParameters answer;
        const int32_t result = can->sendMessage(request(0x67F, kRead1Point1, 0x123), answer);
        // The join has to come before the ASSERT: a failed ASSERT returns from the test, and
        // destroying a thread that is still joinable ends the whole process.
        injector.join();
        ASSERT_EQ(result, 1);
        EXPECT_EQ(answer.getData(), (Bytes{1, 2, 3, 4, 5, 6, 7, 8})) << length;
    }
}

TEST_F(IxxatCanTransportTest, CloseOfANeverOpenedInterfaceCallsNothing)
{
    callLog();
    EXPECT_EQ(prototype.closeInterface(), 0);
    EXPECT_EQ(callLog(), "");
}

// The close gives 0 in every case; a handle the library refused to close is
// closed by the next one.
TEST_F(IxxatCanTransportTest, ACloseTheLibraryRefusesIsTriedAgain)
{
    auto can = adapter(125);
    ASSERT_EQ(can->openInterface(), 1);
    fail("vciDeviceClose", VCI_E_ACCESSDENIED);
    EXPECT_EQ(can->closeInterface(), 0);
    // Drops the calls of the first close, so the log read below shows only what the second one
    // did.
    callLog();
    EXPECT_EQ(can->closeInterface(), 0);
    const std::string log = callLog();
    EXPECT_TRUE(transporttest::hasCall(log, "vciDeviceClose(", ")")) << log;
    EXPECT_FALSE(transporttest::hasCall(log, "canControlClose(", ")")) << "only the device was left open\n" << log;
}

// Not in the fixture: a library this process has loaded already is found
// again by its name, present in a folder or not.
TEST(IxxatCanLibrary, MissingLibraryFailsConstruction)
{
    // RTLD_NOLOAD loads nothing. It gives a handle only if the library is already in the process,
    // in which case the missing-library cases cannot be produced.
    if (::dlopen("libvcinpl.so", RTLD_NOW | RTLD_NOLOAD)) GTEST_SKIP() << "loaded by an earlier test of this process";
    // Each case in a folder of its own: a library once loaded from a folder
    // (or, for that folder, by the default search) stays that folder's.
    qoma::testing::TempFolder empty{"qoma-ixxat"};
    setModuleDirectoryOverride(WString(empty.path().string() + "/"));
    // Not in the component's folder: the system's default search decides
    // (in a build whose test programs run with the build's bin folder on
    // their search path it finds the stand-in there).
    if (transporttest::defaultSearchFinds("libvcinpl.so")) {
        EXPECT_NO_THROW(HardwareInterfaceIxxatCan());
        EXPECT_NO_THROW(IxxatDeviceEnumerator());
    } else {
        EXPECT_THROW(HardwareInterfaceIxxatCan(), std::exception);
        EXPECT_THROW(IxxatDeviceEnumerator(), std::exception);
    }
    // Another library under the name in the component's folder is taken first.
    qoma::testing::TempFolder other{"qoma-ixxat"};
    // The link can be loaded under the expected name, but it leads to the CAN API 2 library, which
    // lacks the VCI entry points. Construction therefore fails at the entry points and not at the
    // file.
    std::filesystem::create_symlink(std::string(QOMA_PROGRAM_DIR) + "/libCanApi2.so", other.path() / "libvcinpl.so");
    setModuleDirectoryOverride(WString(other.path().string() + "/"));
    EXPECT_THROW(HardwareInterfaceIxxatCan(), std::exception);
    // The override outlives this test, so it is set back to the program folder before the
    // temporary folders disappear.
    setModuleDirectoryOverride(WString(QOMA_PROGRAM_DIR "/"));
    EXPECT_NO_THROW(IxxatDeviceEnumerator());
}

} // namespace
