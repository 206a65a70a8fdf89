/*
 * Checks message delivery between threads. The tests build windows on the test thread and post to
 * their handles from this or another thread; the posts then wait in a queue until the test thread
 * pumps, and the handler runs inside that pump. A handle is a plain value that may outlive its
 * window, so the later tests look at what becomes of posts to a window that has gone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "com/Apartment.h"

using namespace qoma::com;
using namespace std::chrono_literals;

namespace {

// Long enough for any loaded machine; reached only when a test fails.
constexpr auto kDeliveryTimeout = 10s;
// For waits that are meant to run out.
constexpr auto kShortTimeout = 50ms;

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::thread::id thread;
};

class Recorder {
public:
    // The handler captures this, so a Recorder must stay at one address for as long as its window
    // lives.
    Recorder()
        : window([this](UINT m, WPARAM w, LPARAM l) {
              received.push_back({m, w, l, std::this_thread::get_id()});
          })
    {}
    // Declared before the window, so it exists before a handler can run and is destroyed after the
    // window. It has no lock: handlers append to it on the pumping thread, which is also the one
    // that reads it.
    std::vector<Received> received;
    MessageWindow window;
};

TEST(Apartment, PostsFromAWorkerArriveInOrderOnTheOwningThread)
{
    Recorder recorder;
    constexpr int kCount = 200;
    std::thread worker([handle = recorder.window.handle()] {
        for (int i = 0; i < kCount; ++i) EXPECT_TRUE(postMessage(handle, WM_USER + 1, WPARAM(i), LPARAM(-i)));
    });
    const bool all = pumpUntil([&] { return recorder.received.size() == kCount; }, kDeliveryTimeout);
    // The join comes before the assertion because ASSERT_TRUE returns from the test, and
    // destroying a thread that is still joinable ends the process.
    worker.join();
    ASSERT_TRUE(all);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(recorder.received[i].wParam, WPARAM(i));
        EXPECT_EQ(recorder.received[i].lParam, LPARAM(-i));
        EXPECT_EQ(recorder.received[i].thread, std::this_thread::get_id());
    }
}

TEST(Apartment, EachPosterKeepsItsOrderAmongSeveral)
{
    Recorder recorder;
    constexpr int kThreads = 4, kEach = 100;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([t, handle = recorder.window.handle()] {
            // The message number names the poster and wParam is its running count, so thread 2
            // sends WM_USER + 2 with 0 to 99.
            for (int i = 0; i < kEach; ++i) postMessage(handle, WM_USER + t, WPARAM(i), 0);
        });
    const bool all = pumpUntil([&] { return recorder.received.size() == kThreads * kEach; }, kDeliveryTimeout);
    for (auto& p : posters) p.join();
    ASSERT_TRUE(all);
    std::vector<WPARAM> next(kThreads, 0);
    // Each poster has its own expected counter, so the posters may interleave in any way, but a
    // swap within one of them fails.
    for (const auto& r : recorder.received) EXPECT_EQ(r.wParam, next[r.message - WM_USER]++);
}

TEST(Apartment, PostToAWindowThatIsGoneIsDropped)
{
    auto recorder = std::make_unique<Recorder>();
    const WindowHandle handle = recorder->window.handle();
    EXPECT_TRUE(postMessage(handle, WM_USER, 1, 1)); // queued while it lived
    recorder.reset();
    EXPECT_FALSE(postMessage(handle, WM_USER, 2, 2));
    EXPECT_EQ(pumpMessages(), 1u); // taken off the queue, delivered to nobody
    EXPECT_FALSE(postMessage(0, WM_USER, 0, 0));
    // A new window never takes the old handle.
    Recorder other;
    EXPECT_NE(other.window.handle(), handle);
    EXPECT_EQ(pumpMessages(), 0u);
    EXPECT_TRUE(other.received.empty());
}

TEST(Apartment, WindowDestroyedByAnEarlierMessageGetsNothingMore)
{
    std::vector<WPARAM> seen;
    auto victim = std::make_unique<MessageWindow>([&](UINT, WPARAM w, LPARAM) { seen.push_back(w); });
    const WindowHandle victimHandle = victim->handle();
    // The victim is destroyed from another window's handler, while its second message is still
    // queued behind the one being handled.
    MessageWindow killer([&](UINT, WPARAM, LPARAM) { victim.reset(); });
    postMessage(victimHandle, WM_USER, 1, 0);
    postMessage(killer.handle(), WM_USER, 0, 0);
    postMessage(victimHandle, WM_USER, 2, 0);
    // All three messages count as taken, though the last finds no window and only the value 1 was
    // seen.
    EXPECT_EQ(pumpMessages(), 3u);
    EXPECT_EQ(seen, std::vector<WPARAM>{1});
}

TEST(Apartment, NestedPumpKeepsPostOrder)
{
    std::vector<int> order;
    MessageWindow window([&](UINT m, WPARAM w, LPARAM) {
        order.push_back(int(w));
        // The value is recorded before the nested pump, which delivers 2, 3 and 4 while the
        // handler for 1 is still on the stack. Recording it afterwards would put 1 last.
        if (w == 1) pumpMessages(); // a modal loop inside a handler
    });
    for (int i = 1; i <= 4; ++i) postMessage(window.handle(), WM_USER, WPARAM(i), 0);
    pumpMessages();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(Apartment, PumpUntilGivesUpAfterItsTimeout)
{
    Recorder recorder;
    EXPECT_FALSE(pumpUntil([] { return false; }, kShortTimeout));
    EXPECT_TRUE(pumpUntil([] { return true; }, kShortTimeout));
}

TEST(Apartment, WindowDestroyedOnAnotherThreadWhilePostsArrive)
{
    auto recorder = std::make_unique<Recorder>();
    const WindowHandle handle = recorder->window.handle();
    std::atomic<bool> stop{false};
    std::thread poster([&] {
        while (!stop) postMessage(handle, WM_USER, 0, 0);
    });
    // Waits for a first delivery, so that posting is under way when the window is destroyed.
    pumpUntil([&] { return !recorder->received.empty(); }, kDeliveryTimeout);
    std::thread destroyer([&] { recorder.reset(); });
    // The test thread is blocked here and pumps nothing, so no handler runs while the window goes.
    // The poster is stopped only afterwards, which keeps posts coming throughout the destruction.
    destroyer.join();
    stop = true;
    poster.join();
    pumpMessages(); // nothing left to deliver to
    EXPECT_FALSE(postMessage(handle, WM_USER, 0, 0));
}

} // namespace
