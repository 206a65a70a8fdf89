// Modbus RTU end to end: protocol, transport, librtulink.so and a serial
// line to the simulated drive or to a libmodbus slave.
#include "ProtocolTestSupport.h"
#include "fixtures/rtu/PortFolder.h"
#include "fixtures/StrayInput.h"
#include "fixtures/rtu/SocatLink.h"
#include "hardware/serial/HardwareInterfaceModbusRs485Dll.h"
#include "hardware/serial/SerialKeys.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"

#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace Nexolink;
using corvane::WString;
using qoma::sim::AccessKind;

namespace {

// Runs the RTU protocol through the real serial transport against two peers: a simulated drive,
// whose state and access log the tests inspect, and a libmodbus slave on its own thread. Each
// peer's line appears as a COM port in a temporary port folder, and connect() picks that port from
// the transport's list, sets it up and opens it. The link therefore has to exist before connect()
// is called. Fault switches on the drive make it silent, late or noisy, to show that a failed
// exchange does not spoil the next one. A return of 1 means the exchange was completed, so a
// refusal by the drive shows only in the error code.
constexpr int kCom = 6;

// The listed transport of the COM port, set into the protocol and opened.
bool connect(FieldbusProtocol& protocol, int com, int32_t baudrate)
{
    HardwareInterfaceModbusRs485Dll prototype;
    std::vector<std::shared_ptr<HardwareInterface>> list;
    prototype.getAvailableInterfaces(list);
    // The unique id of a listed serial transport is compared with the COM number. A port that is
    // not listed leaves the protocol without a transport and gives false.
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& i) { return i->getUniqueId() == com; });
    if (found == list.end()) return false;
    GenericParameters settings;
    // No parity, 8 data bits and 1 stop bit, the same framing the libmodbus slave opens its end
    // with. The settings must be in place before the interface is opened.
    settings.setString(SerialKeys::kParity, WString("N"));
    settings.setString(SerialKeys::kDataBits, WString("8"));
    settings.setString(SerialKeys::kStopBits, WString("1"));
    (*found)->setParameters(settings);
    (*found)->setBaudrate(baudrate);
    protocol.setHardwareInterface(*found);
    return protocol.openInterface(1) == 1;
}

// Members are destroyed in reverse order, so the protocol goes first, then the front end, and only
// then the drive it was built on. TearDown also runs when the assertion in SetUp fails.
class RtuToSimulatedDrive : public testing::Test {
protected:
    void SetUp() override
    {
        // 40.1 starts at 7, the value later tests expect from an undisturbed read. 130.5 lies
        // above index 128 and so needs the selection through 22.10.
        drive_.define(40, 1, {7, 4, qoma::sim::Access::ReadWrite});
        drive_.define(130, 5, {0x11223344, 4, qoma::sim::Access::ReadWrite});
        rtu_ = std::make_unique<qoma::sim::RtuFrontEnd>(drive_, qoma::sim::RtuSettings{});
        // The front end has to exist by now, since the COM name is linked to its device path.
        ports_.link(kCom, rtu_->devicePath());
        ASSERT_TRUE(connect(protocol_, kCom, 38400));
    }
    void TearDown() override { protocol_.closeInterface(); }

    qoma::testing::PortFolder ports_;
    qoma::sim::DriveCore drive_;
    std::unique_ptr<qoma::sim::RtuFrontEnd> rtu_;
    FieldbusProtocolModbusRtu protocol_{0};
};

TEST_F(RtuToSimulatedDrive, ReadWriteAndIndirectObjects)
{
    EXPECT_EQ(protocol_.writeParameter(1, 4, 40, 1, -1), 1);
    EXPECT_EQ(drive_.value(40, 1), 0xFFFFFFFFu);
    int32_t value = 0;
    EXPECT_EQ(protocol_.readParameter(1, 4, 40, 1, value), 1);
    EXPECT_EQ(value, -1);
    // Emptied so that the log holds the indirect read alone.
    drive_.clearAccessLog();
    EXPECT_EQ(protocol_.readParameter(1, 4, 130, 5, value), 1);
    EXPECT_EQ(value, 0x11223344);
    const auto log = drive_.accessLog();
    ASSERT_EQ(log.size(), 2u);
    // The selection comes first: subindex 5 in the high word and index 130 = 0x82 in the low one.
    EXPECT_EQ(log[0], (qoma::sim::AccessRecord{AccessKind::Write, 22, 10, 0x00050082, 0}));
    EXPECT_EQ(log[1].kind, AccessKind::Read);
    EXPECT_EQ(log[1].index, 130);
    EXPECT_EQ(protocol_.getLastErrorCode(), 0);
}

