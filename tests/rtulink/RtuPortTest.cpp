// The line settings and timing the port derives from mbOpen's arguments,
// seen on a fake line: a pseudo-terminal keeps no parity.
#include "FakeLine.h"
#include "FakePortFixture.h"
#include "fixtures/RowNames.h"
#include "Frames.h"
#include "RtuPort.h"
#include "Transactions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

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

// The read interval time-out mbOpen sets, and the silence kept before each
// request: 3.5 characters of 11 bits, in whole nanoseconds.
struct BaudRow {
    std::uint32_t baud;
    std::uint32_t readIntervalMs;
    std::chrono::nanoseconds silence;
};

void PrintTo(const BaudRow& row, std::ostream* out)
{
    *out << row.baud << " baud";
}

const BaudRow kBauds[] = {
    {1200, 320, std::chrono::nanoseconds(32083333)}, {2400, 160, std::chrono::nanoseconds(16041666)},
    {4800, 80, std::chrono::nanoseconds(8020833)},   {9600, 40, std::chrono::nanoseconds(4010416)},
    {19200, 20, std::chrono::nanoseconds(2005208)},  {38400, 20, std::chrono::nanoseconds(1002604)},
    {57600, 20, std::chrono::nanoseconds(668402)},   {115200, 20, std::chrono::nanoseconds(334201)},
};

class BaudTimingTest : public RtuPortTest, public testing::WithParamInterface<BaudRow> {};

TEST_P(BaudTimingTest, SetsReadIntervalAndPreSendSilence)
{
    const auto& row = GetParam();
    ASSERT_EQ(port_.open(kCom, row.baud, 0), nullptr);
    std::uint32_t interval = 0, total = 0, write = 0;
    ASSERT_EQ(port_.getTimeouts(&interval, &total, &write), nullptr);
    EXPECT_EQ(interval, row.readIntervalMs);
    EXPECT_EQ(total, 2000u);
    EXPECT_EQ(write, 1000u);
    EXPECT_EQ(port_.silentInterval(), row.silence);
}

INSTANTIATE_TEST_SUITE_P(Bauds, BaudTimingTest, testing::ValuesIn(kBauds),
                         [](const auto& info) { return "Baud" + std::to_string(info.param.baud); });

// Every request looks at the line and discards what is pending before it goes
// out, however its exchange before ended: a reply read whole long ago may have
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
    // The request went out and the reply came before this; past this the
    // request's characters and the silence after them are over.
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + port_.silentInterval() * 23 / 7);
    if (row.reopen) {
        ASSERT_EQ(port_.open(1, 38400, 0), nullptr);
    }
    line_.inputLooks = 0;
    EXPECT_EQ(rtulink::readObjects(ctx_, 1, 0x2802, 2, &word, &diagnostic), nullptr);
    EXPECT_EQ(word, 0xA1A2A3A4u);
    EXPECT_GT(line_.inputLooks, 0u);
    ASSERT_FALSE(line_.purgedBefore.empty());
    EXPECT_TRUE(line_.purgedBefore.back());
}

INSTANTIATE_TEST_SUITE_P(Exchanges, LeftOverInputTest, testing::ValuesIn(kLeftOvers), qoma::test::RowName{});

} // namespace
} // namespace rtutest
