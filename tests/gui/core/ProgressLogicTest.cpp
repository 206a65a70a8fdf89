// The progress window's logic: its bar value from the four terms, the end of
// a normal and of an IO progress, and the main window's status poll meanwhile.
#include "core/ProgressLogic.h"
#include "support/FakeShell.h"
#include "support/TestState.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;

// The bar shows Konst2 x Zahl / Base + Konst1, rounded, and the progress ends when it reaches 100.
// The tests set these terms, then look at the bar, at whether the window is still loaded, and at
// the main window's status timer.
class ProgressWindow : public testing::Test {
protected:
    ProgressWindow()
    {
        main.useProgress(progress);
        progress.load();
        progress.show();
        // The status poll runs when each test begins, so that a stop caused by the progress can be
        // seen.
        main.StatusTimer().start();
    }
    int bar() const { return progress.state().barValue; }
    bool visible() const { return progress.state().visible; }

    qoma::guitest::TestState t;
    qoma::guitest::FakeShell main{t.state};
    ProgressLogic progress{t.state};
};

TEST_F(ProgressWindow, LoadResetsTheTermsAndMarksTheProgressActive)
{
    // The fixture has already loaded the window, so the flag is cleared first to show that load
    // sets it again.
    t.state.gProgressActive = false;
    progress.load();
    EXPECT_EQ(progress.Base(), 1);
    EXPECT_EQ(progress.Zahl(), 0);
    EXPECT_EQ(progress.Konst1(), 0);
    EXPECT_EQ(progress.Konst2(), 0);
    EXPECT_TRUE(t.state.gProgressActive);
    EXPECT_FALSE(progress.timerActive());
}

TEST_F(ProgressWindow, CountWithoutFactorLeavesTheBarAtZero)
{
    // The factor is still 0 after loading, so the product is 0 whatever the count: 0 x 5 / 1 + 0.
    progress.SetProgressCount(5);
    EXPECT_EQ(bar(), 0);
    EXPECT_EQ(progress.Zahl(), 5);
    // A count of 0 is stored as 1 here, unlike in SetProgressSumCount, where 0 resets the counter
    // to 0.
    progress.SetProgressCount(0);
    EXPECT_EQ(progress.Zahl(), 1);
}

TEST_F(ProgressWindow, ConnectRunsFromTenToTheEndAndStartsTheStatusPollAgain)
{
    progress.SetProgressKonst1(10);
    progress.SetProgressBase(200);
    progress.SetProgressKonst2(90);
    // Zero clears the counter and draws the bar at its offset: 90 x 0 / 200 + 10 = 10.
    progress.SetProgressSumCount(0);
    EXPECT_EQ(bar(), 10);
    EXPECT_FALSE(main.StatusTimer().isActive());
    // The sum count adds up, so a hundred single steps give 90 x 100 / 200 + 10 = 55.
    for (int i = 0; i < 100; ++i) progress.SetProgressSumCount(1);
    EXPECT_EQ(bar(), 55);
    EXPECT_TRUE(visible());
    EXPECT_FALSE(main.StatusTimer().isActive());
    // 90 x 199 / 200 + 10 = 99.55 rounds to the maximum: the end comes one
    // parameter early.
    for (int i = 0; i < 99; ++i) progress.SetProgressSumCount(1);
    EXPECT_FALSE(progress.isLoaded());
    EXPECT_FALSE(visible());
    EXPECT_TRUE(main.StatusTimer().isActive());
    EXPECT_FALSE(t.state.gProgressActive);
}

TEST_F(ProgressWindow, ACallAfterTheEndLoadsTheWindowAgainHidden)
{
    progress.SetProgressKonst1(40);
    progress.SetProgressKonst2(1);
    // 1 x 100 / 1 + 40 = 140. Passing the maximum ends the progress just as meeting it does.
    progress.SetProgressCount(100);
    ASSERT_FALSE(progress.isLoaded());
    ASSERT_TRUE(main.StatusTimer().isActive());
    ASSERT_FALSE(t.state.gProgressActive);

    // Each method of an unloaded window loads it first: terms reset, progress active.
    progress.SetProgressBase(4);
    EXPECT_TRUE(progress.isLoaded());
    EXPECT_FALSE(visible());
    EXPECT_TRUE(t.state.gProgressActive);
    EXPECT_EQ(progress.Base(), 4);
    EXPECT_EQ(progress.Konst1(), 0);
    EXPECT_EQ(progress.Konst2(), 0);
    EXPECT_EQ(progress.Zahl(), 0);
}

TEST_F(ProgressWindow, ALateCountAfterACompleteSetUpEndsAtOnceAndKeepsTheStatusPoll)
{
    progress.SetProgressKonst2(1);
    progress.SetProgressCount(100);
    ASSERT_FALSE(progress.isLoaded());
    t.state.gSetupComplete = true;
    // The call loads the ended window again with its terms reset, so the bar stands at 0 and only
    // the completed set-up can end it. That end must clear the active flag and leave the poll
    // running, or the main window would stay without status updates.
    progress.SetProgressSumCount(1);
    EXPECT_FALSE(progress.isLoaded());
    EXPECT_TRUE(main.StatusTimer().isActive());
    EXPECT_FALSE(t.state.gProgressActive);
}

TEST_F(ProgressWindow, SumCountZeroResetsTheCounter)
{
    progress.SetProgressKonst2(50);
    progress.SetProgressBase(10);
    // Two steps of one with factor 50 and base 10 make 50 x 2 / 10 = 10.
    progress.SetProgressSumCount(1);
    progress.SetProgressSumCount(1);
    EXPECT_EQ(bar(), 10);
    progress.SetProgressSumCount(0);
    EXPECT_EQ(progress.Zahl(), 0);
    EXPECT_EQ(bar(), 0);
}

