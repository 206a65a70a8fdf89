// The trigger tab's rules: value fields by trigger type, the hex-or-number
// reading, the codes read back from the drive, the delay in ticks.
#include "recordwindow/TriggerTabRules.h"

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;

TEST(TriggerTabRules, FieldsByTriggerType)
{
    struct Case {
        int slope;
        const char* t1;
        const char* t2;
        TriggerFieldValues expected;
    };
    const Case cases[] = {
        {1, "1500", "7", {1500, 0, 0, 0}},
        {kBinaryOr, "0x00F0", "0x0010", {0, 16, 0, 240}},
        {kBinaryAnd, "0x00F0", "0x0010", {16, 0, 240, 0}},
        {kBinaryAnd, "0xFFFF", "0X10", {0, 0, 65535, 0}}, // capital X reads as a number: 0
        {kBinaryAnd, "12", "12abc", {12, 0, 12, 0}},
        {6, "100", "200", {100, 200, 0, 0}},
        {7, "-5", "", {-5, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto read = triggerFieldValues(c.slope, QString::fromUtf8(c.t1), QString::fromUtf8(c.t2));
        EXPECT_EQ(read.values.valVal1, c.expected.valVal1) << c.slope << " " << c.t1;
        EXPECT_EQ(read.values.valVal2, c.expected.valVal2) << c.slope << " " << c.t1;
        EXPECT_EQ(read.values.valMask1, c.expected.valMask1) << c.slope << " " << c.t1;
        EXPECT_EQ(read.values.valMask2, c.expected.valMask2) << c.slope << " " << c.t1;
    }
    const auto tooWide = triggerFieldValues(kBinaryOr, QStringLiteral("0x1FFFFFFFF"), QStringLiteral("1"));
    EXPECT_TRUE(tooWide.val1Failed);
    EXPECT_FALSE(tooWide.val2Failed);
}

TEST(TriggerTabRules, DisplayByTriggerType)
{
    EXPECT_FALSE(triggerDisplay(1).val2Shown);
    EXPECT_EQ(triggerDisplay(1).labelVal1, 3461);
    EXPECT_EQ(triggerDisplay(kBinaryOr).labelVal, 3466);
    EXPECT_FALSE(triggerDisplay(kBinaryOr).unit1Shown);
    EXPECT_TRUE(triggerDisplay(6).unit2Shown);
    EXPECT_EQ(triggerDisplay(7).labelVal2, 3464);
}

TEST(TriggerTabRules, CodesReadBackFromTheDrive)
{
    EXPECT_EQ(slopeIndexOfCode(4, 0, 0), kBinaryAnd);
    EXPECT_EQ(slopeIndexOfCode(4, 0, 3), kBinaryOr);
    EXPECT_EQ(slopeIndexOfCode(5, 0, 0), 6);
    EXPECT_EQ(slopeIndexOfCode(6, 0, 0), 7);
    EXPECT_EQ(slopeIndexOfCode(2, 0, 0), 2);
    EXPECT_FALSE(slopeIndexOfCode(7, 0, 0).has_value());
    EXPECT_FALSE(slopeIndexOfCode(-1, 0, 0).has_value());
    for (int index = 0; index < kTriggerTypes; ++index) {
        // Every list entry's drive code reads back to an entry of the same code.
        const auto back = slopeIndexOfCode(kSlopeCodes[index], index == kBinaryOr ? 1 : 0, 0);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(kSlopeCodes[*back], kSlopeCodes[index]);
    }
}

TEST(TriggerTabRules, DelayInTicks)
{
    EXPECT_EQ(delayTicks(1, 250), 4);
    EXPECT_EQ(delayTicks(1.1, 250), 5);
    EXPECT_EQ(delayTicks(-1.1, 250), -5);
    EXPECT_EQ(delayTicks(250, 100000), 3);
    EXPECT_EQ(delayTicks(-3, 1000), -3);
    EXPECT_EQ(delayTicks(0, 250), 0);
    EXPECT_FALSE(delayTicks(5, 0).has_value()); // a timebase of 0 has no ticks
}

} // namespace
