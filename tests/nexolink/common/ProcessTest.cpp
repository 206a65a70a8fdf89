/*
 * Checks a progress counter, made of a step and a maximum, and an object that holds two of them, a
 * major and a minor one. The ratio is the step divided by the maximum, computed when asked for, so
 * it follows each change of the step. Counters are values: setting one into the pair copies it,
 * and later changes to either side do not reach the other.
 */
#include "common/MajorMinorProcess.h"
#include "common/Process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using corvane::MajorMinorProcess;
using corvane::Process;

TEST(ProcessTest, RatioFollowsTheSteps)
{
    Process process;
    EXPECT_EQ(process.get(), std::make_pair(0, 100));
    EXPECT_DOUBLE_EQ(process.getRatio(), 0.0);
    process.advance(25);
    EXPECT_DOUBLE_EQ(process.getRatio(), 0.25);
    process.setStep(100);
    EXPECT_DOUBLE_EQ(process.getRatio(), 1.0);

    Process thirds(3);
    thirds.advance(1);
    EXPECT_DOUBLE_EQ(thirds.getRatio(), 1.0 / 3.0);
    // The cast cuts the fraction off: 33.33 becomes 33.
    EXPECT_EQ(static_cast<int>(thirds.getRatio() * 100), 33);
}

TEST(ProcessTest, NoBoundIsEnforced)
{
    Process process(10);
    process.setStep(15);
    EXPECT_DOUBLE_EQ(process.getRatio(), 1.5);
    // The step may leave the range on both sides: 15 of 10 gives 1.5, and 15 - 20 = -5 gives -0.5.
    process.advance(-20);
    EXPECT_EQ(process.get(), std::make_pair(-5, 10));
    EXPECT_DOUBLE_EQ(process.getRatio(), -0.5);
}

TEST(ProcessTest, MaximumOfZeroGivesRatioZero)
{
    // Plain floating-point division would give NaN for 0/0 and an infinity for the other steps, so
    // a zero maximum needs its own answer.
    for (int step : {0, 1, -1, 7}) {
        Process process(0);
        process.setStep(step);
        const double ratio = process.getRatio();
        EXPECT_FALSE(std::isnan(ratio)) << step;
        EXPECT_EQ(ratio, 0.0) << step;
    }
}

TEST(ProcessTest, CopiesAreIndependent)
{
    Process original(8);
    original.setStep(2);
    Process copy = original;
    copy.advance(3);
    EXPECT_EQ(original.get(), std::make_pair(2, 8));
    EXPECT_EQ(copy.get(), std::make_pair(5, 8));
}

TEST(MajorMinorProcessTest, MinorOperationsLeaveTheMajorCounterAlone)
{
    MajorMinorProcess process;
    EXPECT_EQ(process.getMajorProcess().get(), std::make_pair(0, 100));
    EXPECT_EQ(process.getMinorProcess().get(), std::make_pair(0, 100));

    Process minor(8);
    minor.setStep(2);
    process.setMinorProcess(minor);
    process.advanceMinorStep(3);
    EXPECT_EQ(process.getMinorProcess().get(), std::make_pair(5, 8));
    EXPECT_EQ(process.getMajorProcess().get(), std::make_pair(0, 100));
    EXPECT_EQ(minor.get(), std::make_pair(2, 8)) << "the counter was copied";

    process.setMinorStep(1);
    EXPECT_EQ(process.getMinorProcess().get(), std::make_pair(1, 8));
}

TEST(MajorMinorProcessTest, MajorCounterChangesBySetterOrReference)
{
    MajorMinorProcess process;
    Process major(4);
    major.setStep(1);
    process.setMajorProcess(major);
    EXPECT_EQ(process.getMajorProcess().get(), std::make_pair(1, 4));
    // The getter returns a reference, so advancing through it changes the stored counter: 1 + 2 =
    // 3 of 4.
    process.getMajorProcess().advance(2);
    EXPECT_EQ(process.getMajorProcess().get(), std::make_pair(3, 4));
    EXPECT_DOUBLE_EQ(process.getMajorProcess().getRatio(), 0.75);
}