TEST_F(RtuToSimulatedDrive, RefusalsCarryTheDrivesCode)
{
    int32_t value = 0x5555;
    // Object 41.1 is not defined. The refusal is still a completed exchange, so the call returns
    // 1, sets the drive's code and leaves value as it was.
    EXPECT_EQ(protocol_.readParameter(1, 4, 41, 1, value), 1);
    EXPECT_EQ(protocol_.getLastErrorCode(), qoma::sim::diag::kObjectUnknown);
    EXPECT_EQ(protocol_.getLastErrorString().toUtf8(), "Object does not exist");
    EXPECT_EQ(value, 0x5555);
    EXPECT_EQ(protocol_.writeParameter(1, 4, 1, 1, 5), 1);
    EXPECT_EQ(protocol_.getLastErrorCode(), qoma::sim::diag::kObjectReadOnly);
}

TEST_F(RtuToSimulatedDrive, SilentDriveIsATransportFailure)
{
    qoma::sim::FaultSwitches faults;
    faults.noAnswer = true;
    drive_.setFaults(faults);
    int32_t value = 0;
    EXPECT_EQ(protocol_.readParameter(1, 4, 40, 1, value), 0);
    EXPECT_EQ(protocol_.getLastErrorCode(), 65535);
    // The protocol asks for the drive's diagnostic code after a refusal, not after silence, so no
    // such access may be logged.
    for (const auto& record : drive_.accessLog()) EXPECT_NE(record.kind, AccessKind::Diagnostic);
}

// A line that died under the library: the library's system error is no
// exception of the drive, and the text says what failed.
TEST_F(RtuToSimulatedDrive, DeadLineIsTheLibrarysFailureNotADriveException)
{
    // Takes the drive's end of the line away while the protocol still holds its own end open.
    rtu_.reset();
    int32_t value = 0;
    EXPECT_EQ(protocol_.readParameter(1, 4, 40, 1, value), 0);
    const std::string text = protocol_.getLastErrorString().toUtf8();
    EXPECT_NE(protocol_.getLastErrorCode(), 0);
    EXPECT_NE(text.find("ERRDLL:Error while"), std::string::npos) << text;
    EXPECT_EQ(text.find("exception"), std::string::npos) << text;
}

TEST_F(RtuToSimulatedDrive, Identification)
{
    WString vendor, product, version, motor, serial;
    EXPECT_EQ(protocol_.readIdentification(1, vendor, product, version, motor, serial), 1);
    // The texts come back padded with blanks to a fixed width: 16 characters for vendor and
    // product, 10 for the version.
    EXPECT_EQ(vendor.toUtf8(), "TARVELIN        ");
    EXPECT_EQ(product.toUtf8(), "QSD-SIM         ");
    EXPECT_EQ(version.toUtf8(), "1.0       ");
    EXPECT_EQ(motor.toUtf8(), "00001001");
    EXPECT_EQ(serial.toUtf8(), "20240017");
}

TEST_F(RtuToSimulatedDrive, RecorderUpload)
{
    // The serial library's answer buffer carries at most 49 data bytes a block.
    drive_.setRecorderBlockBytes(40);
    std::vector<uint8_t> recorded(100);
    // The bytes wrap at 256, but as 7 is odd, all 100 differ. A lost, repeated or swapped block
    // therefore changes the result.
    for (std::size_t i = 0; i < recorded.size(); ++i) recorded[i] = static_cast<uint8_t>(i * 7);
    drive_.setRecorderData(recorded);
    ASSERT_EQ(protocol_.initUpload(1), 1);
    WString data;
    // getUpload returns 0 for success, unlike the calls that return 1, and appends each block to
    // data. The 100 bytes arrive as 40, 40 and 20, so the third packet sets finished; the limit of
    // 10 stops a loop that would never end.
    int32_t finished = 0;
    int32_t packet = 0;
    while (!finished && packet < 10) ASSERT_EQ(protocol_.getUpload(1, 0x0100, ++packet, data, finished), 0) << packet;
    EXPECT_EQ(packet, 3);
    EXPECT_EQ(data.toUtf8(), FieldbusProtocol::binToAscii(recorded.data(), recorded.data() + recorded.size()));
    // The test never calls finishUpload itself: getUpload ends the upload along with the last
    // block.
    EXPECT_EQ(drive_.accessLog().back().kind, AccessKind::UploadEnd);
}

