// The program's poll timer: switched on at an interval of 0 it never fires
// (the connection test of a CAN link without node guarding), and it runs once
// it is given an interval; a stepped timeout runs the job only while it runs.
#include "core/QtPollTimer.h"
#include "core/Wait.h"

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using gui::QtPollTimer;

TEST(QtPollTimer, IntervalZeroNeverFiresUntilAnIntervalIsGiven)
{
    int ticks = 0;
    QtPollTimer timer(0, [&] { ++ticks; });
    timer.start();
    EXPECT_FALSE(timer.isActive());
    gui::Util::waitLettingEventsRun(30);
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(timer.timeout());

    // Still switched on: an interval makes it run, 0 again stops it.
    timer.setInterval(1);
    EXPECT_TRUE(timer.isActive());
    gui::Util::waitLettingEventsRun(30);
    EXPECT_GT(ticks, 0);
    timer.setInterval(0);
    EXPECT_FALSE(timer.isActive());
    const int before = ticks;
    gui::Util::waitLettingEventsRun(30);
    EXPECT_EQ(ticks, before);

    // Switched off, an interval does not start it.
    timer.stop();
    timer.setInterval(1);
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(timer.timeout());
    timer.start();
    EXPECT_TRUE(timer.timeout());
}

} // namespace
} // namespace qoma::guitest
