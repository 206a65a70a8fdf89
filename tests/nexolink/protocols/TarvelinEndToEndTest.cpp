// The maker's RS485 protocol through the serial-port transport against the
// simulated drive's ASCII front end on a pseudo-terminal linked as a COM port.
#include "ProtocolTestSupport.h"
#include "fixtures/StrayInput.h"
#include "fixtures/rtu/PortFolder.h"
#include "hardware/serial/HardwareInterfaceSerialPort.h"
#include "hardware/serial/SerialKeys.h"
#include "protocols/ascii/FieldbusProtocolTarvelin.h"
#include "qoma/sim/AsciiFrontEnd.h"

#include <gtest/gtest.h>

using namespace Nexolink;
using corvane::WString;

namespace {

// The simulated drive listens at this address. Address 8, one higher, must stay free: a test below
// relies on it giving no answer.
constexpr int32_t kDriveAddress = 7;
// The pseudo-terminal is linked under this number, and SetUp finds the port again in the interface
// list by it.
constexpr int kPort = 111;
// Long enough for a loaded machine; only a missing answer waits it out.
constexpr uint32_t kAnswerByteTimeoutMs = 1000;

// Members are built in the order they are declared, so drive must stand before ascii, which takes
// it. SetUp attaches the port to the protocol but does not open it; the tests do that through the
// protocol.
class TarvelinEndToEndTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Object 28.2 starts as FFFFFFFF and so reads as -1, which tells a value that was really
        // read from a variable left at 0.
        drive.define(28, 2, {0xFFFFFFFF, 4, qoma::sim::Access::ReadWrite});
        // The link must exist before the interfaces are listed, or the search below finds no entry
        // for the port.
        ports.link(kPort, ascii.devicePath());
        std::vector<std::shared_ptr<HardwareInterface>> list;
        HardwareInterfaceSerialPort().getAvailableInterfaces(list);
        // No match, or an entry of another class, leaves serial null; the assertion then ends
        // SetUp and the test body does not run.
        for (const auto& entry : list)
            if (entry->getUniqueId() == kPort) serial = std::dynamic_pointer_cast<HardwareInterfaceSerialPort>(entry);
        ASSERT_TRUE(serial);
        // A pseudo-terminal carries 8 data bits without parity only; the
        // drive's front end cannot tell the character format anyway.
        GenericParameters line;
        line.setString(SerialKeys::kParity, WString("N"));
        line.setString(SerialKeys::kDataBits, WString("8"));
        line.setString(SerialKeys::kStopBits, WString("1"));
        serial->setParameters(line);
        serial->setByteTimeout(kAnswerByteTimeoutMs);
        // Has to agree with the baud given to the front end, which answers at that rate and not at
        // 38400.
        serial->setBaudrate(19200);
        protocol.setHardwareInterface(serial);
    }

    qoma::sim::DriveCore drive;
    qoma::sim::AsciiFrontEnd ascii{drive, qoma::sim::AsciiSettings{.address = kDriveAddress, .baud = 19200}};
    qoma::testing::PortFolder ports;
    std::shared_ptr<HardwareInterfaceSerialPort> serial;
    FieldbusProtocolTarvelin protocol{0};
};

// Identification selects the drive and takes the link itself, so the accesses after it work
// without a call of adressDevice.
TEST_F(TarvelinEndToEndTest, IdentifiesReadsAndWrites)
{
    ASSERT_EQ(protocol.openInterface(kDriveAddress), 1);
    WString vendor, product, version, motor, serialNumber;
    ASSERT_EQ(protocol.readIdentification(kDriveAddress, vendor, product, version, motor, serialNumber), 1);
    EXPECT_EQ(vendor.toUtf8(), "Tarvelin");
    EXPECT_EQ(product.toUtf8(), "QSD-SIM");
    EXPECT_EQ(version.toUtf8(), "PR021249V0260"); // 1.1 = 0x5301, 1.2 = 0x0104
    EXPECT_EQ(motor.toUtf8(), "00001001");
    EXPECT_EQ(serialNumber.toUtf8(), "20240017");
    EXPECT_EQ(drive.value(1, 10), 1u) << "the link was taken";

    int32_t value = 0;
    ASSERT_EQ(protocol.readParameter(kDriveAddress, 4, 28, 2, value), 1);
    EXPECT_EQ(value, -1) << "FFFFFFFF is no 0";
    ASSERT_EQ(protocol.writeParameter(kDriveAddress, 4, 28, 2, 0x12345678), 1);
    EXPECT_EQ(protocol.getLastErrorCode(), 0);
    EXPECT_EQ(drive.value(28, 2), 0x12345678u);
    EXPECT_EQ(protocol.closeInterface(), 1);
}