TEST_F(RtuToSimulatedDrive, BaudrateDetectionPings)
{
    // A ping reads one register from address 1, the second register of object 0.0, so that object
    // must exist for the drive to answer.
    drive_.define(0, 0, {0, 4, qoma::sim::Access::ReadOnly}); // register 1 answers
    EXPECT_EQ(protocol_.detectBaudrate(1), 2);                // 38400, tried first
    qoma::sim::FaultSwitches faults;
    faults.noAnswer = true;
    drive_.setFaults(faults);
    EXPECT_EQ(protocol_.ping(1, 19200), 0);
}

// An answer that comes late behind junk: the read fails, and the next
// request waits that answer out, so the next read gets its own value.
TEST_F(RtuToSimulatedDrive, ALateAnswerBehindJunkIsNotTheNextReadsAnswer)
{
    qoma::sim::FaultSwitches faults;
    faults.junkBeforeAnswer = 3;
    faults.lateAnswer = std::chrono::milliseconds(100);
    drive_.setFaults(faults);
    int32_t value = 0;
    EXPECT_EQ(protocol_.readParameter(1, 4, 40, 1, value), 0);
    // The faults are lifted before the second read, so only what is left of the first exchange can
    // disturb it.
    drive_.setFaults({});
    // A value the late answer does not carry.
    ASSERT_TRUE(drive_.write(40, 1, 0x55).ok());
    EXPECT_EQ(protocol_.readParameter(1, 4, 40, 1, value), 1);
    EXPECT_EQ(value, 0x55);
}

// Input that answers no request (a copy of the answer, junk, a late answer)
// never passes for the next request's answer, and the link goes on working.
class StrayRtuInput : public RtuToSimulatedDrive, public testing::WithParamInterface<qoma::testing::StrayInputRow> {};

TEST_P(StrayRtuInput, DoesNotReachTheNextRequest)
{
    const auto& row = GetParam();
    qoma::sim::FaultSwitches faults;
    // The row gets the transport's total read timeout, so that its delays can be set in relation
    // to it.
    row.set(faults, std::chrono::milliseconds(HardwareInterfaceModbusRs485Dll::kReadTotalTimeoutMs));
    drive_.setFaults(faults);
    // Taken before the faulty read, so that the wait below can tell new stray sends from earlier
    // ones.
    const auto sendsBefore = drive_.straySends();
    int32_t value = 0;
    EXPECT_EQ(protocol_.readParameter(1, 4, 40, 1, value), row.accessAnswered ? 1 : 0);
    // 7 is the starting value of 40.1; an unanswered read leaves the initial 0.
    EXPECT_EQ(value, row.accessAnswered ? 7 : 0);
    drive_.setFaults({});
    if (row.waitBeforeNext) {
        ASSERT_TRUE(qoma::testing::waitForStrayInput(drive_, *rtu_, sendsBefore));
    }
    // A value the stray input does not carry.
    ASSERT_TRUE(drive_.write(40, 1, 0x55).ok());
    EXPECT_EQ(protocol_.readParameter(1, 4, 40, 1, value), 1);
    EXPECT_EQ(value, 0x55);
    EXPECT_EQ(protocol_.getLastErrorCode(), 0);
    // A write and one more read show that requests and answers stay in step beyond the first
    // exchange.
    EXPECT_EQ(protocol_.writeParameter(1, 4, 40, 1, 9), 1);
    EXPECT_EQ(protocol_.getLastErrorCode(), 0);
    EXPECT_EQ(protocol_.readParameter(1, 4, 40, 1, value), 1);
    EXPECT_EQ(value, 9);
}

INSTANTIATE_TEST_SUITE_P(Rows, StrayRtuInput, testing::ValuesIn(qoma::testing::kStrayInputRows), qoma::test::RowName{});

