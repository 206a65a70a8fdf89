// Several threads tracing into one log file at once.
#include "fixtures/TempFolder.h"
#include "common/Dbg.h"
#include "common/DebugManager.h"
#include "common/NumberText.h"
#include "common/TraceLevel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace corvane;
using qoma::testing::readBytes;
using qoma::testing::TempFolder;

namespace {

// Each writer numbers its lines from 0 to 1999, so the shared file must end up with 4000 lines.
constexpr int kLinesPerThread = 2000;

class TraceThreadsTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(folder.path() / "log"); }
    TempFolder folder;
};

// Cuts the bytes at each carriage return. Text left over after the last one would be an unfinished
// line, which is reported here without stopping the test.
std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : bytes) {
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    EXPECT_EQ(line, "") << "the file ends with a whole line";
    return lines;
}

} // namespace

TEST_F(TraceThreadsTest, TwoThreadsWriteWholeLinesAndNoneIsLost)
{
    auto& manager = DebugManager::getInstance();
    ASSERT_EQ(manager.openFile(WString(folder.directory()), WString("shared.log"), TraceDebug), 0);

    // Holds the threads back until all of them have been created, so that their work overlaps
    // instead of running one after the other.
    std::atomic<bool> go{false};
    auto writer = [&](const char* name) {
        while (!go.load()) std::this_thread::yield();
        for (int k = 0; k < kLinesPerThread; ++k) {
            DbgInfo(TraceWarn, "/src/Worker.cpp", WString(name) + " line " + toString(k));
        }
    };
    std::thread a(writer, "A"), b(writer, "B");
    // A third thread adds an output while the two write.
    std::thread opener([&] {
        while (!go.load()) std::this_thread::yield();
        // Only the success of the open is checked. How many lines reach late.log depends on the
        // moment it is added.
        EXPECT_EQ(manager.openFile(WString(folder.directory()), WString("late.log"), TraceDebug), 0);
    });
    go = true;
    // The file may be read only after these joins, when both writers have made their last call.
    a.join();
    b.join();
    opener.join();

    const auto lines = splitLines(readBytes(folder.path() / "log" / "shared.log"));
    ASSERT_EQ(lines.size(), 2u * kLinesPerThread);
    // The number expected next from A and from B. How the two writers interleave is left open;
    // only the order within each one is fixed.
    int next[2] = {0, 0};
    for (const auto& line : lines) {
        const std::string prefix = "WARN: Worker.cpp: ";
        ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
        std::istringstream rest(line.substr(prefix.size()));
        std::string name, word;
        int k = -1;
        rest >> name >> word >> k;
        // Reading the number runs to the end of the text, so eof holds only if nothing follows it.
        // A piece of another thread's line behind the number would fail here.
        ASSERT_TRUE((name == "A" || name == "B") && word == "line" && rest.eof()) << line;
        int& expected = next[name == "A" ? 0 : 1];
        ASSERT_EQ(k, expected) << "each thread's lines arrive whole and in its own order";
        ++expected;
    }
    EXPECT_EQ(next[0], kLinesPerThread);
    EXPECT_EQ(next[1], kLinesPerThread);
}

TEST_F(TraceThreadsTest, FailedStreamIsReportedToEveryWritingThread)
{
    std::filesystem::create_symlink("/dev/full", folder.path() / "log" / "full.log");
    auto& manager = DebugManager::getInstance();
    ASSERT_EQ(manager.openFile(WString(folder.directory()), WString("full.log"), TraceDebug), 0);

    // Counted atomically because both writers add to it. 2 threads with 200 writes each must give
    // 400, so a stream that has failed once goes on reporting failure on later writes, to
    // whichever thread makes them.
    std::atomic<int> failures{0};
    auto writer = [&] {
        for (int k = 0; k < 200; ++k) {
            if (manager.write(TraceError, WString("W.cpp"), WString("x")) == DebugManager::kWriteFailed) ++failures;
        }
    };
    std::thread a(writer), b(writer);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 400);
}
