// A firmware download over DeviceNet end to end: flash process, the DeviceNet
// flash protocol from the factory, the DeviceNet protocol and master
// transport, the stand-in master and VCI libraries and the simulated drive on
// the vendor bus.
#include "FileTrace.h"
#include "FlashRun.h"
#include "FlashTestFolders.h"
#include "nexolink/hardware/devicenet/DeviceNetSimulation.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/FlashExceptionTranslator.h"
#include "flashtools/FlashState.h"
#include "flashtools/flashprotocol/FlashProtocolFactory.h"
#include "protocols/devicenet/FieldbusProtocolDeviceNet.h"
#include "protocols/ProtocolNames.h"

#include <gtest/gtest.h>

namespace Nexolink {
namespace {

using testing::FaultRow;
using testing::FlashRun;

class DeviceNetFlash : public devicenettest::DeviceNetSimulation {
protected:
    void SetUp() override
    {
        DeviceNetSimulation::SetUp();
        drive.setFlashEraseTimePerSection(std::chrono::milliseconds(1));
        const auto transport = listedTransport();
        ASSERT_NE(transport, nullptr);
        fieldbus_.setHardwareInterface(transport);
        ASSERT_EQ(fieldbus_.openInterface(kDriveMac), 1);
        opened = transport;
        protocol_ = FlashProtocolFactory::create(corvane::WString(PROTOCOL_DEVICENET_CAN), fieldbus_, kDriveMac);
        ASSERT_NE(protocol_, nullptr);
    }
    void TearDown() override
    {
        run_.process->waitForEnd(FlashRun::kWait);
        DeviceNetSimulation::TearDown();
    }

    int32_t flash() { return run_.flash(protocol_); }
    void setBusStatus(uint8_t generalStatus)
    {
        qoma::sim::VendorBusFaults faults;
        faults.deviceNet.generalStatus = generalStatus;
        bus->setFaults(faults);
    }

    FieldbusProtocolDeviceNet fieldbus_{0};
    std::shared_ptr<FlashProtocol> protocol_;
    FlashRun run_; // last: its process ends before the protocols go
};

TEST_F(DeviceNetFlash, TheDriveHoldsTheFirmwareByteForByte)
{
    ASSERT_EQ(flash(), FlashEndState::FINISHED_SUCCESSFULL);
    const auto target = drive.flashTarget();
    EXPECT_EQ(drive.expectedPacketRate(), std::optional<std::uint16_t>(0)) << "the connection's time-out is off";
    EXPECT_EQ(target.finishedDownloads(), 1u);
    EXPECT_EQ(target.firmwareImage(), FlashRun::imageOf(run_.firmware->getSegments())) << "checksum segment included";
    EXPECT_EQ(target.apiImage(), FlashRun::imageOf(run_.api->getSegments()));
}

// Silence on a telegram of the firmware: the erase ends at the first query,
// so the firmware follows the telegrams of the API and erase at a known count.
qoma::sim::FlashFaults silentInTheFirmware()
{
    qoma::sim::FlashFaults faults = testing::silentOn(30);
    faults.eraseEndsAfterPolls = 1;
    return faults;
}

class DeviceNetFlashFaults : public DeviceNetFlash, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(DeviceNetFlashFaults, EndInTheirFlashErrorAndANewFlashSucceeds)
{
    run_.failsThenSucceeds(protocol_, drive, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Drive, DeviceNetFlashFaults,
    ::testing::Values(FaultRow{"ExceptionOnTheFlashRequest", testing::exceptionOn(2), FlashError::TELEGRAM_FAILED},
                      FaultRow{"SilenceInTheFirmware", silentInTheFirmware(), FlashError::TELEGRAM_FAILED},
                      FaultRow{"EraseThatNeverEnds", testing::neverErased(), FlashError::ERASE_TIMED_OUT},
                      FaultRow{"WrongTestWord", testing::wrongTestWord(), FlashError::TELEGRAM_FAILED}),
    testing::faultRowName);

// The packet rate goes first: when the drive refuses it, no flash telegram
// follows, and the flash ends in the DeviceNet error itself.
TEST_F(DeviceNetFlash, ARefusedPacketRateEndsTheFlashBeforeTheTestWord)
{
    setBusStatus(0x08); // service not supported
    EXPECT_EQ(flash(), FlashEndState::STOPPED);
    const int32_t refusal = fieldbus_.getLastErrorCode();
    ASSERT_NE(refusal, 0);
    EXPECT_EQ(run_.exceptions.lastCode.load(), refusal);
    EXPECT_EQ(run_.exceptions.last.load(), FlashExceptionTranslator::getInstance().getFlashExceptionReason(refusal));
    EXPECT_FALSE(drive.expectedPacketRate().has_value());
    EXPECT_EQ(drive.flashTarget().phase(), qoma::sim::FlashTarget::Phase::Idle);
    setBusStatus(0);
    EXPECT_EQ(flash(), FlashEndState::FINISHED_SUCCESSFULL);
}

// The DeviceNet preparation traces its steps and their results as the base
// steps do; a refused packet rate ends both in false.
TEST_F(DeviceNetFlash, ThePreparationTracesItsStepsAndTheirResults)
{
    struct Row {
        const char* name;
        uint8_t busStatus;
        int32_t end;
        const char* result; // of both steps
    };
    const Row rows[] = {{"accepted", 0, FlashEndState::FINISHED_SUCCESSFULL, " = true"},
                        {"refused", 0x08, FlashEndState::STOPPED, " = false"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setBusStatus(row.busStatus);
        std::vector<std::string> lines;
        {
            const testing::FileTrace trace("FlashProtocolDeviceNet.cpp");
            ASSERT_EQ(flash(), row.end);
            lines = trace.lines();
        }
        setBusStatus(0);
        const std::string expected[] = {"doPrepair entered",
                                        "setExpectedPackageRate entered",
                                        std::string("setExpectedPackageRate") + row.result,
                                        "setExpectedPackageRate exit",
                                        std::string("doPrepair") + row.result,
                                        "doPrepair exit"};
        std::vector<std::string> steps;
        for (const std::string& line : lines)
            if (line.rfind("doPrepair", 0) == 0 || line.rfind("setExpectedPackageRate", 0) == 0) steps.push_back(line);
        EXPECT_EQ(steps, std::vector<std::string>(std::begin(expected), std::end(expected)));
    }
}

} // namespace
} // namespace Nexolink
