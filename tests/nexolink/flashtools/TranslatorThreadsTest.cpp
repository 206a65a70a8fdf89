// The first flash exceptions of a process are made on several threads at
// once (the flash worker and the client's thread): each must see the whole
// table. Its own program, so that the table is built here for the first time.

#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace Nexolink {
namespace {

TEST(FlashExceptionTranslator, ThreadsThatAskFirstAllSeeTheWholeTable) {
    constexpr int kThreads = 8;
    std::latch begin(kThreads);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            begin.arrive_and_wait();
            // Each thread starts at another row, so that they ask for different entries first.
            constexpr int rows = static_cast<int>(std::size(kFlashErrorTable));
            for (int i = 0; i < rows; ++i) {
                const FlashErrorEntry& entry = kFlashErrorTable[(i + t * 3) % rows];
                if (FlashException(entry.number).getErrorCode() != entry.code) ++wrong;
                if (FlashException::fromErrorCode(entry.code).getNumber() != entry.number) ++wrong;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace Nexolink
