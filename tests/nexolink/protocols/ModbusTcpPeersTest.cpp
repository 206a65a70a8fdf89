// Modbus TCP end to end: protocol and Ethernet transport against the
// simulated drive, a libmodbus server and a pymodbus server, each on port
// 502 of a loopback address of the test's own.
#include "ProtocolTestSupport.h"
#include "fixtures/ProcessLoopback.h"
#include "fixtures/modbus/PeerProcess.h"
#include "fixtures/modbus/TcpDrive.h"
#include "hardware/ethernet/EthernetKeys.h"
#include "hardware/ethernet/HardwareInterfaceEthernet.h"
#include "protocols/modbus/FieldbusProtocolModbusTcp.h"

#include <gtest/gtest.h>

using namespace Nexolink;
using corvane::WString;
using qoma::sim::AccessKind;

namespace {

// Each test's own peer address, of this process's own.
std::string own(std::uint8_t slot)
{
    return qoma::testing::ProcessLoopback(slot).text();
}

std::shared_ptr<HardwareInterfaceEthernet> connect(FieldbusProtocol& protocol, const char* address)
{
    auto transport = std::make_shared<HardwareInterfaceEthernet>();
    GenericParameters settings;
    settings.setString(EthernetKeys::kIpAddress, WString(address));
    transport->setParameters(settings);
    protocol.setHardwareInterface(transport);
    return protocol.openInterface(1) == 1 ? transport : nullptr;
}

// A peer program on port 502 of the address; skips when port 502 cannot be bound.
#define START_PEER_OR_SKIP(peer, address, ...)                                                 \
    qoma::testing::PeerProcess peer({__VA_ARGS__});                                            \
    if (!peer.ready()) {                                                                       \
        if (qoma::testing::port502Refused(address)) GTEST_SKIP() << qoma::testing::kNoPort502; \
        FAIL() << "peer did not start: " << peer.output();                                     \
    }

class TcpToSimulatedDrive : public testing::Test {
protected:
    void start(const char* address, std::size_t splitAnswerAt = 0)
    {
        drive_.define(40, 1, {7, 4, qoma::sim::Access::ReadWrite});
        drive_.define(130, 5, {0x11223344, 4, qoma::sim::Access::ReadWrite});
        drive_.define(0, 0, {0, 4, qoma::sim::Access::ReadOnly});
        settings_.address = address;
        settings_.splitAnswerAt = splitAnswerAt;
    }
    qoma::sim::DriveCore drive_;
    qoma::sim::TcpSettings settings_;
    std::unique_ptr<qoma::sim::TcpFrontEnd> server_;
    FieldbusProtocolModbusTcp protocol_{0};
};

TEST_F(TcpToSimulatedDrive, ObjectsRefusalsAndIdentificationInPieces)
{
    start(own(1).c_str(), 7); // every answer arrives in two pieces
    QOMA_START_TCP_DRIVE_OR_SKIP(server_, drive_, settings_);
    ASSERT_NE(connect(protocol_, own(1).c_str()), nullptr);
    EXPECT_EQ(protocol_.writeParameter(248, 4, 40, 1, 0x0A0B0C0D), 1);
    int32_t value = 0;
    EXPECT_EQ(protocol_.readParameter(248, 4, 40, 1, value), 1);
    EXPECT_EQ(value, 0x0A0B0C0D);
    EXPECT_EQ(protocol_.readParameter(1, 4, 130, 5, value), 1);
    EXPECT_EQ(value, 0x11223344);
    EXPECT_EQ(protocol_.readParameter(1, 4, 41, 1, value), 1);
    EXPECT_EQ(protocol_.getLastErrorCode(), qoma::sim::diag::kObjectUnknown);
    WString vendor, product, version, motor, serial;
    EXPECT_EQ(protocol_.readIdentification(1, vendor, product, version, motor, serial), 1);
    EXPECT_EQ(vendor.toUtf8(), "TARVELIN        ");
    EXPECT_EQ(serial.toUtf8(), "20240017");
}

TEST_F(TcpToSimulatedDrive, RecorderUploadInLargeBlocks)
{
    start(own(4).c_str());
    QOMA_START_TCP_DRIVE_OR_SKIP(server_, drive_, settings_);
    ASSERT_NE(connect(protocol_, own(4).c_str()), nullptr);
    std::vector<uint8_t> recorded(450);
    for (std::size_t i = 0; i < recorded.size(); ++i) recorded[i] = static_cast<uint8_t>(i);
    drive_.setRecorderData(recorded);
    ASSERT_EQ(protocol_.initUpload(1), 1);
    WString data;
    int32_t finished = 0;
    int32_t packet = 0;
    while (!finished && packet < 10) ASSERT_EQ(protocol_.getUpload(1, 0x0100, ++packet, data, finished), 0);
    EXPECT_EQ(packet, 3);
    EXPECT_EQ(data.toUtf8(), FieldbusProtocol::binToAscii(recorded.data(), recorded.data() + recorded.size()));
    EXPECT_EQ(drive_.accessLog().back().kind, AccessKind::UploadEnd);
}

TEST_F(TcpToSimulatedDrive, PingOpensAndClosesTheConnection)
{
    start(own(5).c_str());
    QOMA_START_TCP_DRIVE_OR_SKIP(server_, drive_, settings_);
    auto transport = std::make_shared<HardwareInterfaceEthernet>();
    GenericParameters settings;
    settings.setString(EthernetKeys::kIpAddress, WString(own(5).c_str()));
    transport->setParameters(settings);
    protocol_.setHardwareInterface(transport);
    EXPECT_EQ(protocol_.ping(1, 0), 1);
    int32_t value = 0;
    EXPECT_EQ(protocol_.readParameter(1, 4, 40, 1, value), 0); // closed after the ping
    EXPECT_EQ(protocol_.getLastErrorCode(), HardwareInterfaceEthernet::kSendFailed);
    // Nothing listens on this address: the ping sends nothing.
    GenericParameters elsewhere;
    elsewhere.setString(EthernetKeys::kIpAddress, WString(own(6).c_str()));
    transport->setParameters(elsewhere);
    EXPECT_EQ(protocol_.ping(1, 0), 0);
    EXPECT_EQ(transport->getLastErrorCode(), HardwareInterfaceEthernet::kConnectFailed);
}

TEST_F(TcpToSimulatedDrive, CutAnswerTimesOutAndLeavesNoRemains)
{
    start(own(7).c_str());
    QOMA_START_TCP_DRIVE_OR_SKIP(server_, drive_, settings_);
    auto transport = connect(protocol_, own(7).c_str());
    ASSERT_NE(transport, nullptr);
    transport->setAnswerTimeout(std::chrono::milliseconds(300));
    qoma::sim::FaultSwitches faults;
    faults.answerBytes = 10; // header and part of the data only
    drive_.setFaults(faults);
    int32_t value = 0;
    EXPECT_EQ(protocol_.readParameter(1, 4, 40, 1, value), 0);
    EXPECT_EQ(protocol_.getLastErrorCode(), HardwareInterfaceEthernet::kAnswerTimeout);
    drive_.setFaults({});
    EXPECT_EQ(protocol_.readParameter(1, 4, 40, 1, value), 1);
    EXPECT_EQ(value, 7);
}

// Every request carries transaction 0, so only the connection can keep an
// answer that comes after its request gave up from passing for the next
// request's. A drive that answers every other request late: each late read
// fails, and the read after it gets its own object's value.
TEST_F(TcpToSimulatedDrive, ALateAnswerIsNeverTakenForTheNextRequests)
{
    start(own(9).c_str());
    drive_.define(40, 2, {0x0A0B0C0D, 4, qoma::sim::Access::ReadWrite});
    QOMA_START_TCP_DRIVE_OR_SKIP(server_, drive_, settings_);
    auto transport = connect(protocol_, own(9).c_str());
    ASSERT_NE(transport, nullptr);
    qoma::sim::FaultSwitches late;
    late.lateAnswer = std::chrono::milliseconds(1000);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        drive_.setFaults(late);
        transport->setAnswerTimeout(std::chrono::milliseconds(200));
        int32_t value = 0;
        EXPECT_EQ(protocol_.readParameter(1, 4, 40, 2, value), 0);
        EXPECT_EQ(protocol_.getLastErrorCode(), HardwareInterfaceEthernet::kAnswerTimeout);
        // Long enough for the drive to send the late answer before this one.
        drive_.setFaults({});
        transport->setAnswerTimeout(std::chrono::milliseconds(10000));
        value = 0;
        EXPECT_EQ(protocol_.readParameter(1, 4, 40, 1, value), 1);
        EXPECT_EQ(protocol_.getLastErrorCode(), 0);
        EXPECT_EQ(value, 7) << "not the late answer for 40.2";
    }
    // Closed by the program, the transport stays closed: no reconnect.
    protocol_.closeInterface();
    int32_t value = 0;
    EXPECT_EQ(protocol_.readParameter(1, 4, 40, 1, value), 0);
    EXPECT_EQ(protocol_.getLastErrorCode(), HardwareInterfaceEthernet::kSendFailed);
}

