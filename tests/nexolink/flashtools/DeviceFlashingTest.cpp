// The component's own fieldbus device flashed end to end: an interface made
// by protocol name through the manager, device 5 of the simulated drive
// connected over Modbus RTU on a pseudo-terminal, the flash handed over by
// the device to the flasher's adapter, and the drive's image compared with
// the file's.
#include "FlashRun.h"
#include "fixtures/rtu/PortFolder.h"
#include "nexolink/model/DriveTestSupport.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"
#include "flashtools/FlashState.h"
#include "flashtools/device/FieldbusDeviceFlashing.h"
#include "flashtools/device/FlasherHandOver.h"
#include "flashtools/flasher/FlasherServices.h"
#include "qoma/sim/RtuFrontEnd.h"

namespace modeltest {
namespace {

using Nexolink::testing::FlashRun;
using namespace Nexolink;

constexpr uint32_t kCompatibility = 0x2B;

class DeviceFlashing : public DriveTest {
protected:
    void SetUp() override
    {
        DriveTest::SetUp();
        FieldbusDevice::setFlashHandOver(std::make_shared<FlasherHandOver>());
        // As the component does: the flash protocol follows the manager's choice.
        setFlasherProtocolNameSource([] { return manager().getProtocolName(); });
        drive().setFlashEraseTimePerSection(std::chrono::milliseconds(1));
        drive().define(1, 7, qoma::sim::ObjectEntry{kCompatibility, 2});
        qoma::sim::RtuSettings settings;
        settings.address = kDrive;
        rtu_ = std::make_unique<qoma::sim::RtuFrontEnd>(drive(), settings);
        ports_.link(kCom, rtu_->devicePath());
        storeSettings("ModbusRS485", false,
                      {{"InterfaceID", "6"},
                       {"Baudrate", "115200"},
                       {"DontShow", "1"},
                       {"ModbusRS485_Parity", "N"},
                       {"ModbusRS485_Databits", "8"},
                       {"ModbusRS485_Stopbits", "1"}});
        bus_ = makeInterface("ModbusRS485");
        ASSERT_NE(bus_, nullptr);
        device_ = connect(*bus_);
        ASSERT_NE(device_, nullptr);
    }
    void TearDown() override
    {
        // The process ends before the drive and its line go.
        if (process_ && !process_->waitForEnd(FlashRun::kWait)) ADD_FAILURE() << "the flash did not end";
        process_.reset();
        device_.reset();
        bus_.reset();
        setFlasherProtocolNameSource({});
        FieldbusDevice::setFlashHandOver(nullptr);
        DriveTest::TearDown();
    }

    FieldbusDeviceFlashing& flashing()
    {
        FieldbusDeviceFlashing* part = FieldbusDeviceFlashing::of(*device_);
        EXPECT_NE(part, nullptr);
        return *part;
    }
    // Starts through the device's own flash call, as the model offers it.
    HRESULT startThroughTheDevice() { return device_->startFlash({run_.firmware, run_.api}); }
    // The device's process once it has one; the run's final end state.
    int32_t endState()
    {
        process_ = flashing().getFlashProcess();
        if (!process_ || !process_->waitForEnd(FlashRun::kWait)) return -1;
        return process_->getFlashProcessState().getEndState();
    }
    bool reaches(int32_t flashState)
    {
        return waitUntil(
            [&] {
                auto process = flashing().getFlashProcess();
                return process && process->getFlashProcessState().getFlashState() == flashState;
            },
            std::chrono::milliseconds(30000));
    }
    void expectTheFirmwareOnTheDrive()
    {
        EXPECT_EQ(drive().flashTarget().firmwareImage(), FlashRun::imageOf(run_.firmware->getSegments()));
        EXPECT_EQ(drive().flashTarget().apiImage(), FlashRun::imageOf(run_.api->getSegments()));
    }

