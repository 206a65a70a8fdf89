// A client program that keeps the component's objects in globals and lets
// the process's exit release them: the references it holds stay good until
// it lets go of them, so it ends as cleanly as one that releases them itself.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/ProcessLoopback.h"
#include "fixtures/RowNames.h"
#include "fixtures/modbus/TcpDrive.h"
#include "nexolink/flashtools/ToolProcess.h"
#include "nexolink/server/DriveClient.h"
#include "qoma/sim/AsciiFrontEnd.h"
#include "sim/vendor/StandInLibrary.h"

namespace qoma::testing {
namespace {

using qoma::test::PrintTo;

struct ExitRow {
    const char* name;
    std::vector<std::string> kept; // what the client's globals hold at its exit
    const char* protocol = "ModbusRS485";
};

constexpr int kAsciiCom = 7;

// The section of a protocol's settings that selects device 1 without a dialog.
std::string section(const std::string& protocol, const std::string& keys)
{
    return "<" + protocol + ">" + keys + "<DeviceAddress>1</DeviceAddress><DontShow>1</DontShow></" + protocol + ">";
}

// The drive answers as device 1 on COM6 over Modbus RTU, on COM7 over the
// maker's ASCII protocol and, for the rows that ask for it, over Modbus TCP
// on a loopback address; a drive on the vendor bus answers as CANopen node 1
// at 250 kbit/s and as DeviceNet MAC 1 at 125 kbit/s through the stand-in
// libraries. The data path's settings select them, for the clients that
// connect a device.
class ClientExit : public DriveClient, public ::testing::WithParamInterface<ExitRow> {
protected:
    void SetUp() override
    {
        DriveClient::SetUp();
        ports.link(kAsciiCom, ascii.devicePath());
        writeSettings(section("TarvelinRS485", "<InterfaceID>" + std::to_string(kAsciiCom) +
                                                   "</InterfaceID><Baudrate>19200</Baudrate>") +
                      section("CanOpen_PYR", "<Baudrate>250k</Baudrate>") +
                      section("DeviceNetCan", "<Baudrate>125k</Baudrate>") +
                      section("ModbusTCP", "<IpAddress>" + std::to_string(tcpAddress.number()) + "</IpAddress>"));
    }

    qoma::sim::AsciiFrontEnd ascii{drive, qoma::sim::AsciiSettings{.address = kDrive, .baud = 19200}};
    ProcessLoopback tcpAddress{0};
    std::unique_ptr<qoma::sim::TcpFrontEnd> tcp;
    qoma::test::SimulatedBus vendorBus{
        qoma::sim::VendorBusSettings{.socketPath = {}, .canNode = kDrive, .canKbit = 250, .deviceNetMac = kDrive}};
};

TEST_P(ClientExit, AClientReleasingAtItsExitEndsCleanly)
{
    if (std::string(GetParam().protocol) == "ModbusTCP") {
        qoma::sim::TcpSettings settings;
        settings.address = tcpAddress.text();
        settings.unit = kDrive;
        QOMA_START_TCP_DRIVE_OR_SKIP(tcp, drive, settings);
    }
    std::vector<std::string> command{EXIT_CLIENT, folder, std::string("protocol=") + GetParam().protocol};
    command.insert(command.end(), GetParam().kept.begin(), GetParam().kept.end());
    const Nexolink::testing::ToolResult run = Nexolink::testing::runTool(command, folder);
    ASSERT_TRUE(run.ended) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* said : {"pure virtual", "terminate called", "runtime error"})
        EXPECT_EQ(run.output.find(said), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Kept, ClientExit,
    ::testing::Values(ExitRow{"Nothing", {}}, ExitRow{"TheManager", {"manager"}},
                      ExitRow{"TheManagerAndAnInterface", {"manager", "interface"}},
                      ExitRow{"AnInterfaceAlone", {"interface"}},
                      ExitRow{"TheManagerAndADebugManager", {"manager", "debugmanager"}},
                      ExitRow{"AFlasher", {"flasher"}}, ExitRow{"AConnectedDevice", {"device"}},
                      ExitRow{"AConnectedDeviceAndItsInterface", {"interface", "device"}},
                      ExitRow{"AnAsciiDeviceAndItsInterface", {"interface", "device"}, "TarvelinRS485"},
                      ExitRow{"ACanOpenDeviceAndItsInterface", {"interface", "device"}, "CanOpen_PYR"},
                      ExitRow{"ADeviceNetDeviceAndItsInterface", {"interface", "device"}, "DeviceNetCan"},
                      ExitRow{"AModbusTcpDeviceAndItsInterface", {"interface", "device"}, "ModbusTCP"},
                      ExitRow{"Everything", {"manager", "interface", "debugmanager", "flasher"}}),
    qoma::test::RowName());

} // namespace
} // namespace qoma::testing