TEST(TcpToLibmodbusServer, ReadsWritesAndRefusal)
{
    START_PEER_OR_SKIP(peer, own(8).c_str(), LIBMODBUS_TCP_SERVER, own(8).c_str(), "502");
    FieldbusProtocolModbusTcp protocol(0);
    ASSERT_NE(connect(protocol, own(8).c_str()), nullptr);
    int32_t value = 0;
    EXPECT_EQ(protocol.readParameter(1, 4, 40, 1, value), 1);
    EXPECT_EQ(value, 0x00020003); // registers 0x2802 and 0x2803 hold their offsets
    EXPECT_EQ(protocol.writeParameter(1, 4, 40, 5, -2), 1);
    EXPECT_EQ(protocol.readParameter(1, 4, 40, 5, value), 1);
    EXPECT_EQ(value, -2);
    uint8_t text[8] = {};
    EXPECT_EQ(protocol.readData(1, 40, 0, text, 8), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 8), "00000001");
    // Unmapped: exception 2; libmodbus refuses the diagnostics request too,
    // so the read fails with the refusal's code.
    EXPECT_EQ(protocol.readParameter(1, 4, 1, 10, value), 0);
    EXPECT_EQ(protocol.getLastErrorCode(), 2);
    protocol.closeInterface();
}

