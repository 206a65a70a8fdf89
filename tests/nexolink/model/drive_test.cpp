// End to end: an interface made by protocol name through the manager, its
// settings from LastSettings.xml, device 5 of the simulated drive connected,
// identified, read and written, then the link lost and reported once by the
// node guard. Modbus RTU runs over a pseudo-terminal, Modbus TCP on port 502
// of a loopback address of the test's own.
#include "ModelTestSupport.h"
#include "fixtures/modbus/TcpDrive.h"
#include "fixtures/rtu/PortFolder.h"
#include "environment/ComponentFolders.h"
#include "hardware/HardwareInterfaceEthernet.h"
#include "model/FieldbusInterfaceModbusRs485.h"
#include "model/FieldbusInterfaceModbusTcp.h"
#include "model/ModelCodes.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"

#include "com/Apartment.h"

#include <chrono>

namespace modeltest {
namespace {

using namespace std::chrono_literals;
using qoma::sim::AccessKind;

// The one address used throughout: the simulated drive answers to it, the device is created with
// it, DeviceAddress is stored as it, and the time-out message carries it.
constexpr int32_t kDrive = 5;
// Must agree with the InterfaceID of 6 stored in the serial test, or the linked port is not the
// one selected.
constexpr int kCom = 6;

// Fixture shared by both transports. A test starts a front end over the drive, stores settings,
// then calls makeInterface, connect, exercise and loseTheLink in that order; the last one leaves
// the interface closed and without devices, so nothing can follow it on the same connection.
class DriveTest : public ModelTest {
protected:
    void SetUp() override
    {
        // The component's folder is the program folder, where librtulink.so lies.
        setModuleDirectoryOverride(WString(QOMA_PROGRAM_DIR "/"));
        // The base set-up runs only after the folder override, so whatever it does already sees
        // the program folder.
        ModelTest::SetUp();
        // Object 40.1 starts at 7, so the value found after the write in exercise cannot have been
        // there before.
        drive.define(40, 1, {7, 4, qoma::sim::Access::ReadWrite});
        // Object 22.6 receives the node guard interval. It starts at 0, so the 1 expected in
        // loseTheLink can only come from enableNodeGuard.
        drive.define(22, 6, {0, 2, qoma::sim::Access::ReadWrite});
    }
    // Makes the interface of the protocol through the manager, as a client does.
    std::unique_ptr<FieldbusInterface> makeInterface(const char* protocol)
    {
        // EXPECT and not ASSERT, since ASSERT needs a function returning void. The caller has to
        // check the returned pointer.
        EXPECT_EQ(manager().setProtocolName(WString(protocol)), S_OK);
        std::unique_ptr<FieldbusInterface> bus;
        EXPECT_EQ(manager().createInterface(bus, false), S_OK);
        if (bus)
            bus->setComWindow(window.handle());
        return bus;
    }
    // The caller owns the device and the interface is handed only the raw pointer, so the device
    // must live as long as it is registered. Returns null when no device was made; the settings
    // are then not written either.
    std::unique_ptr<FieldbusDevice> connect(FieldbusInterface& bus)
    {
        std::unique_ptr<FieldbusDevice> device;
        EXPECT_EQ(bus.initialize(kDrive), S_OK);
        EXPECT_EQ(bus.createDevice(device, kDrive), S_OK);
        if (!device)
            return nullptr;
        // Writes the settings that the tests afterwards read back through stored, such as the
        // DeviceAddress of 5, which they never stored themselves.
        bus.writeSettings();
        bus.addFieldbusDevice(device.get());
        return device;
    }
    // Reads, writes and identification through the device.
    void exercise(FieldbusDevice& device)
    {
        EXPECT_EQ(device.getVendorName().toUtf8(), "TARVELIN        ");
        EXPECT_EQ(device.getSerialNumber().toUtf8(), "20240017");
        EXPECT_EQ(device.getFamilyCode().toUtf8(), "QSD-SIM");
        // The four bytes all differ, so a swap of bytes or words changes the number. The drive's
        // own value is checked before reading back, because the same swap in both directions would
        // cancel out.
        EXPECT_EQ(device.setParameter(4, 40, 1, 0x12345678), 1);
        EXPECT_EQ(drive.value(40, 1), 0x12345678u);
        int32_t value = 0;
        EXPECT_EQ(device.getParameter(4, 40, 1, &value), 1);
        EXPECT_EQ(value, 0x12345678);
        EXPECT_EQ(device.getLastErrorCode(), 0);
    }
    // Guards the device, kills the link and expects exactly one report.
    void loseTheLink(FieldbusInterface& bus, FieldbusDevice& device)
    {
        ASSERT_EQ(bus.enableNodeGuard(&device, 1), S_OK);  // a guard read every cycle
        EXPECT_EQ(drive.value(22, 6), 1u) << "the interval did not reach the drive";
        // Two reads of object 1.1 are awaited, since one alone would not show that the guard
        // repeats. The wait ends after five seconds at the latest.
        ASSERT_TRUE(drive.waitForLog(
            [](const auto& log) {
                return std::count_if(log.begin(), log.end(), [](const auto& r) {
                           return r.kind == AccessKind::Read && r.index == 1 && r.subindex == 1;
                       }) >= 2;
            },
            5000ms))
            << "no guard reads";
        qoma::sim::FaultSwitches faults;
        // With 0 further answers the drive falls silent from here on, so the next guard read is
        // the one that fails.
        faults.deadAfterAnswers = 0;
        drive.setFaults(faults);
        // The window's handler fills lost, and it runs as this thread pumps messages; a plain
        // sleep would not deliver the report.
        ASSERT_TRUE(qoma::com::pumpUntil([&] { return !lost.empty(); }, 10000ms));
        EXPECT_EQ(lost, std::vector<int>{kDrive});
        EXPECT_EQ(bus.getNumberOfFieldbusDevices(), 0);
        EXPECT_FALSE(bus.isInterfaceOpen());
        EXPECT_EQ(device.isAlive(), 0);
        // No second report while the worker goes on cycling.
        const auto cycles = bus.getNodeGuardDevices().size();
        // Despite its name, cycles holds the number of guarded devices, which must be 0 after the
        // loss.
        EXPECT_EQ(cycles, 0u);
        // Cleared after the loss was reported, so that an entry found below can only come from a
        // later read.
        drive.clearAccessLog();
        // The condition is never true, so messages are pumped for the whole 300 ms and a second
        // report would have time to arrive.
        qoma::com::pumpUntil([] { return false; }, 300ms);
        EXPECT_EQ(lost, std::vector<int>{kDrive});
        EXPECT_TRUE(drive.accessLog().empty()) << "the lost device was read again";
    }

