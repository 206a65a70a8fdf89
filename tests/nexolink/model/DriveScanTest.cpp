// The network scan end to end: a Modbus RS485 network-scan interface made
// through the manager scans ids 1-5 of a pseudo-terminal line on which the
// simulated drive answers at one address.
#include "DriveTestSupport.h"
#include "ScanTestSupport.h"
#include "fixtures/rtu/PortFolder.h"
#include "qoma/sim/RtuFrontEnd.h"

namespace modeltest {
namespace {

constexpr int32_t kScannedDrive = 3;

class DriveScanTest : public DriveTest {
protected:
    void SetUp() override
    {
        DriveTest::SetUp();
        settings.address = kScannedDrive;
        rtu = std::make_unique<qoma::sim::RtuFrontEnd>(drive(), settings);
        ports.link(kCom, rtu->devicePath());
        storeSettings("ModbusRS485", true,
                      {{"InterfaceID", "6"},
                       {"Baudrate", "38400"},
                       {"ScanRange", "1-5"},
                       {"ModbusRS485_Parity", "N"},
                       {"ModbusRS485_Databits", "8"},
                       {"ModbusRS485_Stopbits", "2"}});
        ASSERT_EQ(manager().setProtocolName(WString("ModbusRS485")), S_OK);
        ASSERT_EQ(manager().createInterface(bus, true), S_OK);
        ASSERT_NE(bus, nullptr);
        ASSERT_TRUE(bus->isNetworkScan());
        bus->setComWindow(scan.window.handle());
    }

    qoma::testing::PortFolder ports;
    qoma::sim::RtuSettings settings;
    std::unique_ptr<qoma::sim::RtuFrontEnd> rtu;
    std::unique_ptr<FieldbusInterface> bus;
    ScanWindow scan;
};

TEST_F(DriveScanTest, FindsTheDriveAtItsAddressOnly)
{
    EXPECT_EQ(bus->getScanRange().toUtf8(), "1-5");
    ASSERT_EQ(bus->startNetworkScan(), S_OK);
    ASSERT_TRUE(scan.pumpUntilFinished());
    EXPECT_EQ(scan.steps, (Steps{{1, false}, {2, false}, {3, true}, {4, false}, {5, false}}));
    EXPECT_EQ(scan.finished, 1);
    EXPECT_EQ(script.shown, 0) << "the scan showed the connection dialog";
    EXPECT_EQ(bus->getNumberOfFieldbusDevices(), 1);
    auto devices = bus->takeScannedDevices();
    ASSERT_EQ(idsOf(devices), std::vector<int32_t>{kScannedDrive});
    exercise(*devices.front());
    EXPECT_EQ(stored("ModbusRS485", true, "InterfaceID").toUtf8(), "6");
}

TEST_F(DriveScanTest, StoppedAfterTheDriveAnsweredKeepsIt)
{
    ASSERT_EQ(bus->startNetworkScan(), S_OK);
    ASSERT_TRUE(qoma::com::pumpUntil([&] { return scan.steps.size() >= 3; }, kScanWait));
    EXPECT_EQ(bus->stopNetworkScan(), S_OK);
    EXPECT_FALSE(bus->isNetworkScanRunning());
    ASSERT_TRUE(scan.pumpUntilFinished());
    // The steps up to the stop, in order: a prefix of the whole scan.
    const Steps whole{{1, false}, {2, false}, {3, true}, {4, false}, {5, false}};
    ASSERT_LE(scan.steps.size(), whole.size());
    EXPECT_TRUE(std::equal(scan.steps.begin(), scan.steps.end(), whole.begin()));
    qoma::com::pumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(scan.finished, 1);
    auto devices = bus->takeScannedDevices();
    ASSERT_EQ(idsOf(devices), std::vector<int32_t>{kScannedDrive});
    int32_t value = 0;
    EXPECT_EQ(devices.front()->getParameter(4, 40, 1, &value), 1);
}

TEST_F(DriveScanTest, TheInterfaceGoesDuringTheScan)
{
    ASSERT_EQ(bus->startNetworkScan(), S_OK);
    ASSERT_TRUE(qoma::com::pumpUntil([&] { return !scan.steps.empty(); }, kScanWait));
    bus.reset(); // joins the worker; a found device that was not taken goes too
    EXPECT_EQ(processScan(), nullptr);
    // The line is free again: a client connects the drive afresh.
    storeSettings("ModbusRS485", false, {{"InterfaceID", "6"}, {"Baudrate", "38400"}, {"DontShow", "1"}});
    std::unique_ptr<FieldbusInterface> next;
    ASSERT_EQ(manager().createInterface(next, false), S_OK);
    std::unique_ptr<FieldbusDevice> device;
    ASSERT_EQ(next->initialize(kScannedDrive), S_OK);
    EXPECT_EQ(next->createDevice(device, kScannedDrive), S_OK);
}

} // namespace
} // namespace modeltest