TEST_F(ProgressWindow, FactorZeroCountsAsOne)
{
    // Setting 0 stores 1, which differs from the 0 a freshly loaded window holds until a factor is
    // set.
    progress.SetProgressKonst2(0);
    EXPECT_EQ(progress.Konst2(), 1);
    progress.SetProgressZahl(7);
    // The tick is called by hand and works the bar out from the stored count: 1 x 7 / 1 + 0 = 7.
    progress.ProgressTimer_Timer();
    EXPECT_EQ(bar(), 7);
}

TEST_F(ProgressWindow, HalvesRoundToEven)
{
    // The two halves together settle the rule: rounding up would give 3 and 8, cutting off 2 and
    // 7, and only rounding to even gives 2 and 8.
    progress.SetProgressKonst2(5);
    progress.SetProgressBase(2);
    progress.SetProgressCount(1); // 2.5
    EXPECT_EQ(bar(), 2);
    progress.SetProgressCount(3); // 7.5
    EXPECT_EQ(bar(), 8);
}

TEST_F(ProgressWindow, CompleteSetUpEndsAtTheNextTick)
{
    progress.SetProgressKonst2(1);
    // The bar stands at 20, far from the maximum, so the end seen below comes from the completed
    // set-up.
    progress.SetProgressCount(20);
    ASSERT_TRUE(progress.isLoaded());
    t.state.gSetupComplete = true;
    progress.startProgressTimer(1);
    // The timer fires only while events are processed, which qWaitFor does until the window has
    // ended or ten seconds have passed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !progress.isLoaded(); }, 10000));
    EXPECT_FALSE(progress.timerActive());
    EXPECT_TRUE(main.StatusTimer().isActive());
}

TEST_F(ProgressWindow, IoProgressEndsAtTheMaximumAndLeavesProgressActive)
{
    t.state.gIoProgressMode = true;
    // Stopped beforehand to show that the end of an IO progress, unlike a normal one, does not
    // start the status poll.
    main.StatusTimer().stop();
    progress.SetProgressKonst2(1);
    progress.SetProgressSumCount(60);
    EXPECT_EQ(bar(), 60);
    t.state.gSetupComplete = true; // counts for a normal progress only
    // 60 + 39 = 99 keeps the window loaded despite the completed set-up; the next step reaches 100
    // and ends it.
    progress.SetProgressSumCount(39);
    EXPECT_TRUE(progress.isLoaded());
    progress.SetProgressSumCount(1);
    EXPECT_FALSE(progress.isLoaded());
    EXPECT_TRUE(t.state.gProgressActive);
    EXPECT_FALSE(main.StatusTimer().isActive());
}

TEST_F(ProgressWindow, ShowingAnEndedWindowLoadsItAgain)
{
    progress.SetProgressKonst1(30);
    progress.SetProgressKonst2(1);
    progress.SetProgressCount(100);
    ASSERT_FALSE(progress.isLoaded());
    progress.show();
    EXPECT_TRUE(progress.isLoaded());
    EXPECT_TRUE(t.state.gProgressActive);
    EXPECT_EQ(progress.Konst1(), 0);
    EXPECT_EQ(progress.Konst2(), 0);
    EXPECT_EQ(progress.Zahl(), 0);
    EXPECT_EQ(bar(), 0);
    // The window is loaded again by now, so this setter changes its term without another reset.
    progress.SetProgressBase(10);
    EXPECT_EQ(progress.Base(), 10);
}

TEST_F(ProgressWindow, FailingTermsShowTheErrorAndLeaveTheWindow)
{
    progress.SetProgressKonst2(10);
    progress.SetProgressCount(3);
    ASSERT_EQ(bar(), 30);
    // The setter accepts a base of 0; the division fails only when the next count works out the
    // bar.
    progress.SetProgressBase(0);
    progress.SetProgressCount(4);
    progress.SetProgressBase(1);
    progress.SetProgressKonst2(1 << 20);
    // 2^20 x 2^12 = 2^32 lies beyond a signed 32-bit value, so the product overflows before the
    // division by 1.
    progress.SetProgressCount(1 << 12);
    ASSERT_EQ(t.messages.shown.size(), 2u);
    EXPECT_EQ(t.messages.shown[0].icon, MessageIcon::Critical);
    EXPECT_EQ(t.messages.shown[0].title, "ERROR");
    EXPECT_EQ(t.messages.shown[0].text, "Error in frmProgress SetProgressBar\n11\nDivision by zero");
    EXPECT_EQ(t.messages.shown[1].text, "Error in frmProgress SetProgressBar\n6\nOverflow");
    // A failed calculation leaves the last good value, 10 x 3 / 1 = 30, and does not end the
    // progress.
    EXPECT_EQ(bar(), 30);
    EXPECT_TRUE(progress.isLoaded());
    // In IO mode the same terms go through another procedure, and the box names that one.
    t.state.gIoProgressMode = true;
    progress.ProgressTimer_Timer();
    ASSERT_EQ(t.messages.shown.size(), 3u);
    EXPECT_EQ(t.messages.shown[2].text, "Error in frmProgress SetIoInProgressBar\n6\nOverflow");
}

TEST_F(ProgressWindow, ProductCodeAndResetReachTheState)
{
    progress.SetProgressKonst2(1);
    progress.SetProgressCount(40);
    ASSERT_EQ(bar(), 40);
    // The blanks at both ends are part of the text and have to reach the state untrimmed.
    progress.setProductCode(QStringLiteral(" TARVELIN - SD2 - 1.04 "));
    progress.resetBar();
    EXPECT_EQ(bar(), 0);
    EXPECT_EQ(progress.state().productCode, " TARVELIN - SD2 - 1.04 ");
}

} // namespace
