// End to end over CAN: a CANopen interface made by protocol name lists the
// stand-in PEAK and IXXAT adapters, connects node 5 of the simulated drive
// on the vendor bus at 250 kbit/s, reads, writes and loses it; a DeviceNet
// interface names its bit rate with one text on every connect.
#include "DriveTestSupport.h"
#include "hardware/can/HardwareInterfaceIxxatCan.h"
#include "hardware/can/HardwareInterfacePeakCan.h"
#include "model/FieldbusInterfaceCan.h"
#include "sim/vendor/StandInLibrary.h"

namespace modeltest {
namespace {

class CanDriveTest : public DriveTest {
protected:
    void SetUp() override
    {
        bus = std::make_unique<qoma::test::SimulatedBus>(
            qoma::sim::VendorBusSettings{.socketPath = {}, .canNode = kDrive, .canKbit = 250, .deviceNetMac = kDrive});
        drive_ = &bus->drive;
        DriveTest::SetUp();
    }
    void TearDown() override
    {
        DriveTest::TearDown();
        drive_ = &ownDrive_;
        bus.reset();
    }
    std::unique_ptr<qoma::test::SimulatedBus> bus;
};

TEST_F(CanDriveTest, CanOpenThroughTheFirstAdapter)
{
    storeSettings("CanOpen_PYR", false, {{"Baudrate", "250k"}, {"DontShow", "1"}});
    auto can = makeInterface("CanOpen_PYR");
    ASSERT_NE(can, nullptr);
    ASSERT_GE(can->getNumberOfHardwareInterfaces(), 2);
    // Every PEAK adapter before every IXXAT adapter.
    const auto adapters = can->getHardwareInterfaces();
    const auto firstIxxat = std::find_if(adapters.begin(), adapters.end(), [](const auto& a) {
        return dynamic_cast<HardwareInterfaceIxxatCan*>(a.get()) != nullptr;
    });
    EXPECT_NE(firstIxxat, adapters.begin());
    EXPECT_TRUE(std::all_of(firstIxxat, adapters.end(), [](const auto& a) {
        return dynamic_cast<HardwareInterfaceIxxatCan*>(a.get()) != nullptr;
    }));
    EXPECT_EQ(can->getCommunicationParameters().toUtf8(), "250k");
    auto device = connect(*can);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(can->getSelectedHardwareInterface()->getBaudrate(), 250);
    EXPECT_EQ(device->setParameter(4, 40, 1, 0x12345678), 1);
    EXPECT_EQ(drive().value(40, 1), 0x12345678u);
    int32_t value = 0;
    EXPECT_EQ(device->getParameter(4, 40, 1, &value), 1);
    EXPECT_EQ(value, 0x12345678);
    // Once the stored adapter matched, the rate is the adapter's, with its unit.
    auto again = makeInterface("CanOpen_PYR");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->checkLastSettings(), 1);
    EXPECT_EQ(again->getCommunicationParameters().toUtf8(), "250k");
    again.reset();
    loseTheLink(*can, *device);
}

// The communication parameters of a DeviceNet interface (the status text of a
// client) are the base's: before the first connect the chosen rate text,
// "125k"; once the stored master adapter is found again, that adapter's rate
// as a number, "125" (only the CAN interface adds its unit).
TEST_F(CanDriveTest, DeviceNetNamesItsRateAsTheBaseDoes)
{
    storeSettings("DeviceNetCan", false, {{"Baudrate", "125k"}, {"DontShow", "1"}});
    auto first = makeInterface("DeviceNetCan");
    ASSERT_NE(first, nullptr);
    ASSERT_GE(first->getNumberOfHardwareInterfaces(), 1);
    EXPECT_EQ(first->checkLastSettings(), 0);
    EXPECT_EQ(first->getCommunicationParameters().toUtf8(), "125k");
    auto device = connect(*first);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(first->getSelectedHardwareInterface()->getBaudrate(), 125);
    auto again = makeInterface("DeviceNetCan");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->checkLastSettings(), 1);
    EXPECT_EQ(again->getCommunicationParameters().toUtf8(), "125");
}

} // namespace
} // namespace modeltest