// A refusal is still an answer: both calls return 1, and the refusal shows in the error code, in
// the untouched 55 and in object 1.1 keeping its value.
TEST_F(TarvelinEndToEndTest, RefusedAccessesCarryTheDrivesErrorNumberAndText)
{
    ASSERT_EQ(protocol.openInterface(kDriveAddress), 1);
    ASSERT_EQ(protocol.adressDevice(kDriveAddress), 1);
    int32_t value = 55;
    EXPECT_EQ(protocol.readParameter(kDriveAddress, 4, 99, 1, value), 1);
    EXPECT_EQ(value, 55);
    EXPECT_EQ(protocol.getLastErrorCode(), 0x21);
    EXPECT_EQ(protocol.getLastErrorString().toUtf8(), "Object does not exist");
    EXPECT_EQ(protocol.writeParameter(kDriveAddress, 4, 1, 1, 5), 1);
    EXPECT_EQ(protocol.getLastErrorCode(), 0x22);
    EXPECT_EQ(drive.value(1, 1), 0x5301u);
}

TEST_F(TarvelinEndToEndTest, NoAnswerFromADriveNotAddressedOrSilent)
{
    serial->setByteTimeout(HardwareInterfaceSerialPort::kReadTotalMs);
    ASSERT_EQ(protocol.openInterface(kDriveAddress), 1);
    WString vendor, product, version, motor, serialNumber;
    // Asking for address 8 also leaves drive 7 unselected, so the next read stays unanswered until
    // adressDevice selects it again.
    EXPECT_EQ(protocol.readIdentification(kDriveAddress + 1, vendor, product, version, motor, serialNumber), 0);
    int32_t value = 55;
    EXPECT_EQ(protocol.readParameter(kDriveAddress, 4, 1, 1, value), 0) << "no drive is selected";
    ASSERT_EQ(protocol.adressDevice(kDriveAddress), 1);
    qoma::sim::FaultSwitches faults;
    faults.noAnswer = true;
    drive.setFaults(faults);
    EXPECT_EQ(protocol.readParameter(kDriveAddress, 4, 1, 1, value), 0);
    EXPECT_EQ(value, 55);
    // The selection outlasts the silence: once the fault is gone, the read succeeds without
    // addressing the drive again.
    drive.setFaults({});
    EXPECT_EQ(protocol.readParameter(kDriveAddress, 4, 1, 1, value), 1);
    EXPECT_EQ(value, 0x5301);
}

TEST_F(TarvelinEndToEndTest, FindsTheDrivesBaudRate)
{
    // Tried from the fastest: 38400 gets no answer, 19200 does.
    EXPECT_EQ(protocol.detectBaudrate(kDriveAddress), 1);
    EXPECT_FALSE(serial->isOpen()) << "every ping closes the port again";
    EXPECT_EQ(protocol.ping(kDriveAddress, 38400), 0);
    EXPECT_EQ(protocol.ping(kDriveAddress, 19200), 1);
}

// Input that answers no request (a copy of the answer, junk, a late answer)
// never passes for the next request's answer, and the link goes on working.
class StrayAsciiInput : public TarvelinEndToEndTest,
                        public testing::WithParamInterface<qoma::testing::StrayInputRow> {};

// Goes to the port as its byte timeout and to the row as the time its fault is built around, so
// both have to use this one constant.
constexpr uint32_t kStrayRowByteTimeoutMs = 300;

// The first read provokes the stray input; the accesses after it must then get their own answers.
TEST_P(StrayAsciiInput, DoesNotReachTheNextRequest)
{
    const auto& row = GetParam();
    serial->setByteTimeout(kStrayRowByteTimeoutMs);
    ASSERT_EQ(protocol.openInterface(kDriveAddress), 1);
    ASSERT_EQ(protocol.adressDevice(kDriveAddress), 1);
    qoma::sim::FaultSwitches faults;
    row.set(faults, std::chrono::milliseconds(kStrayRowByteTimeoutMs));
    drive.setFaults(faults);
    // Taken before the read that sets off the stray input, since the wait below compares against
    // this count.
    const auto sendsBefore = drive.straySends();
    int32_t value = 0;
    // Some rows lose the answer to this first read: the call then gives 0 and the value keeps its
    // initial 0 instead of becoming -1.
    EXPECT_EQ(protocol.readParameter(kDriveAddress, 4, 28, 2, value), row.accessAnswered ? 1 : 0);
    EXPECT_EQ(value, row.accessAnswered ? -1 : 0);
    drive.setFaults({});
    if (row.waitBeforeNext) {
        ASSERT_TRUE(qoma::testing::waitForStrayInput(drive, ascii, sendsBefore));
    }
    // A value the stray input does not carry.
    ASSERT_TRUE(drive.write(28, 2, 0x55).ok());
    EXPECT_EQ(protocol.readParameter(kDriveAddress, 4, 28, 2, value), 1);
    EXPECT_EQ(value, 0x55);
    EXPECT_EQ(protocol.getLastErrorCode(), 0);
    // A write and a read more show that requests and answers stay in step, not just that one
    // answer came through.
    EXPECT_EQ(protocol.writeParameter(kDriveAddress, 4, 28, 2, 9), 1);
    EXPECT_EQ(protocol.getLastErrorCode(), 0);
    EXPECT_EQ(drive.value(28, 2), 9u);
    EXPECT_EQ(protocol.readParameter(kDriveAddress, 4, 28, 2, value), 1);
    EXPECT_EQ(value, 9);
}

INSTANTIATE_TEST_SUITE_P(Rows, StrayAsciiInput, testing::ValuesIn(qoma::testing::kStrayInputRows),
                         qoma::test::RowName{});

} // namespace
