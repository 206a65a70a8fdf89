// The pause that lets the event loop run.
#include "core/Wait.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using qoma::gui::Util::waitMilliseconds;

TEST(WaitMilliseconds, TimersRunWhileWaiting)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    // Due after 1 ms, the timer fires within a 100 ms wait unless the wait
    // keeps the event loop from running.
    waitMilliseconds(100);
    EXPECT_GT(ticks, 0);
}

TEST(WaitMilliseconds, EndBeyondThirtyTwoBitsOfUptime)
{
    // Started just below 2^31 ms of uptime, start + 100 leaves 32 bits: the
    // wait still lasts until the clock has passed it.
    const qint64 start = INT32_MAX - 40;
    qint64 now = start;
    int reads = 0;
    waitMilliseconds(100, [&] {
        ++reads;
        return now += 10;
    });
    EXPECT_GT(now, start + 100);
    EXPECT_GE(reads, 10);
}

TEST(WaitMilliseconds, ZeroOrLessHandlesWaitingEventsAndReturns)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    waitMilliseconds(0);
    EXPECT_TRUE(ran);
    waitMilliseconds(-5);
}

} // namespace
