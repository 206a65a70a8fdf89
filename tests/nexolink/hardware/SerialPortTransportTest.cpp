// The serial-port transport on pseudo-terminals linked into a port folder:
// line formats, the port listing, opening and closing, and exchanges with a
// peer played by the test (stale input, whole answers, missing and endless
// answers).
#include "fixtures/rtu/LineLooks.h"
#include "fixtures/rtu/PortFolder.h"
#include "fixtures/rtu/PseudoTerminal.h"
#include "hardware/serial/HardwareInterfaceSerialPort.h"
#include "hardware/serial/SerialKeys.h"
#include "qoma/serial/SerialPort.h"

#include <gtest/gtest.h>

#include <termios.h>
#include <thread>

using namespace Nexolink;
using corvane::WString;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr auto kPeerWait = std::chrono::milliseconds(2000);
constexpr uint32_t kByteTimeoutMs = 2000;

GenericParameters lineSettings(const char* parity, const char* dataBits, const char* stopBits)
{
    GenericParameters bag;
    bag.setString(SerialKeys::kParity, WString(parity));
    bag.setString(SerialKeys::kDataBits, WString(dataBits));
    bag.setString(SerialKeys::kStopBits, WString(stopBits));
    return bag;
}

GenericParameters telegram(const std::string& text, const char* end = "\r")
{
    GenericParameters bag;
    bag.setData(Bytes(text.begin(), text.end()));
    bag.setString(SerialKeys::kAnswerEnd, WString(end));
    return bag;
}

Bytes bytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

TEST(SerialLineFormat, SettingsBagToLineFormat)
{
    const struct {
        const char* parity;
        const char* dataBits;
        const char* stopBits;
        char wantParity;
        int32_t wantData;
        int32_t wantStop;
    } cases[] = {
        {"E", "7", "1", 'E', 7, 1}, {"N", "8", "2", 'N', 8, 2}, {"O", "8", "1", 'O', 8, 1},
        {"X", "8", "1", 'N', 8, 1}, // any other letter: none
        {"E", "7", "0", 'E', 7, 1}, {"E", "7", "4", 'E', 7, 1}, {"N", "x", "1", 'N', 0, 1},
    };
    for (const auto& c : cases) {
        const auto format = HardwareInterfaceSerialPort::lineFormat(lineSettings(c.parity, c.dataBits, c.stopBits));
        ASSERT_TRUE(format) << c.parity << c.dataBits << c.stopBits;
        EXPECT_EQ(format->parity, c.wantParity);
        EXPECT_EQ(format->dataBits, c.wantData);
        EXPECT_EQ(format->stopBits, c.wantStop);
    }
    // Mark and space parity and one and a half stop bits cannot be carried here.
    EXPECT_FALSE(HardwareInterfaceSerialPort::lineFormat(lineSettings("M", "8", "1")));
    EXPECT_FALSE(HardwareInterfaceSerialPort::lineFormat(lineSettings("S", "8", "1")));
    EXPECT_FALSE(HardwareInterfaceSerialPort::lineFormat(lineSettings("N", "8", "3")));
}

class SerialPortTransportTest : public testing::Test {
protected:
    void SetUp() override { ports.link(101, peer.devicePath()); }

    std::shared_ptr<HardwareInterfaceSerialPort> port(int number)
    {
        std::vector<std::shared_ptr<HardwareInterface>> list;
        prototype.getAvailableInterfaces(list);
        for (const auto& entry : list) {
            if (entry->getUniqueId() == number) {
                auto serial = std::dynamic_pointer_cast<HardwareInterfaceSerialPort>(entry);
                serial->setBaudrate(19200);
                // A pseudo-terminal carries 8 data bits without parity only:
                // the C library refuses other formats on it once it checks.
                serial->setParameters(lineSettings("N", "8", "1"));
                serial->setByteTimeout(kByteTimeoutMs);
                return serial;
            }
        }
        return nullptr;
    }