// libmodbus as the RTU slave, joined to our line by socat.
class LibmodbusRtuSlave {
public:
    static constexpr int kSlave = 17;
    static constexpr int kFirstRegister = 0x2800; // object 40.0
    static constexpr int kRegisters = 16;

    explicit LibmodbusRtuSlave(const std::string& device)
    {
        ctx_ = modbus_new_rtu(device.c_str(), 38400, 'N', 8, 1);
        // Only holding registers are mapped: 16 from 0x2800 to 0x280F, which are objects 40.0 to
        // 40.7 at two registers each. They start at zero, and libmodbus refuses other addresses
        // with an exception.
        mapping_ = modbus_mapping_new_start_address(0, 0, 0, 0, kFirstRegister, kRegisters, 0, 0);
        if (!ctx_ || !mapping_ || modbus_set_slave(ctx_, kSlave) != 0 || modbus_connect(ctx_) != 0)
            throw std::runtime_error("libmodbus slave set-up failed");
        modbus_set_indication_timeout(ctx_, 0, 100000); // lets the thread see the stop
        // Started last, because the loop uses the context and the mapping at once.
        thread_ = std::thread([this] {
            uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
            while (!stop_) {
                const int length = modbus_receive(ctx_, query);
                // A timeout gives -1 and a request for another slave gives 0; neither is answered,
                // and the loop goes back to check stop_.
                if (length > 0) modbus_reply(ctx_, query, length, mapping_);
            }
        });
    }
    ~LibmodbusRtuSlave()
    {
        // The thread must be joined before anything is freed, as it may still be inside
        // modbus_receive. On a quiet line the indication timeout of 0.1 s bounds that wait.
        stop_ = true;
        thread_.join();
        modbus_close(ctx_);
        modbus_free(ctx_);
        modbus_mapping_free(mapping_);
    }
    // Read only after the exchange that wrote it has completed.
    uint16_t registerAt(int address) const { return mapping_->tab_registers[address - kFirstRegister]; }

private:
    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* mapping_ = nullptr;
    // Atomic because the destructor sets it while the slave thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(RtuToLibmodbusSlave, ReadsAndWrites)
{
    qoma::testing::PortFolder ports;
    constexpr int kSlaveCom = 8;
    // Declared before the slave and the protocol, so the line exists when both open it and is
    // taken down after them.
    qoma::testing::SocatLink link(ports.comPath(kSlaveCom), ports.path() / "slave");
    LibmodbusRtuSlave slave((ports.path() / "slave").string());
    FieldbusProtocolModbusRtu protocol(0);
    ASSERT_TRUE(connect(protocol, kSlaveCom, 38400));
    const int address = LibmodbusRtuSlave::kSlave;
    EXPECT_EQ(protocol.writeParameter(address, 4, 40, 1, 0x12345678), 1);
    // The high word goes into the lower register, so 0x12345678 is split into 0x1234 at 0x2802 and
    // 0x5678 at 0x2803.
    EXPECT_EQ(slave.registerAt(0x2802), 0x1234);
    EXPECT_EQ(slave.registerAt(0x2803), 0x5678);
    int32_t value = 0;
    EXPECT_EQ(protocol.readParameter(address, 4, 40, 1, value), 1);
    EXPECT_EQ(value, 0x12345678);
    const uint8_t block[] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02};
    // Subindex 2 starts at register 0x2804, behind the object just written, and the six bytes fill
    // three registers.
    EXPECT_EQ(protocol.sendData(address, 40, 2, block, 6), 1);
    uint8_t text[16] = {};
    // The size counts hex digits, not bytes: 16 digits are four registers. The last one lies
    // behind the six bytes and still holds zero, hence the closing 0000. The length is passed to
    // std::string because the buffer has no room for a terminator.
    EXPECT_EQ(protocol.readData(address, 40, 2, text, 16), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 16), "DEADBEEF01020000");
    // Unmapped registers are refused; libmodbus does not serve diagnostics,
    // so the refusal ends as a failure with the line's code.
    EXPECT_EQ(protocol.readParameter(address, 4, 1, 10, value), 0);
    EXPECT_EQ(protocol.getLastErrorCode(), 65535);
    protocol.closeInterface();
}

} // namespace