TEST(TcpToPymodbusServer, DiagnosticsAndIdentification)
{
    START_PEER_OR_SKIP(peer, own(3).c_str(), "/usr/bin/python3", PYMODBUS_TCP_SERVER, own(3).c_str(), "502", "0x0042");
    FieldbusProtocolModbusTcp protocol(0);
    ASSERT_NE(connect(protocol, own(3).c_str()), nullptr);
    int32_t diagnostic = 0;
    EXPECT_EQ(protocol.readDiagnostics(1, diagnostic), 1);
    EXPECT_EQ(diagnostic, 0x0042);
    // Object 200.1 lies beyond pymodbus's registers: refused, and the drive
    // code is the diagnostic register.
    int32_t value = 0x5555;
    EXPECT_EQ(protocol.readParameter(1, 4, 200, 1, value), 1);
    EXPECT_EQ(protocol.getLastErrorCode(), 0x42);
    EXPECT_EQ(protocol.getLastErrorString().toUtf8(), "Overcurrent");
    EXPECT_EQ(value, 0x5555);
    WString vendor, product, version, motor, serial;
    EXPECT_EQ(protocol.readIdentification(1, vendor, product, version, motor, serial), 1);
    EXPECT_EQ(vendor.toUtf8(), "PYMODBUS-VENDOR ");
    EXPECT_EQ(product.toUtf8(), "PYMODBUS-PRODUCT");
    EXPECT_EQ(version.toUtf8(), "3.0-peer  ");
    EXPECT_EQ(motor.toUtf8(), std::to_string(0x051A051B));  // registers of 5.13 hold their numbers
    EXPECT_EQ(serial.toUtf8(), std::to_string(0x012E012F)); // and those of 1.23
    protocol.closeInterface();
}

} // namespace
