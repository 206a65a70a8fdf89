// The pauses: the busy one and the one that lets the event loop run.
#include "core/Wait.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace {

using qoma::gui::Util::waitMilliseconds;

// Util.waitMilliseconds spins on the clock: it lets no event run, however
// long it waits, and it ends only once the clock has passed its start plus
// the milliseconds.
TEST(WaitMilliseconds, SpinsOnTheClockAndLetsNoEventRun)
{
    struct Case {
        qint32 milliseconds;
        qint64 lastRead; // the clock's value when the wait ends
    };
    const Case cases[] = {{0, 1001}, {1, 1002}, {100, 1101}, {-5, 1001}};
    for (const Case& c : cases) {
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        qint64 now = 1000;
        waitMilliseconds(c.milliseconds, [&] { return now++; });
        EXPECT_FALSE(ran) << c.milliseconds;
        EXPECT_EQ(now, c.lastRead + 1) << c.milliseconds;
        qoma::gui::Util::letEventsRun();
        EXPECT_TRUE(ran);
    }
    // On the real clock too: a timer due at once does not fire in a 20 ms wait.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);
    waitMilliseconds(20);
    EXPECT_EQ(ticks, 0);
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

// The wait that lets events run: for an end that only the event loop brings.
TEST(WaitLettingEventsRun, TimersRunWhileWaiting)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    // Due after 1 ms, the timer fires within a 100 ms wait unless the wait
    // keeps the event loop from running.
    qoma::gui::Util::waitLettingEventsRun(100);
    EXPECT_GT(ticks, 0);
}

TEST(WaitLettingEventsRun, ZeroOrLessHandlesWaitingEventsAndReturns)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    qoma::gui::Util::waitLettingEventsRun(0);
    EXPECT_TRUE(ran);
    qoma::gui::Util::waitLettingEventsRun(-5);
}

// A long loop's pump: events run once the interval has passed, not before,
// and the interval starts again from there.
TEST(PacedEvents, EventsRunOncePerInterval)
{
    qint64 now = 1000;
    qoma::gui::Util::PacedEvents paced(50, [&] { return now; });
    struct Step {
        qint64 advance;
        bool pumps;
    };
    const Step steps[] = {{0, false}, {49, false}, {1, true}, {0, false}, {30, false}, {20, true}, {500, true}};
    int posted = 0;
    int ran = 0;
    for (const Step& step : steps) {
        now += step.advance;
        QTimer::singleShot(0, [&] { ++ran; });
        ++posted;
        const int before = ran;
        EXPECT_EQ(paced(), step.pumps) << now;
        EXPECT_EQ(ran, step.pumps ? posted : before) << now;
    }
    qoma::gui::Util::letEventsRun();
}

} // namespace

TEST(LetEventsRunThenPause, HandlesWaitingEventsAndComesBack)
{
    QObject scope;
    bool ran = false;
    QTimer::singleShot(0, &scope, [&] { ran = true; });
    // A pause far beyond the longest is cut to it: the call comes back.
    qoma::gui::Util::letEventsRunThenPause(std::chrono::hours(1));
    EXPECT_TRUE(ran);
}
