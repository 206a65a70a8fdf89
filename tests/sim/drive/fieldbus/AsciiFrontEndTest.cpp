/*
 * Talks to the ASCII front end through the serial device it serves, so that line settings, line
 * ends and silence are tested as a client meets them. SetUp opens and configures the port;
 * exchange then sends one telegram and collects the answer, where an empty string means that
 * nothing came. The drive answers telegrams only after "#07" has selected it, so the tests that
 * read or write objects send that first. Fault switches are set on the drive and act on the
 * answers that follow.
 */
#include "qoma/serial/SerialPort.h"
#include "qoma/sim/AsciiFrontEnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace qoma::sim;
using qoma::serial::LineSettings;
using qoma::serial::Parity;

// Long enough for a loaded machine; a missing answer costs it once.
constexpr std::uint32_t kAnswerTimeoutMs = 1000;
// Where silence is expected the whole time is spent waiting, so this is kept shorter than the wait
// for a real answer.
constexpr std::uint32_t kNoAnswerTimeoutMs = 300;

class AsciiFrontEndTest : public testing::Test {
protected:
    void SetUp() override
    {
        drive_.define(28, 2, {0x12345678, 4, Access::ReadWrite});
        ASSERT_EQ(port_.open(ascii_.devicePath()), 0);
        ASSERT_EQ(port_.configure(kLine), 0);
    }

    // Sends a telegram and reads up to and including the carriage return.
    std::string exchange(const std::string& telegram, std::uint32_t timeoutMs = kAnswerTimeoutMs)
    {
        port_.setTimeouts({0, timeoutMs, 1000});
        const std::string bytes = telegram + "\r";
        EXPECT_EQ(port_.write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()).count, bytes.size());
        std::string answer;
        for (;;) {
            std::uint8_t c = 0;
            // A timeout returns what has arrived so far, which lets a test see an answer that was
            // cut before its carriage return.
            if (port_.read(&c, 1).count != 1) return answer;
            answer.push_back(static_cast<char>(c));
            if (c == '\r') return answer;
        }
    }

    static constexpr LineSettings kLine{19200, 7, Parity::Even, 1};
    DriveCore drive_;
    // Declared after the drive it is built on and before the port that opens its device, so
    // destruction closes the port first and ends the drive last.
    AsciiFrontEnd ascii_{drive_, AsciiSettings{.address = 7}};
    qoma::serial::SerialPort port_;
};

TEST_F(AsciiFrontEndTest, AddressedDriveReadsWritesAndRefuses)
{
    EXPECT_EQ(exchange("0202001C00000000", kNoAnswerTimeoutMs), "") << "not addressed yet";
    EXPECT_EQ(exchange("#12", kNoAnswerTimeoutMs), "") << "another drive's address";
    EXPECT_EQ(exchange("#07"), "#07\r");
    EXPECT_EQ(exchange("0202001C00000000"), "0A02001C12345678\r");
    EXPECT_EQ(exchange("0902001CFFFFFFFF"), "0902001CFFFFFFFF\r");
    EXPECT_EQ(drive_.value(28, 2), 0xFFFFFFFFu);
    EXPECT_EQ(exchange("0901000100000001"), "0F01000100000022\r");
}

TEST_F(AsciiFrontEndTest, WakeUpCharactersBeforeTheAddressAreIgnored)
{
    const std::string wakeUp(10, '#');
    // Sent without a carriage return, so these ten characters and the "#07" that follows reach the
    // drive as one line.
    port_.write(reinterpret_cast<const std::uint8_t*>(wakeUp.data()), wakeUp.size());
    EXPECT_EQ(exchange("#07"), "#07\r");
}

// A line longer than any telegram is noise up to its carriage return, also
// when its last characters would make a telegram; the next line is read anew.
TEST_F(AsciiFrontEndTest, OverlongLinesGetNoAnswer)
{
    ASSERT_EQ(exchange("#07"), "#07\r");
    EXPECT_EQ(exchange("0202001C000000000", kNoAnswerTimeoutMs), "") << "one character more than a telegram";
    // The sevens alone already exceed the longest telegram. The valid write of 5 to 28.2 behind
    // them must not be carried out, which the value check below shows.
    const std::string noise(AsciiFrontEnd::kLongestTelegram + 1, '7');
    EXPECT_EQ(exchange(noise + "0902001C00000005", kNoAnswerTimeoutMs), "") << "a telegram at the end of noise";
    EXPECT_EQ(drive_.value(28, 2), 0x12345678u);
    EXPECT_EQ(exchange("0202001C00000000"), "0A02001C12345678\r");
}

TEST_F(AsciiFrontEndTest, OtherBaudRatesGetNoAnswer)
{
    for (const std::uint32_t baud : {9600u, 38400u, 115200u}) {
        ASSERT_EQ(port_.configure({baud, 7, Parity::Even, 1}), 0) << baud;
        EXPECT_EQ(exchange("#07", kNoAnswerTimeoutMs), "") << baud;
    }
    ASSERT_EQ(port_.configure(kLine), 0);
    EXPECT_EQ(exchange("#07"), "#07\r");
    EXPECT_TRUE(drive_.accessLog().empty());
}

TEST_F(AsciiFrontEndTest, FaultSwitches)
{
    ASSERT_EQ(exchange("#07"), "#07\r");
    FaultSwitches faults;
    faults.noAnswer = true;
    drive_.setFaults(faults);
    EXPECT_EQ(exchange("0202001C00000000", kNoAnswerTimeoutMs), "");
    faults = {};
    faults.answerBytes = 10;
    drive_.setFaults(faults);
    EXPECT_EQ(exchange("0202001C00000000", kNoAnswerTimeoutMs), "0A02001C12") << "cut before the carriage return";
    faults = {};
    faults.deadAfterAnswers = 1;
    drive_.setFaults(faults);
    // The count begins with setFaults: the answers given earlier in this test do not use up the
    // one that is still allowed.
    EXPECT_EQ(exchange("0202001C00000000"), "0A02001C12345678\r");
    EXPECT_EQ(exchange("0202001C00000000", kNoAnswerTimeoutMs), "");
}

} // namespace
