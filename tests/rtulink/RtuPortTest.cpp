// The line settings and timing the port derives from mbOpen's arguments,
// seen on a fake line: a pseudo-terminal keeps no parity.
#include "FakeLine.h"
#include "fixtures/RowNames.h"
#include "RtuPort.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace rtutest
