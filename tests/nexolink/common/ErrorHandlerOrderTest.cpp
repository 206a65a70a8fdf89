// Built twice: one program touches the debug manager first, the other the
// error handler. Each runs in a fresh process, where neither singleton exists
// yet; several threads ask for it at once, as worker threads may.
#include "common/Dbg.h"
#include "common/DebugManager.h"
#include "common/ErrorHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace corvane;

namespace {

#if defined(CORVANE_TOUCH_FIRST_DebugManager)
#define ORDER_TEST_SUITE DebugManagerFirstTest
void touchFirst()
{
    DebugManager::getInstance();
}
#elif defined(CORVANE_TOUCH_FIRST_ErrorHandler)
#define ORDER_TEST_SUITE ErrorHandlerFirstTest
void touchFirst()
{
    ErrorHandler::getInstance();
}
#else
#error "say which singleton to touch first"
#endif

} // namespace

TEST(ORDER_TEST_SUITE, BothAreCompleteWhicheverIsUsedFirst)
{
    std::atomic<bool> go{false};
    std::atomic<int> complete{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            touchFirst();
            // Whoever returns from getInstance finds the other singleton done:
            // the manager's numbers registered, its default output in place.
            const std::string text = ErrorHandler::getInstance().getErrorText(0x0801).toNarrow();
            if (text == "!! No value found in '' for 0x0801 !!" && DebugManager::getInstance().outputCount() >= 1) {
                ++complete;
            }
        });
    }
    go = true;
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(complete.load(), 4);
    EXPECT_EQ(ErrorHandler::getInstance().getErrorText(static_cast<int32_t>(0x80040802u)).toNarrow(),
              "!! No value found in '' for 0x0802 !!");
    EXPECT_EQ(DebugManager::getInstance().write(TraceWarn, WString("A.cpp"), WString("still tracing")), 0);
}
