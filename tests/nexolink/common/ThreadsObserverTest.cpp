// Listener registries: attaching and detaching during a notification.

#include "common/EventDispatcher.h"
#include "common/FlashEvents.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace corvane {
namespace {

struct Ping {
    int value = 0;
};

using PingDispatcher = EventDispatcher<Ping>;

constexpr auto kWaitLimit = std::chrono::seconds(10);

// Records its calls and runs an optional action from inside its handler.
class Recorder : public EventDispatcherListener<Ping> {
public:
    void handleEvent(Ping& event) override
    {
        events.push_back(&event);
        if (action) action();
    }
    std::vector<Ping*> events;
    std::function<void()> action;
};

class ObserverTest : public ::testing::Test {
protected:
    // Listeners of one array lie in ascending address order, which is the
    // order in which they are called.
    std::array<Recorder, 3> listeners_;
    Recorder& l1_ = listeners_[0];
    Recorder& l2_ = listeners_[1];
    Recorder& l3_ = listeners_[2];
    PingDispatcher dispatcher_;
    Ping ping_;
};

TEST_F(ObserverTest, EveryListenerGetsTheSameEventOnceInAddressOrder)
{
    std::vector<Recorder*> order;
    for (auto& l : listeners_) l.action = [&order, &l] { order.push_back(&l); };
    dispatcher_.attach(&l3_);
    dispatcher_.attach(&l1_);
    dispatcher_.attach(&l2_);
    dispatcher_.attach(&l1_); // a second attach changes nothing
    dispatcher_.dispatchEvent(ping_);
    EXPECT_EQ(order, (std::vector<Recorder*>{&l1_, &l2_, &l3_}));
    EXPECT_EQ(l1_.events, std::vector<Ping*>{&ping_});

    dispatcher_.detach(&l1_); // one detach removes it
    dispatcher_.detach(&l1_); // detaching what is not attached changes nothing
    dispatcher_.dispatchEvent(ping_);
    EXPECT_EQ(l1_.events.size(), 1u);
    EXPECT_EQ(l2_.events.size(), 2u);
}

TEST_F(ObserverTest, AListenerDetachedByAHandlerIsNotCalledAnyMore)
{
    l1_.action = [&] { dispatcher_.detach(&l2_); };
    dispatcher_.attach(&l1_);
    dispatcher_.attach(&l2_);
    dispatcher_.attach(&l3_);
    dispatcher_.dispatchEvent(ping_);
    EXPECT_EQ(l1_.events.size(), 1u);
    EXPECT_EQ(l2_.events.size(), 0u);
    EXPECT_EQ(l3_.events.size(), 1u);
    dispatcher_.dispatchEvent(ping_);
    EXPECT_EQ(l1_.events.size(), 2u);
    EXPECT_EQ(l2_.events.size(), 0u);
}

TEST_F(ObserverTest, AListenerAttachedByAHandlerIsCalledFromTheNextNotification)
{
    l1_.action = [&] { dispatcher_.attach(&l3_); };
    dispatcher_.attach(&l1_);
    dispatcher_.dispatchEvent(ping_);
    EXPECT_EQ(l3_.events.size(), 0u);
    dispatcher_.dispatchEvent(ping_);
    EXPECT_EQ(l3_.events.size(), 1u);
}

TEST_F(ObserverTest, AListenerDetachedAndAttachedAgainBeforeItsTurnIsCalled)
{
    l1_.action = [&] {
        dispatcher_.detach(&l2_);
        dispatcher_.attach(&l2_);
    };
    dispatcher_.attach(&l1_);
    dispatcher_.attach(&l2_);
    dispatcher_.dispatchEvent(ping_);
    EXPECT_EQ(l2_.events.size(), 1u);
}

TEST_F(ObserverTest, AnotherThreadAttachesAndDetachesWithoutWaitingForANotification)
{
    // While l1's handler runs, another thread detaches l2 and attaches l3;
    // the handler waits for that thread, so those calls must not wait for it.
    l1_.action = [&] {
        std::promise<void> changed;
        std::future<void> done = changed.get_future();
        std::thread other([&] {
            dispatcher_.detach(&l2_);
            dispatcher_.attach(&l3_);
            changed.set_value();
        });
        if (done.wait_for(kWaitLimit) == std::future_status::ready) {
            other.join();
        } else {
            other.detach();
            ADD_FAILURE() << "attach or detach waited for the running notification";
        }
    };
    dispatcher_.attach(&l1_);
    dispatcher_.attach(&l2_);
    dispatcher_.dispatchEvent(ping_);
    EXPECT_EQ(l2_.events.size(), 0u);
    EXPECT_EQ(l3_.events.size(), 0u);
    l1_.action = nullptr;
    dispatcher_.dispatchEvent(ping_);
    EXPECT_EQ(l3_.events.size(), 1u);
}

// Counts calls from several notifying threads at once.
class Counter : public EventDispatcherListener<Ping> {
public:
    void handleEvent(Ping&) override { calls.fetch_add(1); }
    std::atomic<int> calls{0};
};

TEST(ObserverThreads, ConcurrentNotificationsAndChangesStayConsistent)
{
    PingDispatcher dispatcher;
    Counter steady;
    std::array<Counter, 4> changing;
    dispatcher.attach(&steady);
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&] {
            Ping ping;
            for (int i = 0; i < kRounds; ++i) dispatcher.dispatchEvent(ping);
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            Counter& c = changing[static_cast<std::size_t>(i) % changing.size()];
            dispatcher.attach(&c);
            dispatcher.detach(&c);
        }
    });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(steady.calls.load(), 2 * kRounds);
}

// The flashing code's dispatchers are instances of the same template; the
// records themselves are defined there, and here only as far as a test needs.
} // namespace

class FlasherChangeEvent {
public:
    int call = 0;
};

namespace {

class FlasherChangeListener : public EventDispatcherListener<FlasherChangeEvent> {
public:
    void handleEvent(FlasherChangeEvent& event) override { calls.push_back(event.call); }
    std::vector<int> calls;
};

TEST(FlashEventDispatchers, CarryTheirRecordsUntouched)
{
    EventDispatcher<FlasherChangeEvent> dispatcher;
    FlasherChangeListener listener;
    dispatcher.attach(&listener);
    FlasherChangeEvent event;
    event.call = 3;
    dispatcher.dispatchEvent(event);
    EXPECT_EQ(listener.calls, std::vector<int>{3});
    static_assert(std::is_base_of_v<EventDispatcher<FlashProcessEvent>, FlashProcessEventDispatcher>);
    static_assert(std::is_base_of_v<EventDispatcher<FlashExceptionEvent>, FlashExceptionEventDispatcher>);
}

} // namespace
} // namespace corvane