    qoma::testing::PortFolder ports_;
    std::unique_ptr<qoma::sim::RtuFrontEnd> rtu_;
    std::unique_ptr<FieldbusInterface> bus_;
    std::unique_ptr<FieldbusDevice> device_;
    FlashRun run_;
    std::shared_ptr<FlashProcess> process_;
};

TEST_F(DeviceFlashing, TheDriveHoldsTheFirmwareAndASecondFlashReusesTheDevicesProcess)
{
    EXPECT_EQ(flashing().getFlashCompatibilityValue(), static_cast<int32_t>(kCompatibility));
    ASSERT_EQ(startThroughTheDevice(), S_OK);
    EXPECT_EQ(endState(), FlashEndState::FINISHED_SUCCESSFULL);
    EXPECT_EQ(drive().flashTarget().finishedDownloads(), 1u);
    expectTheFirmwareOnTheDrive();

    const auto first = flashing().getFlashProcess();
    const auto protocol = flashing().getFlashProtocol();
    ASSERT_EQ(startThroughTheDevice(), S_OK);
    EXPECT_EQ(endState(), FlashEndState::FINISHED_SUCCESSFULL);
    EXPECT_EQ(flashing().getFlashProcess(), first);
    EXPECT_EQ(flashing().getFlashProtocol(), protocol);
    EXPECT_EQ(drive().flashTarget().finishedDownloads(), 2u);
    // The device still talks to the drive after its flashes.
    int32_t value = 0;
    EXPECT_EQ(device_->getParameter(4, 40, 1, &value), 1);
}

// The erase never ends, so the run is surely still waiting when it is cancelled.
TEST_F(DeviceFlashing, ACancelInTheMiddleEndsUserStoppedAndANewFlashSucceeds)
{
    Nexolink::testing::setFlashFaults(drive(), Nexolink::testing::neverErased());
    ASSERT_EQ(startThroughTheDevice(), S_OK);
    ASSERT_TRUE(reaches(FlashState::ERASINGSECTIONS));
    EXPECT_EQ(device_->cancelFlash(), S_OK);
    EXPECT_EQ(endState(), FlashEndState::USER_STOPPED);
    EXPECT_EQ(drive().flashTarget().finishedDownloads(), 0u);

    Nexolink::testing::setFlashFaults(drive(), {});
    ASSERT_EQ(startThroughTheDevice(), S_OK);
    EXPECT_EQ(endState(), FlashEndState::FINISHED_SUCCESSFULL);
    expectTheFirmwareOnTheDrive();
}

TEST_F(DeviceFlashing, AStartWhileTheFlashRunsIsBusyAndLeavesTheRunAlone)
{
    Nexolink::testing::setFlashFaults(drive(), Nexolink::testing::neverErased());
    ASSERT_EQ(startThroughTheDevice(), S_OK);
    ASSERT_TRUE(reaches(FlashState::ERASINGSECTIONS));
    const FlashException busy(FlashError::PROCESS_BUSY);
    EXPECT_EQ(startThroughTheDevice(), busy.getHResult());
    EXPECT_EQ(device_->getLastErrorString(), busy.getText());
    EXPECT_EQ(flashing().getFlashProcess()->getFlashProcessState().getFlashState(), FlashState::ERASINGSECTIONS);
    Nexolink::testing::setFlashFaults(drive(), {});
    EXPECT_EQ(endState(), FlashEndState::FINISHED_SUCCESSFULL);
    expectTheFirmwareOnTheDrive();
}

// A protocol chosen in the manager that cannot flash: the device refuses
// with flash error 18 and makes no process; nothing reached the drive.
TEST_F(DeviceFlashing, AProtocolThatCannotFlashIsRefusedWithoutAProcess)
{
    setFlasherProtocolNameSource([] { return WString("ModbusTCP"); });
    drive().clearAccessLog();
    const FlashException refused(FlashError::NO_FLASH_PROTOCOL);
    EXPECT_EQ(startThroughTheDevice(), refused.getHResult());
    EXPECT_EQ(device_->getLastErrorCode(), refused.getHResult());
    EXPECT_EQ(device_->getLastErrorString(), refused.getText());
    EXPECT_EQ(flashing().getFlashProcess(), nullptr);
    EXPECT_EQ(flashing().getFlashProtocol(), nullptr);
    EXPECT_TRUE(drive().accessLog().empty());
    EXPECT_EQ(device_->cancelFlash(), S_OK) << "a cancel without a process is no failure";

    // The choice is read again at the next start.
    setFlasherProtocolNameSource([] { return manager().getProtocolName(); });
    ASSERT_EQ(startThroughTheDevice(), S_OK);
    EXPECT_EQ(endState(), FlashEndState::FINISHED_SUCCESSFULL);
}

// The device and its interface go while the flash runs: the run holds the
// fieldbus protocol it talks through, so it ends cleanly after a cancel.
TEST_F(DeviceFlashing, ARunOutlivesItsDeviceAndInterface)
{
    Nexolink::testing::setFlashFaults(drive(), Nexolink::testing::neverErased());
    ASSERT_EQ(startThroughTheDevice(), S_OK);
    ASSERT_TRUE(reaches(FlashState::ERASINGSECTIONS));
    process_ = flashing().getFlashProcess();
    device_.reset();
    bus_.reset();
    process_->stop();
    ASSERT_TRUE(process_->waitForEnd(FlashRun::kWait));
    // The closed line may fail the run before the cancel does.
    EXPECT_TRUE(FlashEndState::isFinal(process_->getFlashProcessState().getEndState()));
}

} // namespace
} // namespace modeltest
