#include "TicketLock.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace rtutest {
namespace {

// A holder that asks again at once after letting go comes after those
// already waiting, in the order they asked.
TEST(TicketLockTest, HandsOverInTheOrderAsked)
{
    rtulink::TicketLock lock;
    std::vector<std::string> order; // written under the lock
    lock.lock();
    std::thread first([&] {
        lock.lock();
        order.push_back("first");
        lock.unlock();
    });
    ASSERT_TRUE(waitUntil([&] { return lock.waiting() == 1; }));
    std::thread second([&] {
        lock.lock();
        order.push_back("second");
        lock.unlock();
    });
    ASSERT_TRUE(waitUntil([&] { return lock.waiting() == 2; }));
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