    // The peer reads the request, then answers.
    std::thread answerAfter(std::size_t requestBytes, Bytes reply)
    {
        return std::thread([this, requestBytes, reply] {
            request = peer.receive(requestBytes, kPeerWait);
            peer.send(reply);
        });
    }

    qoma::testing::PortFolder ports;
    qoma::testing::PseudoTerminal peer;
    HardwareInterfaceSerialPort prototype;
    Bytes request;
};

TEST_F(SerialPortTransportTest, ListsThePortsSortedByTheirNames)
{
    qoma::testing::PseudoTerminal second, third;
    ports.link(102, second.devicePath());
    ports.link(1010, third.devicePath());
    std::vector<std::shared_ptr<HardwareInterface>> list;
    EXPECT_EQ(prototype.getAvailableInterfaces(list), 0);
    // The system's own serial devices may be listed too; ours lie beyond their numbers.
    std::vector<std::pair<std::string, int32_t>> ours;
    for (const auto& entry : list) {
        if (entry->getUniqueId() > 96) ours.emplace_back(entry->getName().toUtf8(), entry->getUniqueId());
        EXPECT_EQ(entry->getName().toUtf8(), entry->getNameToOpen().toUtf8());
    }
    EXPECT_EQ(ours,
              (std::vector<std::pair<std::string, int32_t>>{{"COM101", 101}, {"COM1010", 1010}, {"COM102", 102}}));
}

