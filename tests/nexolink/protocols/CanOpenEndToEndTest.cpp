// CANopen through the PEAK and IXXAT transports and their stand-in vendor
// libraries against the simulated drive's SDO server: identification of both
// profiles, reads, writes, aborts, missing answers, foreign frames, failing
// vendor calls, baud-rate detection and the PYR upload.
#include "ProtocolTestSupport.h"
#include "hardware/can/HardwareInterfaceIxxatCan.h"
#include "hardware/can/HardwareInterfacePeakCan.h"
#include "protocols/canopen/FieldbusProtocolCanOpenPyr.h"
#include "protocols/canopen/FieldbusProtocolCanOpenUvo.h"
#include "qoma/simvendor/StandInHooks.h"
#include "sim/vendor/StandInLibrary.h"

#include <gtest/gtest.h>

using namespace Nexolink;
using corvane::WString;

namespace {

// The highest node number CANopen allows, which is also the default address of the protocol.
constexpr int32_t kNode = 127;
// A generous wait for tests in which an answer is due, so that a busy machine does not fail them.
// Tests that expect silence switch to the transport's own time-out through shortenAnswerWait.
constexpr auto kAnswerWait = std::chrono::milliseconds(2000);

enum class Adapter { Peak, Ixxat };

// GoogleTest finds this by argument lookup. adapterName builds the test name suffix from it, so
// the text may contain only letters, digits and underscores.
void PrintTo(Adapter adapter, std::ostream* out)
{
    *out << (adapter == Adapter::Peak ? "Peak" : "Ixxat");
}

std::string adapterName(const testing::TestParamInfo<Adapter>& info)
{
    return testing::PrintToString(info.param);
}

// Runs each test once per adapter with a fresh bus and drive. Both protocol profiles sit on the
// same transport, so a test may open it through one and talk through the other.
class CanOpenEndToEndTest : public testing::TestWithParam<Adapter> {
protected:
    void SetUp() override
    {
        // Comes first because resetHooks fetches functions from both libraries. A fatal failure
        // here skips the test body.
        ASSERT_TRUE(peakHooks.loaded() && ixxatHooks.loaded());
        resetHooks();
        startBus(125);
        drive().define(28, 2, {0, 4, qoma::sim::Access::ReadWrite});
        drive().define(28, 3, {0, 2, qoma::sim::Access::ReadWrite});
        std::vector<std::shared_ptr<HardwareInterface>> list;
        if (GetParam() == Adapter::Peak) {
            HardwareInterfacePeakCan().getAvailableInterfaces(list);
            // at(0) throws on an empty list, which fails the test instead of reading past the end.
            // peak and transport then share one object, and ixxat stays null, which is how
            // shortenAnswerWait knows the adapter.
            peak = std::dynamic_pointer_cast<HardwareInterfacePeakCan>(list.at(0));
            peak->setAnswerTimeout(kAnswerWait);
            transport = peak;
        } else {
            HardwareInterfaceIxxatCan().getAvailableInterfaces(list);
            ixxat = std::dynamic_pointer_cast<HardwareInterfaceIxxatCan>(list.at(0));
            ixxat->setAnswerTimeout(kAnswerWait);
            transport = ixxat;
        }
        // Must match the rate given to startBus, or the drive does not answer.
        transport->setBaudrate(125);
        uvo.setHardwareInterface(transport);
        pyr.setHardwareInterface(transport);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp gave up early, and then transport is still null.
        if (transport) transport->closeInterface();
        resetHooks();
    }

    // Both libraries are reset whichever adapter is tested, so a failure armed by one test cannot
    // reach the next.
    void resetHooks()
    {
        peakHooks.get<QomaSimCanApi2ResetFn>("qomasim_canapi2_reset")();
        ixxatHooks.get<QomaSimVcinplResetFn>("qomasim_vcinpl_reset")();
    }
    void startBus(uint32_t kbit)
    {
        // The old bus is destroyed first; assigning alone would build the new one while the old
        // one still exists.
        bus.reset();
        bus = std::make_unique<qoma::test::SimulatedBus>(
            qoma::sim::VendorBusSettings{.socketPath = {}, .canNode = kNode, .canKbit = kbit});
    }
    // Fetch the drive anew after startBus: it belongs to the bus, so an earlier reference dangles
    // and objects defined on it are gone.
    qoma::sim::DriveCore& drive() { return bus->drive; }
    void shortenAnswerWait()
    {
        if (peak) peak->setAnswerTimeout(HardwareInterfacePeakCan::kAnswerTimeout);
        if (ixxat) ixxat->setAnswerTimeout(HardwareInterfaceIxxatCan::kAnswerTimeout);
    }

