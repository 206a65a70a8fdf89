// The trigger tab's rules: value fields by trigger type, the hexadecimal
// reading, the codes read back from the drive, the delay in ticks.
#include "recordwindow/TriggerTabRules.h"

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;

TEST(TriggerTabRules, FieldsByTriggerType)
{
    // The numbers of the two fields, 240 and 16, fed to the trigger's values.
    struct Case {
        int slope;
        TriggerFieldValues expected;
    };
    const Case cases[] = {
        {0, {240, 0, 0, 0}},          {1, {240, 0, 0, 0}},          {3, {240, 0, 0, 0}},
        {kBinaryOr, {0, 16, 0, 240}}, {kBinaryAnd, {16, 0, 240, 0}}, {6, {240, 16, 0, 0}},
        {7, {240, 16, 0, 0}},         {-1, {0, 0, 0, 0}},           {8, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const TriggerFieldTargets targets = triggerFieldTargets(c.slope);
        TriggerFieldValues v;
        if (targets.first) v.*targets.first = 240;
        if (targets.second) v.*targets.second = 16;
        EXPECT_EQ(v.valVal1, c.expected.valVal1) << c.slope;
        EXPECT_EQ(v.valVal2, c.expected.valVal2) << c.slope;
        EXPECT_EQ(v.valMask1, c.expected.valMask1) << c.slope;
        EXPECT_EQ(v.valMask2, c.expected.valMask2) << c.slope;
    }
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