TEST_F(SerialPortTransportTest, OpensAtTheBaudRateAndClosesTheDescriptor)
{
    auto serial = port(101);
    ASSERT_TRUE(serial);
    EXPECT_EQ(serial->closeInterface(), 1) << "closing a port never opened is harmless";
    ASSERT_EQ(serial->openInterface(), 1);
    termios tio{};
    ASSERT_EQ(tcgetattr(peer.deviceFd(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), B19200);
    qoma::serial::SerialPort other;
    EXPECT_NE(other.open(peer.devicePath()), 0) << "held exclusively while open";
    EXPECT_EQ(serial->closeInterface(), 1);
    EXPECT_FALSE(serial->isOpen());
    EXPECT_EQ(other.open(peer.devicePath()), 0) << "released on close";
    other.close();

    // A copy of the open port cannot share it: it starts closed.
    ASSERT_EQ(serial->openInterface(), 1);
    HardwareInterfaceSerialPort copy(*serial);
    EXPECT_FALSE(copy.isOpen());
    serial.reset();
    EXPECT_EQ(other.open(peer.devicePath()), 0) << "released when the last owner goes";
}

TEST_F(SerialPortTransportTest, OpenFailsForMissingPortsAndFormatsThePortCannotCarry)
{
    auto serial = port(101);
    ASSERT_TRUE(serial);
    serial->setParameters(lineSettings("M", "8", "1"));
    EXPECT_EQ(serial->openInterface(), 0);
    serial->setParameters(lineSettings("N", "x", "1"));
    EXPECT_EQ(serial->openInterface(), 0) << "no data bits";
    EXPECT_EQ(serial->closeInterface(), 1);

    // A port that went away after it was listed.
    {
        qoma::testing::PseudoTerminal gone;
        ports.link(150, gone.devicePath());
        serial = port(150);
        ASSERT_TRUE(serial);
    }
    std::filesystem::remove(ports.comPath(150));
    EXPECT_EQ(serial->openInterface(), 0);
    EXPECT_EQ(port(150), nullptr) << "no longer listed";
}

TEST_F(SerialPortTransportTest, AnswerUpToTheEndCharacterWithStaleInputDiscarded)
{
    auto serial = port(101);
    ASSERT_EQ(serial->openInterface(), 1);
    // Bytes on the line before the request belong to nothing.
    peer.send(bytes("0A0000010000FFFF\r"));
    ASSERT_TRUE(peer.waitInputQueued(17, kPeerWait));
    auto peerThread = answerAfter(17, bytes("0A1C12AB0000001F\r"));
    GenericParameters answer;
    const int32_t result = serial->sendMessage(telegram("021C12AB00000000\r"), answer);
    peerThread.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(request, bytes("021C12AB00000000\r"));
    EXPECT_EQ(answer.getData(), bytes("0A1C12AB0000001F\r"));
}

TEST_F(SerialPortTransportTest, MissingUnfinishedAndEndlessAnswersFail)
{
    auto serial = port(101);
    serial->setByteTimeout(HardwareInterfaceSerialPort::kReadTotalMs);
    ASSERT_EQ(serial->openInterface(), 1);
    GenericParameters answer;
    answer.setData(bytes("kept"));
    EXPECT_EQ(serial->sendMessage(telegram("#01\r"), answer), 0);
    EXPECT_EQ(answer.getData(), bytes("kept"));

    auto peerThread = answerAfter(4, bytes("#01"));
    EXPECT_EQ(serial->sendMessage(telegram("#01\r"), answer), 0) << "no end character";
    peerThread.join();
    EXPECT_EQ(answer.getData(), bytes("kept"));

    // A peer that never stops talking cannot hold the reader.
    peerThread = answerAfter(4, Bytes(HardwareInterfaceSerialPort::kLongestAnswer + 500, 'A'));
    EXPECT_EQ(serial->sendMessage(telegram("#01\r"), answer), 0);
    peerThread.join();

    EXPECT_EQ(serial->sendMessage(telegram("#01\r", ""), answer), 0) << "no end character named";
}

// The peer's end of the line closed, as when the drive's adapter is pulled:
// a line that is gone reports input on every look and gives none. The
// exchange it cuts fails at once, and so does every one after it, also one
// that would first wait for the late answer of a request before; none looks
// at the line more than a few times.
TEST_F(SerialPortTransportTest, ALineThatHangsUpFailsEachExchangeAtOnce)
{
    constexpr uint64_t kMostLooks = 4;
    struct Loss {
        const char* name;
        // Before the hang-up: an answer cut short, waited for until its time-out.
        bool cutAnswerFirst;
    };
    for (const Loss loss : {Loss{"MidAnswer", false}, Loss{"WhileALateAnswerMayCome", true}}) {
        SCOPED_TRACE(loss.name);
        qoma::testing::PseudoTerminal line;
        ports.link(102, line.devicePath());
        auto serial = port(102);
        ASSERT_NE(serial, nullptr);
        serial->setByteTimeout(HardwareInterfaceSerialPort::kReadTotalMs);
        ASSERT_EQ(serial->openInterface(), 1);
        GenericParameters answer;
        if (loss.cutAnswerFirst) {
            std::thread peerThread([&] {
                line.receive(4, kPeerWait);
                line.send(bytes("0A1C"));
            });
            EXPECT_EQ(serial->sendMessage(telegram("#01\r"), answer), 0);
            peerThread.join();
        }
        qoma::testing::LineLooks looks(line.devicePath(), {line.deviceFd()});
        std::thread peerThread([&] {
            if (!loss.cutAnswerFirst) {
                line.receive(4, kPeerWait);
                line.send(bytes("0A1C"));
            }
            line.hangUp();
        });
        if (loss.cutAnswerFirst) peerThread.join();
        EXPECT_EQ(serial->sendMessage(telegram("#01\r"), answer), 0);
        if (!loss.cutAnswerFirst) peerThread.join();
        EXPECT_LE(looks.count(), kMostLooks) << "looked at a line that was gone until a time-out";
        looks.restart();
        EXPECT_EQ(serial->sendMessage(telegram("#01\r"), answer), 0);
        EXPECT_LE(looks.count(), kMostLooks);
        EXPECT_EQ(serial->closeInterface(), 1);
    }
}

} // namespace
