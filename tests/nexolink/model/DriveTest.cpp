// End to end: an interface made by protocol name through the manager, its
// settings from LastSettings.xml, device 5 of the simulated drive connected,
// identified, read and written, then the link lost and reported once by the
// node guard. Modbus RTU runs over a pseudo-terminal, Modbus TCP on port 502
// of a loopback address of the test's own.
#include "DriveTestSupport.h"
#include "fixtures/ProcessLoopback.h"
#include "fixtures/modbus/TcpDrive.h"
#include "fixtures/rtu/PortFolder.h"
#include "hardware/ethernet/HardwareInterfaceEthernet.h"
#include "model/FieldbusInterfaceModbusRs485.h"
#include "model/FieldbusInterfaceModbusTcp.h"
#include "qoma/sim/RtuFrontEnd.h"

namespace modeltest {
namespace {

TEST_F(DriveTest, ModbusRtuOverASerialLine)
{
    qoma::testing::PortFolder ports;
    qoma::sim::RtuSettings settings;
    settings.address = kDrive;
    qoma::sim::RtuFrontEnd rtu(drive(), settings);
    ports.link(kCom, rtu.devicePath());
    storeSettings("ModbusRS485", false,
                  {{"InterfaceID", "6"},
                   {"Baudrate", "38400"},
                   {"DontShow", "1"},
                   {"ModbusRS485_Parity", "N"},
                   {"ModbusRS485_Databits", "8"},
                   {"ModbusRS485_Stopbits", "2"}});
    auto bus = makeInterface("ModbusRS485");
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->checkLastSettings(), 1) << "COM6 was not listed";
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

// "AUTO" in the connection dialog: the interface's baud-rate search pings
// the drive (function 3, register 1, one register) at each rate of its list
// from the fastest down, and the drive, answering only at its own rate,
// answers the ping there; the interface opens at that rate.
TEST_F(DriveTest, ModbusRtuAutoFindsTheDrivesBaudRate)
{
    qoma::testing::PortFolder ports;
    qoma::sim::RtuSettings settings;
    settings.address = kDrive;
    settings.baud = 19200;
    settings.onlyAtOwnBaud = true;
    qoma::sim::RtuFrontEnd rtu(drive(), settings);
    ports.link(kCom, rtu.devicePath());
    storeSettings("ModbusRS485", false, {{"InterfaceID", "6"}, {"Baudrate", "AUTO"}, {"DontShow", "1"}});
    auto bus = makeInterface("ModbusRS485");
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->checkLastSettings(), 1) << "COM6 was not listed";
    auto device = connect(*bus);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(bus->getSelectedHardwareInterface()->getBaudrate(), 19200);
    EXPECT_EQ(bus->getCommunicationParameters().toUtf8(), "19200");
    exercise(*device);
}

TEST_F(DriveTest, ModbusTcpOnLoopback)
{
    const qoma::testing::ProcessLoopback address(53);
    qoma::sim::TcpSettings settings;
    settings.address = address.text();
    settings.unit = kDrive;
    std::unique_ptr<qoma::sim::TcpFrontEnd> server;
    QOMA_START_TCP_DRIVE_OR_SKIP(server, drive(), settings);
    const std::string number = std::to_string(address.number());
    storeSettings("ModbusTCP", false, {{"IpAddress", number.c_str()}, {"EthernetPort", "503"}, {"DontShow", "1"}});
    auto bus = makeInterface("ModbusTCP");
    ASSERT_NE(bus, nullptr);
    ASSERT_GT(bus->getNumberOfHardwareInterfaces(), 0) << "no network adapter listed";
    auto device = connect(*bus);
    ASSERT_NE(device, nullptr);
    // A dead link shows after the answer time-out.
    auto* ethernet = dynamic_cast<HardwareInterfaceEthernet*>(bus->getSelectedHardwareInterface().get());
    ASSERT_NE(ethernet, nullptr);
    ethernet->setAnswerTimeout(300ms);
    exercise(*device);
    EXPECT_EQ(stored("ModbusTCP", false, "EthernetPort").toUtf8(), "503");
    EXPECT_TRUE(stored("ModbusTCP", false, "Baudrate").empty());
    loseTheLink(*bus, *device);
}

TEST(IpAddressNumber, IsTheDottedAddressInNetworkOrder)
{
    EXPECT_EQ(FieldbusInterfaceModbusTcp::dottedAddress(WString("20250751")).toUtf8(), "127.0.53.1");
    EXPECT_EQ(FieldbusInterfaceModbusTcp::dottedAddress(WString("")).toUtf8(), "0.0.0.0");
    EXPECT_EQ(FieldbusInterfaceModbusTcp::dottedAddress(WString("4294967295")).toUtf8(), "255.255.255.255");
}

} // namespace
} // namespace modeltest
