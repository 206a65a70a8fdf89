// Registration from several threads while others report texts and a
// dictionary is swapped in.
#include "FakeErrorDictionary.h"
#include "common/ErrorHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace corvane;
using corvane::testing::FakeErrorDictionary;

// The threads race on purpose, so only two things are checked: during the race, a number just
// registered is not reported as unknown; after it, each text is settled.
TEST(ErrorHandlerThreadsTest, ConcurrentRegistrationReportingAndReResolution)
{
    auto& handler = ErrorHandler::getInstance();
    constexpr int kThreads = 4;
    constexpr int32_t kBase = 0x3000;
    constexpr int32_t kPerThread = 0x100;

    std::map<std::string, std::string> texts;
    // Only even numbers get a text: of the 1024 from 0x3000 to 0x33ff, half end as "even" and half
    // as placeholders.
    for (int32_t n = kBase; n < kBase + kThreads * kPerThread; n += 2)
        texts[ErrorHandler::idText(n).toNarrow()] = "even";
    auto dictionary = std::make_shared<FakeErrorDictionary>(texts);

    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            // Each thread has its own block of 0x100 numbers; thread 1 takes 0x3100 to 0x31ff.
            for (int32_t n = kBase + t * kPerThread; n < kBase + (t + 1) * kPerThread; ++n) {
                handler.registerErrorCode(n);
                handler.registerErrorCode(kBase); // the same number from every thread
                EXPECT_FALSE(handler.getErrorText(n).startsWith(WString("!! Unknown Error")));
            }
        });
    }
    threads.emplace_back([&] {
        while (!go.load()) std::this_thread::yield();
        handler.setDictionaryFileName(WString("/data/Threads.xml"));
        handler.setDictionary(dictionary);
        for (int i = 0; i < 20; ++i) handler.refreshPlaceholders();
    });
    go = true;
    for (auto& thread : threads) thread.join();
    // A registration begun before the swap might store its placeholder after the last refresh of
    // the loop, so one more is made once all threads are joined.
    handler.refreshPlaceholders();

    for (int32_t n = kBase; n < kBase + kThreads * kPerThread; ++n) {
        const std::string text = handler.getErrorText(n).toNarrow();
        if (n % 2 == 0)
            EXPECT_EQ(text, "even") << std::hex << n;
        else
            EXPECT_EQ(text,
                      "!! No value found in '/data/Threads.xml' for " + ErrorHandler::idText(n).toNarrow() + " !!");
    }
    // No fixture clears the handler here, so the case does it itself.
    handler.setDictionary(nullptr);
    handler.setDictionaryFileName(WString());
}
