// The first flash exceptions of a process are made on several threads at
// once (the flash worker and the client's thread): each must see the whole
// table. Its own program, so that the table is built here for the first time.

#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"

#include "common/DebugInterface.h"
#include "common/DebugManager.h"
#include "common/TraceLevel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace Nexolink {
namespace {

// Counts the rows entered into a translator table, as its trace tells them.
class RowCounter : public corvane::DebugInterface {
public:
    explicit RowCounter(std::atomic<int>& rows) : rows_(rows) { setLevel(corvane::TraceDebug); }
    bool write(corvane::WString, corvane::WString, corvane::WString message) override
    {
        const std::string text = message.toUtf8();
        if (text.rfind("initEntry(", 0) == 0 && text.find(" entered") != std::string::npos) ++rows_;
        return true;
    }

private:
    std::atomic<int>& rows_;
};

TEST(FlashExceptionTranslator, ThreadsThatAskFirstShareOneWholeTable)
{
    static std::atomic<int> rows{0}; // the manager keeps its outputs to the end of the process
    corvane::DebugManager::getInstance().addOutput(std::make_unique<RowCounter>(rows));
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
    // One table was built, not one for each thread that came first.
    EXPECT_EQ(rows.load(), static_cast<int>(std::size(kFlashErrorTable)));
}

} // namespace
} // namespace Nexolink
