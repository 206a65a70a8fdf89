// The keeper of polled windows unloaded while they run: the parts stay until
// nothing of them runs and no call into the holder's window is under way,
// then go from the event loop.
#include "core/UnloadedWindows.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace qoma::gui;

// A window's parts that say when they go.
struct Parts {
    bool* gone;
    const bool* running;
    Parts(bool* goneFlag, const bool* runningFlag) : gone(goneFlag), running(runningFlag) {}
    Parts(Parts&& other) noexcept : gone(std::exchange(other.gone, nullptr)), running(other.running) {}
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;
    Parts& operator=(Parts&&) = delete;
    ~Parts()
    {
        if (gone) *gone = true;
    }
};

void keep(UnloadedWindows& windows, bool& gone, const bool& running)
{
    windows.keep(Parts(&gone, &running), [](const Parts& parts) { return *parts.running; });
}

// Lets the event loop run a few rounds without waiting for anything.
void letEventsRun()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST(UnloadedWindows, AWindowWhosePollRunsIsKeptUntilThePollReturns)
{
    UnloadedWindows windows;
    bool gone = false;
    bool running = true;
    keep(windows, gone, running);
    letEventsRun();
    EXPECT_FALSE(gone);
    running = false;
    // Not inside the handler that ends the poll: from the event loop.
    EXPECT_FALSE(gone);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone; }, 5000));
    EXPECT_TRUE(windows.empty());
}

// A call into the holder's window (a handler the panel's poll reaches) that
// unloads the window inside it: what it entered must stay until it returns,
// although the window's own handlers have all returned.
TEST(UnloadedWindows, NothingGoesWhileACallIntoTheHoldersWindowRuns)
{
    UnloadedWindows windows;
    bool gone = false;
    const bool running = false;
    {
        const auto entered = windows.enter();
        keep(windows, gone, running);
        letEventsRun();
        EXPECT_FALSE(gone);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone; }, 5000));
}

// The window's poll waits under a box (its event loop runs on): the keeper
// looks at it again after a pause, not at every round of the loop.
TEST(UnloadedWindows, AWindowThatStillRunsIsNotLookedAtAtEveryRound)
{
    UnloadedWindows windows;
    bool gone = false;
    bool running = true;
    int looks = 0;
    windows.keep(Parts(&gone, &running), [&looks](const Parts& parts) {
        ++looks;
        return *parts.running;
    });
    constexpr int kRounds = 1000;
    for (int i = 0; i < kRounds; ++i) QCoreApplication::processEvents();
    EXPECT_GE(looks, 1);
    EXPECT_LT(looks, kRounds / 10);
    EXPECT_FALSE(gone);
    running = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone; }, 5000));
}

} // namespace
