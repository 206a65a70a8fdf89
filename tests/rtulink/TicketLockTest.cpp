#include "TicketLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace rtutest {
namespace {

using namespace std::chrono_literals;

bool waitForWaiters(const rtulink::TicketLock& lock, std::uint64_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (lock.waiting() != count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// A holder that asks again at once after letting go comes after those
// already waiting, in the order they asked.
TEST(TicketLockTest, HandsOverInTheOrderAsked)
{
    rtulink::TicketLock lock;
    std::vector<std::string> order;  // written under the lock
    lock.lock();
    std::thread first([&] {
        lock.lock();
        order.push_back("first");
        lock.unlock();
    });
    ASSERT_TRUE(waitForWaiters(lock, 1));
    std::thread second([&] {
        lock.lock();
        order.push_back("second");
        lock.unlock();
    });
    ASSERT_TRUE(waitForWaiters(lock, 2));
    lock.unlock();
    lock.lock();
    order.push_back("holder again");
    lock.unlock();
    first.join();
    second.join();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "holder again"}));
    EXPECT_EQ(lock.waiting(), 0u);
}

} // namespace
} // namespace rtutest
