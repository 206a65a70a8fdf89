// The line settings and timing the port derives from mbOpen's arguments,
// seen on a fake line: a pseudo-terminal keeps no parity.
#include "FakeLine.h"
#include "FakePortFixture.h"
#include "fixtures/RowNames.h"
#include "Frames.h"
#include "RtuPort.h"
#include "Transactions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

namespace rtutest {
namespace {

using qoma::serial::Parity;
constexpr std::uint16_t kCom = 1;

class RtuPortTest : public testing::Test {
protected:
    FakeLineScript line_;
    rtulink::RtuPort port_{std::make_unique<FakeLine>(line_)};
};

struct ModeRow {
    const char* name;
    std::uint16_t mode;
    Parity parity;
    int stopBits;
};

using qoma::test::PrintTo;

// Bit 0: two stop bits; bits 1 and 2: 4 even parity, 6 odd, else none.
const ModeRow kModes[] = {
    {"NoParityOneStopBit", 0, Parity::None, 1},    {"NoParityTwoStopBits", 1, Parity::None, 2},
    {"Bit1AloneIsNoParity", 2, Parity::None, 1},   {"EvenParity", 4, Parity::Even, 1},
    {"EvenParityTwoStopBits", 5, Parity::Even, 2}, {"OddParity", 6, Parity::Odd, 1},
    {"OddParityTwoStopBits", 7, Parity::Odd, 2},   {"HigherBitsIgnored", 0xFFF8 | 4, Parity::Even, 1},
};

class ModeBitsTest : public RtuPortTest, public testing::WithParamInterface<ModeRow> {};

TEST_P(ModeBitsTest, ReachTheLineSettings)
{
    const auto& row = GetParam();
    ASSERT_EQ(port_.open(kCom, 19200, row.mode), nullptr);
    ASSERT_EQ(line_.configured.size(), 1u);
    const auto& settings = line_.configured.back();
    EXPECT_EQ(settings.baud, 19200u);
    EXPECT_EQ(settings.dataBits, 8);
    EXPECT_EQ(settings.parity, row.parity);
    EXPECT_EQ(settings.stopBits, row.stopBits);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeBitsTest, testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

// The read interval time-out and the pre-send wait mbOpen sets: 3.5
// characters of 11 bits in whole milliseconds, at least 1.
struct BaudRow {
    std::uint32_t baud;
    std::uint32_t readIntervalMs;
    std::uint32_t preSendWaitMs;
};

void PrintTo(const BaudRow& row, std::ostream* out)
{
    *out << row.baud << " baud";
}

const BaudRow kBauds[] = {
    {1200, 320, 32}, {2400, 160, 16}, {4800, 80, 8},  {9600, 40, 4},
    {19200, 20, 2},  {38400, 20, 1},  {57600, 20, 1}, {115200, 20, 1},
};

class BaudTimingTest : public RtuPortTest, public testing::WithParamInterface<BaudRow> {};

TEST_P(BaudTimingTest, SetsReadIntervalAndPreSendWait)
{
    const auto& row = GetParam();
    ASSERT_EQ(port_.open(kCom, row.baud, 0), nullptr);
    std::uint32_t interval = 0, total = 0, write = 0;
    ASSERT_EQ(port_.getTimeouts(&interval, &total, &write), nullptr);
    EXPECT_EQ(interval, row.readIntervalMs);
    EXPECT_EQ(total, 2000u);
    EXPECT_EQ(write, 1000u);
    EXPECT_EQ(port_.preSendWait(), row.preSendWaitMs);
}

INSTANTIATE_TEST_SUITE_P(Bauds, BaudTimingTest, testing::ValuesIn(kBauds),
                         [](const auto& info) { return "Baud" + std::to_string(info.param.baud); });

// After a read that got nothing the next request first waits for that
// read's late reply; a line found gone then gets no request: the send fails
// with its text and EIO, nothing written.
TEST_F(RtuPortTest, AHangUpSeenWhileWaitingOutALateReplyKeepsTheRequestBack)
{
    ASSERT_EQ(port_.open(kCom, 38400, 0), nullptr);
    const std::uint8_t request[] = {1, 3, 0x28, 2, 0, 2};
    ASSERT_EQ(port_.send(request, sizeof request), nullptr);
    std::uint8_t reply[9];
    ASSERT_EQ(port_.receive(reply, sizeof reply).count, 0u);
    line_.hungUp = true;
    line_.inputLooks = 0;
    const auto failed = port_.send(request, sizeof request);
    EXPECT_STREQ(failed, ("ERRDLL:Error while sending data.  " + std::to_string(EIO)).c_str());
    EXPECT_GT(line_.inputLooks, 0u);
    EXPECT_EQ(line_.written.size(), 1u) << "the request went out on a line that was gone";
}

// Every request discards what is pending before it goes out, however its
// exchange before ended: a reply read whole long ago may have
// been followed by a copy or by noise, and input may have come to a connection
// opened again. That input does not pass for the request's own reply.
struct LeftOverRow {
    const char* name;
    FakeAnswer first;
    bool firstFails;
    bool reopen = false;
};

const Bytes kFirstReply = withCrc({1, 0x03, 4, 0xB1, 0xB2, 0xB3, 0xB4});
const Bytes kSecondReply = withCrc({1, 0x03, 4, 0xA1, 0xA2, 0xA3, 0xA4});

Bytes joined(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes lastByteFlipped(Bytes frame)
{
    frame.back() ^= 0xFF;
    return frame;
}

const LeftOverRow kLeftOvers[] = {
    {"ReplyReadWhole", {kFirstReply, 0, {}}, false},
    {"AnswerCameAfterTheTimeOut", {{}, 0, {}, kFirstReply}, true},
    {"MoreCameWithTheReply", {joined(kFirstReply, {0x01, 0x03}), 0, {}}, false},
    {"ForeignAddressLeftItsRest", {withCrc({2, 0x03, 4, 0xB1, 0xB2, 0xB3, 0xB4}), 0, {}}, true},
    {"ChecksumWrong", {lastByteFlipped(kFirstReply), 0, {}}, true},
    {"ReplyReadWholeThenOpenedAgain", {kFirstReply, 0, {}}, false, true},
};

class LeftOverInputTest : public FakePortFixture<LeftOverRow> {};

TEST_P(LeftOverInputTest, IsDiscardedBeforeEveryRequest)
{
    const auto& row = GetParam();
    line_.answers = {row.first, {kSecondReply, 0, {}}};
    std::uint32_t word = 0;
    std::uint16_t diagnostic = 0;
    const auto first = rtulink::readObjects(ctx_, 1, 0x2802, 2, &word, &diagnostic);
    EXPECT_EQ(first != nullptr, row.firstFails) << (first ? first : "");
    if (row.reopen) {
        ASSERT_EQ(port_.open(1, 38400, 0), nullptr);
    }
    EXPECT_EQ(rtulink::readObjects(ctx_, 1, 0x2802, 2, &word, &diagnostic), nullptr);
    EXPECT_EQ(word, 0xA1A2A3A4u);
    ASSERT_FALSE(line_.purgedBefore.empty());
    EXPECT_TRUE(line_.purgedBefore.back());
}

INSTANTIATE_TEST_SUITE_P(Exchanges, LeftOverInputTest, testing::ValuesIn(kLeftOvers), qoma::test::RowName{});

} // namespace
} // namespace rtutest
