// A client program that keeps the component's objects in globals and lets
// the process's exit release them: the references it holds stay good until
// it lets go of them, so it ends as cleanly as one that releases them itself.
// Before letting go it reads them back at its exit, and what it reads is
// what it would read before: the manager's protocol and the interfaces it
// lists, the device's object and the error of a read the drive cannot
// serve, on every road. A state gone by then shows in these texts also
// where a read of freed memory does not end the program.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/OutputLines.h"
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
    std::vector<std::string> kept;     // what the client's globals hold at its exit
    std::vector<std::string> readBack; // the lines it prints at its exit
    const char* protocol = "ModbusRS485";
    bool peakHardware = true; // false: the PEAK stand-in lists none
};

// What a kept manager reads back: the protocol, and the interfaces it lists.
std::vector<std::string> managerLines(int listed)
{
    return {"exit protocol: ModbusRS485", "exit interfaces listed: " + std::to_string(listed)};
}

// What a device with its interface reads back: object 40.1, and the error of
// reading object 99.9.
std::vector<std::string> deviceLines(const std::string& missingObjectError)
{
    return {"exit read: 7, 0x00000000", "exit read of a missing object: " + missingObjectError};
}

constexpr int kAsciiCom = 7;
constexpr const char* kRefusalText = "The drive has no object at this index and subindex.";

// The section of a protocol's settings that selects device 1 without a dialog.
std::string section(const std::string& protocol, const std::string& keys)
{
    return "<" + protocol + ">" + keys + "<DeviceAddress>1</DeviceAddress><DontShow>1</DontShow></" + protocol + ">";
}

// The drive answers as device 1 on COM6 over Modbus RTU, on COM7 over the
// maker's ASCII protocol and, for the rows that ask for it, over Modbus TCP
// on a loopback address; a drive on the vendor bus answers as CANopen node 1
// at 250 kbit/s and as DeviceNet MAC 1 at 125 kbit/s through the stand-in
// libraries (CANopen through the PEAK stand-in, or through the IXXAT one
// when the PEAK stand-in lists no hardware). Both drives hold object 40.1
// with the value 7. The data path's settings select them, for the clients
// that connect a device.
class ClientExit : public DriveClient, public ::testing::WithParamInterface<ExitRow> {
protected:
    void SetUp() override
    {
        DriveClient::SetUp();
        ports.link(kAsciiCom, ascii.devicePath());
        vendorBus.drive.define(40, 1, {7, 4, qoma::sim::Access::ReadWrite});
        // The data path's error texts name the refusal of a read of an object
        // the drive lacks, which the component's dictionary leaves unnamed.
        std::ofstream(folder + "/errcodes.ini") << "[Errortext]\nE0021=21: " << kRefusalText << "\n";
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
    if (!GetParam().peakHardware) command.emplace_back("no-peak-hardware");
    command.insert(command.end(), GetParam().kept.begin(), GetParam().kept.end());
    const Nexolink::testing::ToolResult run = Nexolink::testing::runTool(command, folder);
    ASSERT_TRUE(run.ended) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* said : {"pure virtual", "terminate called", "runtime error"})
        EXPECT_EQ(run.output.find(said), std::string::npos) << run.output;
    EXPECT_EQ(qoma::test::linesStartingWith(run.output, "exit "), GetParam().readBack) << run.output;
}

// The read-back error of a read of an object the drive lacks: the drive's
// refusal on the Modbus and ASCII roads (named by the data path's error
// texts), its SDO abort over CANopen (named by the component's dictionary),
// no answer over DeviceNet.
const std::string kRefused = std::string("0x00000021 \"") + kRefusalText + "\"";
const std::string kSdoAbort = "0x06020000 \"SDO abort: the object does not exist in the drive.\"";
const std::string kNoAnswer = "0x00001101 \"\"";

INSTANTIATE_TEST_SUITE_P(
    Kept, ClientExit,
    ::testing::Values(
        ExitRow{"Nothing", {}, {}}, ExitRow{"TheManager", {"manager"}, managerLines(0)},
        ExitRow{"TheManagerAndAnInterface", {"manager", "interface"}, managerLines(1)},
        ExitRow{"AnInterfaceAlone", {"interface"}, {}},
        ExitRow{"TheManagerAndADebugManager", {"manager", "debugmanager"}, managerLines(0)},
        ExitRow{"AFlasher", {"flasher"}, {}},
        // Its interface went at the end of main: the device can no longer read.
        ExitRow{"AConnectedDevice",
                {"device"},
                {"exit read: 0, 0x80040501",
                 "exit read of a missing object: 0x00000A10 \"The device's fieldbus interface is gone.\""}},
        ExitRow{"AConnectedDeviceAndItsInterface", {"interface", "device"}, deviceLines(kRefused)},
        ExitRow{"AnAsciiDeviceAndItsInterface", {"interface", "device"}, deviceLines(kRefused), "TarvelinRS485"},
        ExitRow{"ACanOpenDeviceAndItsInterface", {"interface", "device"}, deviceLines(kSdoAbort), "CanOpen_PYR"},
        ExitRow{"ACanOpenDeviceOnIxxatAndItsInterface",
                {"interface", "device"},
                deviceLines(kSdoAbort),
                "CanOpen_PYR",
                false},
        ExitRow{"ADeviceNetDeviceAndItsInterface", {"interface", "device"}, deviceLines(kNoAnswer), "DeviceNetCan"},
        ExitRow{"AModbusTcpDeviceAndItsInterface", {"interface", "device"}, deviceLines(kRefused), "ModbusTCP"},
        ExitRow{"Everything", {"manager", "interface", "debugmanager", "flasher"}, managerLines(1)}),
    qoma::test::RowName());

} // namespace
} // namespace qoma::testing