    qoma::sim::DriveCore drive;
    // Declared before the window, whose handler writes to it. Members are destroyed in reverse
    // order, so the window goes first and cannot reach a dead vector.
    std::vector<int> lost;
    qoma::com::MessageWindow window{[this](UINT message, WPARAM w, LPARAM) {
        if (message == ModelMessage::kNodeGuardTimeout)
            lost.push_back(static_cast<int>(w));
    }};
};

TEST_F(DriveTest, ModbusRtuOverASerialLine)
{
    qoma::testing::PortFolder ports;
    qoma::sim::RtuSettings settings;
    settings.address = kDrive;
    qoma::sim::RtuFrontEnd rtu(drive, settings);
    // The link has to exist before the interface is made, or COM6 is missing when the ports are
    // listed.
    ports.link(kCom, rtu.devicePath());
    storeSettings("ModbusRS485", false,
                  {{"InterfaceID", "6"}, {"Baudrate", "38400"}, {"DontShow", "1"}, {"ModbusRS485_Parity", "N"},
                   {"ModbusRS485_Databits", "8"}, {"ModbusRS485_Stopbits", "2"}});
    auto bus = makeInterface("ModbusRS485");
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->checkLastSettings(), 1) << "COM6 was not listed";
    // Parity N, 8 data bits and 2 stop bits, as stored above, must select line format 3.
    EXPECT_EQ(static_cast<FieldbusInterfaceModbusRs485&>(*bus).getLineFormatIndex(), 3);
    auto device = connect(*bus);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(bus->getSelectedHardwareInterface()->getBaudrate(), 38400);
    EXPECT_EQ(script.shown, 0);
    exercise(*device);
    EXPECT_EQ(stored("ModbusRS485", false, "DeviceAddress").toUtf8(), "5");
    EXPECT_EQ(stored("ModbusRS485", false, "Baudrate").toUtf8(), "38400");
    EXPECT_EQ(stored("ModbusRS485", false, "ModbusRS485_Stopbits").toUtf8(), "2");
    loseTheLink(*bus, *device);
}

TEST_F(DriveTest, ModbusTcpOnLoopback)
{
    qoma::sim::TcpSettings settings;
    settings.address = "127.0.53.1";
    settings.unit = kDrive;
    std::unique_ptr<qoma::sim::TcpFrontEnd> server;
    QOMA_START_TCP_DRIVE_OR_SKIP(server, drive, settings);
    // 127.0.53.1 as its address number: 127 + 53 * 65536 + 1 * 16777216.
    storeSettings("ModbusTCP", false, {{"IpAddress", "20250751"}, {"EthernetPort", "503"}, {"DontShow", "1"}});
    auto bus = makeInterface("ModbusTCP");
    ASSERT_NE(bus, nullptr);
    ASSERT_GT(bus->getNumberOfHardwareInterfaces(), 0) << "no network adapter listed";
    auto device = connect(*bus);
    ASSERT_NE(device, nullptr);
    // A dead link shows after the answer time-out.
    auto* ethernet = dynamic_cast<HardwareInterfaceEthernet*>(bus->getSelectedHardwareInterface().get());
    ASSERT_NE(ethernet, nullptr);
    // Can be set only now, as the hardware interface is selected while connecting, and has to
    // precede loseTheLink, which waits for the dead link to show.
    ethernet->setAnswerTimeout(300ms);
    exercise(*device);
    EXPECT_EQ(stored("ModbusTCP", false, "EthernetPort").toUtf8(), "503");
    // A serial setting must not be written into the Modbus TCP section.
    EXPECT_TRUE(stored("ModbusTCP", false, "Baudrate").empty());
    loseTheLink(*bus, *device);
}

// The first octet is the lowest byte of the decimal number. An empty text counts as 0, and
// 4294967295 is above the signed 32-bit range, so the whole unsigned range must be accepted.
TEST(IpAddressNumber, IsTheDottedAddressInNetworkOrder)
{
    EXPECT_EQ(FieldbusInterfaceModbusTcp::dottedAddress(WString("20250751")).toUtf8(), "127.0.53.1");
    EXPECT_EQ(FieldbusInterfaceModbusTcp::dottedAddress(WString("")).toUtf8(), "0.0.0.0");
    EXPECT_EQ(FieldbusInterfaceModbusTcp::dottedAddress(WString("4294967295")).toUtf8(), "255.255.255.255");
}

}  // namespace
}  // namespace modeltest
