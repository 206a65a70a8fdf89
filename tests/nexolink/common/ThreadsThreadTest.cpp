// The worker-thread base: starting, stopping, restarting, destroying.

#include "common/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane {
namespace {

constexpr auto kWaitLimit = std::chrono::seconds(10);

// A gate the test opens; waits are bounded.
class Gate {
public:
    void open()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool waitOpen()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kWaitLimit, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Its run() reports that it began, then waits for the release gate (or for
// the stop request) and counts itself.
class GatedThread : public Thread {
public:
    ~GatedThread() override
    {
        stop();
        release.open();
        waitForEnd(kWaitLimit);
    }
    void run() override
    {
        ++runs;
        stopSeenAtStart = isStopRequested();
        began.open();
        while (!release.waitOpen()) {}
        ended.open();
    }
    std::atomic<int> runs{0};
    std::atomic<bool> stopSeenAtStart{true};
    Gate began, release, ended;
    using Thread::isStopRequested;
};

class CancelListener : public EventDispatcherListener<UserCancelEvent> {
public:
    void handleEvent(UserCancelEvent&) override { ++calls; }
    std::atomic<int> calls{0};
};

// Waits, bounded, until the thread reports that run() returned.
bool waitNotRunning(Thread& thread)
{
    const auto limit = std::chrono::steady_clock::now() + kWaitLimit;
    while (thread.isRunning()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(Thread, StopWithoutAWorkerTellsTheListenersAndRequestsNothing)
{
    GatedThread thread;
    CancelListener listener;
    thread.attach(&listener);
    thread.stop();
    EXPECT_EQ(listener.calls.load(), 1);
    EXPECT_FALSE(thread.isStopRequested());
    EXPECT_FALSE(thread.isRunning());
}

TEST(Thread, RunsOneWorkerAtATimeAndCanBeStartedAgain)
{
    GatedThread thread;
    CancelListener listener;
    thread.attach(&listener);
    ASSERT_TRUE(thread.start());
    EXPECT_TRUE(thread.isRunning()); // from start() on, not only once the worker began
    EXPECT_FALSE(thread.start());
    ASSERT_TRUE(thread.began.waitOpen());
    EXPECT_FALSE(thread.stopSeenAtStart.load());

    thread.stop();
    EXPECT_EQ(listener.calls.load(), 1);
    EXPECT_TRUE(thread.isStopRequested());
    thread.release.open();
    ASSERT_TRUE(thread.ended.waitOpen());
    ASSERT_TRUE(waitNotRunning(thread));

    // A new start clears the stop request and runs run() again.
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(waitNotRunning(thread));
    EXPECT_EQ(thread.runs.load(), 2);
    EXPECT_FALSE(thread.stopSeenAtStart.load());
}

// Counts how many of its workers run at once.
class OverlapThread : public Thread {
public:
    void run() override
    {
        const int now = ++inside;
        int seen = maxInside.load();
        while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {}
        std::this_thread::yield();
        --inside;
        ++runs;
    }
    std::atomic<int> inside{0}, maxInside{0}, runs{0};
};

TEST(ThreadRace, ConcurrentStartsNeverRunTwoWorkers)
{
    OverlapThread thread;
    constexpr int kCallers = 8;
    constexpr int kStartsEach = 200;
    std::atomic<int> started{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c) {
        callers.emplace_back([&] {
            for (int i = 0; i < kStartsEach; ++i) {
                if (thread.start()) ++started;
            }
        });
    }
    for (auto& caller : callers) caller.join();
    ASSERT_TRUE(waitNotRunning(thread));
    EXPECT_EQ(thread.maxInside.load(), 1);
    EXPECT_GE(started.load(), 1);
    // Every successful start ran run() exactly once.
    EXPECT_EQ(thread.runs.load(), started.load());
}

TEST(Thread, WaitForEndIsBoundedAndCollectsTheWorker)
{
    GatedThread thread;
    EXPECT_TRUE(thread.waitForEnd(std::chrono::milliseconds(0))); // no worker yet
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(thread.began.waitOpen());
    EXPECT_FALSE(thread.waitForEnd(std::chrono::milliseconds(20)));
    EXPECT_TRUE(thread.isRunning());
    thread.release.open();
    EXPECT_TRUE(thread.waitForEnd(kWaitLimit));
    EXPECT_FALSE(thread.isRunning());
}

// Its run() returns at once; like every derived class it lets its worker end
// before its own part is destroyed.
class QuickThread : public Thread {
public:
    explicit QuickThread(std::atomic<int>& runs) : runs_(runs) {}
    ~QuickThread() override { waitForEnd(kWaitLimit); }
    void run() override { ++runs_; }

private:
    std::atomic<int>& runs_;
};

TEST(ThreadRace, AThreadCanBeDestroyedRightAfterItsStart)
{
    // Without the wait the worker would meet a destroyed object.
    std::atomic<int> runs{0};
    constexpr int kRounds = 200;
    for (int i = 0; i < kRounds; ++i) {
        QuickThread thread(runs);
        ASSERT_TRUE(thread.start());
    }
    EXPECT_EQ(runs.load(), kRounds);
}

// Its run() never returns on its own; it waits on a gate outside the object.
class StuckThread : public Thread {
public:
    explicit StuckThread(Gate& began, Gate& release) : began_(began), release_(release) {}
    void run() override
    {
        began_.open();
        while (!release_.waitOpen()) {}
    }

private:
    Gate& began_;
    Gate& release_;
};

void destroyWhileRunning()
{
    Gate began;
    Gate release;
    {
        StuckThread thread(began, release);
        thread.setWorkerEndTimeout(std::chrono::milliseconds(50));
        thread.start();
        began.waitOpen();
    }
    // Not reached: the worker is still in run().
    release.open();
}

TEST(ThreadDeathTest, AWorkerThatNeverEndsCannotOutliveItsThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(destroyWhileRunning(), "");
}

} // namespace
} // namespace corvane