    qoma::test::StandInLibrary peakHooks{"libCanApi2.so"};
    qoma::test::StandInLibrary ixxatHooks{"libvcinpl.so"};
    std::unique_ptr<qoma::test::SimulatedBus> bus;
    std::shared_ptr<HardwareInterfacePeakCan> peak;
    std::shared_ptr<HardwareInterfaceIxxatCan> ixxat;
    std::shared_ptr<HardwareInterface> transport;
    FieldbusProtocolCanOpenUvo uvo{0};
    FieldbusProtocolCanOpenPyr pyr{0};
};

TEST_P(CanOpenEndToEndTest, IdentifiesTheDriveInBothProfiles)
{
    ASSERT_EQ(uvo.openInterface(kNode), 1);
    WString vendor, product, version, motor, serial;
    ASSERT_EQ(uvo.readIdentification(kNode, vendor, product, version, motor, serial), 1);
    EXPECT_EQ(vendor.toUtf8(), "Tarvelin GmbH");
    EXPECT_EQ(product.toUtf8(), std::string("QSD-SIM\0", 8));
    // The upper and lower 16 bits are printed apart. Object 1.1 holds 0x5301, which is 21249 with
    // an upper half of 0, giving P0.21249; 0x0104 in 1.2 is 260, giving V0.260.
    EXPECT_EQ(version.toUtf8(), "P0.21249V0.260");
    EXPECT_EQ(motor.toUtf8(), "");

    // Uses the transport that uvo opened. This profile keeps the padding zeros: sixteen characters
    // for the vendor and twelve for the product.
    ASSERT_EQ(pyr.readIdentification(kNode, vendor, product, version, motor, serial), 1);
    EXPECT_EQ(vendor.toUtf8(), std::string("TARVELIN") + std::string(8, '\0'));
    EXPECT_EQ(product.toUtf8(), std::string("QSD-SIM") + std::string(5, '\0'));
    EXPECT_EQ(version.toUtf8(), "P21249V0260");
    EXPECT_EQ(motor.toUtf8(), "00001001");
    EXPECT_EQ(serial.toUtf8(), "20240017");
}

TEST_P(CanOpenEndToEndTest, ReadsWritesAndAborts)
{
    ASSERT_EQ(uvo.openInterface(kNode), 1);
    int32_t value = 0;
    ASSERT_EQ(uvo.readParameter(kNode, 4, 1, 1, value), 1);
    EXPECT_EQ(value, 0x5301);
    ASSERT_EQ(uvo.writeParameter(kNode, 4, 28, 2, -2), 1);
    EXPECT_EQ(uvo.getLastErrorCode(), 0);
    // -2 arrives as its two's complement in four bytes, and the read below must turn it back into
    // -2.
    EXPECT_EQ(drive().value(28, 2), 0xFFFFFFFEu);
    ASSERT_EQ(uvo.writeParameter(kNode, 2, 28, 3, 0x1234), 1);
    EXPECT_EQ(drive().value(28, 3), 0x1234u);
    ASSERT_EQ(uvo.readParameter(kNode, 4, 28, 2, value), 1);
    EXPECT_EQ(value, -2);

    EXPECT_EQ(uvo.readParameter(kNode, 4, 99, 1, value), 1) << "an abort is an answer";
    EXPECT_EQ(uvo.getLastErrorCode(), 0x06020000);
    EXPECT_EQ(uvo.getLastErrorString().toUtf8(), "SDO abort: the object does not exist in the drive.");
    EXPECT_EQ(uvo.writeParameter(kNode, 4, 1, 1, 5), 1);
    EXPECT_EQ(uvo.getLastErrorCode(), 0x06010002);
    EXPECT_EQ(uvo.getLastErrorString().toUtf8(), "SDO abort: the object can only be read.");
    // The refused write must have left the read-only object as it was.
    EXPECT_EQ(drive().value(1, 1), 0x5301u);

    // A heartbeat of another node just before each answer is passed over.
    qoma::sim::FaultSwitches faults;
    faults.wrongAddress = true;
    drive().setFaults(faults);
    ASSERT_EQ(uvo.readParameter(kNode, 4, 1, 2, value), 1);
    EXPECT_EQ(value, 0x0104);
    EXPECT_EQ(uvo.getLastErrorCode(), 0);
}

TEST_P(CanOpenEndToEndTest, NoAnswerAndFailingVendorCalls)
{
    shortenAnswerWait();
    ASSERT_EQ(uvo.openInterface(kNode), 1);
    qoma::sim::FaultSwitches faults;
    faults.noAnswer = true;
    drive().setFaults(faults);
    // A value no answer would bring, to show that a failed read leaves the variable alone.
    int32_t value = 55;
    EXPECT_EQ(uvo.readParameter(kNode, 4, 1, 1, value), 0);
    EXPECT_EQ(value, 55);
    EXPECT_EQ(uvo.getLastErrorCode(), FieldbusProtocolCanOpenBase::kNoAnswer);
    // A write asks the drive for the object's size first, so silence already stops it at that
    // read.
    EXPECT_EQ(uvo.writeParameter(kNode, 4, 28, 2, 1), 0);
    drive().setFaults({});

    // Arms one failure in the vendor's send call, in whichever library is under test. It is used
    // up by the next read, so the one after that succeeds.
    if (GetParam() == Adapter::Peak)
        peakHooks.get<QomaSimCanApi2FailFn>("qomasim_canapi2_fail")("CAN_Write", CANAPI2_ERR_TRANSMIT, 1);
    else
        ixxatHooks.get<QomaSimVcinplFailFn>("qomasim_vcinpl_fail")("canChannelSendMessage", VCI_E_TIMEOUT, 1);
    // A frame that could not be sent is reported with the same code as an answer that never came.
    EXPECT_EQ(uvo.readParameter(kNode, 4, 1, 1, value), 0);
    EXPECT_EQ(uvo.getLastErrorCode(), FieldbusProtocolCanOpenBase::kNoAnswer);
    ASSERT_EQ(uvo.readParameter(kNode, 4, 1, 1, value), 1) << "the next exchange works";
    EXPECT_EQ(value, 0x5301);

    // A failing open leaves nothing behind for the next.
    uvo.closeInterface();
    if (GetParam() == Adapter::Peak)
        peakHooks.get<QomaSimCanApi2FailFn>("qomasim_canapi2_fail")("CAN_ConnectToNet", CANAPI2_ERR_NO_NET, 1);
    else
        ixxatHooks.get<QomaSimVcinplFailFn>("qomasim_vcinpl_fail")("canChannelInitialize", VCI_E_INVALIDARG, 1);
    EXPECT_EQ(uvo.openInterface(kNode), 0);
    uvo.closeInterface();
    // The armed failure is spent, so this open succeeds only if the failed one was cleaned up.
    ASSERT_EQ(uvo.openInterface(kNode), 1);
    EXPECT_EQ(uvo.readParameter(kNode, 4, 1, 1, value), 1);
}

TEST_P(CanOpenEndToEndTest, FindsTheDrivesBitRate)
{
    // Replaces the 125 kbit bus from SetUp, so that detection has to find another rate than the
    // one already set.
    startBus(250);
    shortenAnswerWait();
    // 500k gets no answer, 250k does; the transport is closed after each try.
    EXPECT_EQ(pyr.detectBaudrate(kNode), 1);
    // The pings confirm what the result 1 of the detection stands for: 125k is silent and 250k
    // answers.
    EXPECT_EQ(pyr.ping(kNode, 125), 0);
    EXPECT_EQ(pyr.ping(kNode, 250), 1);
}

TEST_P(CanOpenEndToEndTest, PyrUploadsTheRecorderBuffer)
{
    // Ten bytes make five 16-bit words. At two words per call that takes three calls, the last one
    // filled up with 0000, and a fourth call ends the upload, hence 4 calls and 24 hex digits.
    drive().setRecorderData({0x01, 0x02, 0x03, 0x04, 0xA5, 0xB6, 0xC7, 0xD8, 0xEE, 0xFF});
    ASSERT_EQ(pyr.openInterface(kNode), 1);
    ASSERT_EQ(pyr.initUpload(kNode), 1);
    EXPECT_EQ(pyr.getUploadWordCount(), 5);
    WString data;
    int32_t finished = 0;
    int calls = 0;
    // The limit of ten keeps an upload that never finishes from hanging the test.
    while (!finished && calls < 10) {
        ASSERT_EQ(pyr.getUpload(kNode, 256, ++calls, data, finished), 0);
    }
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(data.toUtf8(), "01020304A5B6C7D8EEFF0000");
    const auto log = drive().accessLog();
    ASSERT_FALSE(log.empty());
    // The last access of a complete upload must be the write to 50.1 that closes it.
    EXPECT_EQ(log.back().kind, qoma::sim::AccessKind::Write);
    EXPECT_EQ(log.back().index, 50);
    EXPECT_EQ(log.back().subindex, 1);

    // An upload the drive ended behind our back: its refusal of 4.12 is a
    // failure, never data.
    drive().setRecorderData({1, 2, 3, 4});
    ASSERT_EQ(pyr.initUpload(kNode), 1);
    // Writes straight into the drive what the protocol itself would write at the end, so the
    // protocol still believes the upload is open.
    drive().write(50, 1, 0);
    WString more;
    EXPECT_EQ(pyr.getUpload(kNode, 256, 1, more, finished = 0), E_FAIL);
    EXPECT_EQ(more.toUtf8(), "");
}

INSTANTIATE_TEST_SUITE_P(Adapters, CanOpenEndToEndTest, testing::Values(Adapter::Peak, Adapter::Ixxat), adapterName);

} // namespace
