// The stand-in for the debugger output stream: standard error, on request.
#include "fixtures/TempFolder.h"
#include "common/Dbg.h"
#include "common/DebugInterface.h"
#include "common/DebugManager.h"
#include "common/TraceLevel.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace corvane;
using qoma::testing::readBytes;
using qoma::testing::TempFolder;

namespace {

// Runs the action with standard error sent to a file and returns what it wrote.
std::string captureStandardError(const std::function<void()>& action)
{
    TempFolder folder;
    const auto file = folder.path() / "stderr";
    // Empties the buffer first, so that earlier text does not land in the file.
    std::fflush(stderr);
    // Keeps the real standard error open under a second descriptor, from which it is restored
    // below.
    const int saved = dup(STDERR_FILENO);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDERR_FILENO);
    close(fd);
    action();
    // Must come before the restore, or buffered text would miss the file.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    // The bytes are read before the destructor of the folder removes the file.
    return readBytes(file);
}

// Switches the stream by its variable, as a user starting the program does.
void switchStream(const char* value)
{
    if (value)
        setenv(DebugInterfaceDebugView::kEnvironmentVariable, value, 1);
    else
        unsetenv(DebugInterfaceDebugView::kEnvironmentVariable);
    qoma::debugstream::rereadSwitch();
}

class DebugStreamTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so the next test does not inherit the switch.
    void TearDown() override { switchStream(nullptr); }
};

} // namespace

TEST_F(DebugStreamTest, WritesCrLfLinesToStandardErrorWhenAsked)
{
    switchStream("1");
    DebugInterfaceDebugView view;
    const std::string written = captureStandardError([&] {
        EXPECT_TRUE(view.write(WString("WARN"), WString("A.cpp"), WString("careful")));
        // Empty level and component drop out together with their ": " separators.
        EXPECT_TRUE(view.write(WString(), WString(), WString("info")));
    });
    EXPECT_EQ(written, "WARN: A.cpp: careful\r\ninfo\r\n");
}

TEST_F(DebugStreamTest, SilentUnlessTheVariableAsks)
{
    // Null stands for an unset variable; the cast gives the list a single element type. Staying
    // silent still counts as success.
    for (const char* value : {static_cast<const char*>(nullptr), "", "0"}) {
        switchStream(value);
        DebugInterfaceDebugView view;
        const std::string written = captureStandardError(
            [&] { EXPECT_TRUE(view.write(WString("ERROR"), WString("A.cpp"), WString("quiet"))); });
        EXPECT_EQ(written, "") << (value ? value : "(unset)");
    }
}

TEST_F(DebugStreamTest, DefaultOutputTakesInfoAndAboveButNoDebugLines)
{
    switchStream("1");
    const std::string written = captureStandardError([] {
        Dbg(TraceDebug, "/src/A.cpp", "hidden");
        DbgInfo(TraceInfo, "/src/A.cpp", "shown");
        // 12 is no known level, so the line gets the UNKNOWN label and the file name without its
        // folder, whereas an info line shows its text alone.
        DbgInfo(12, "/src/A.cpp", "odd");
    });
    EXPECT_EQ(written, "shown\r\nUNKNOWN: A.cpp: odd\r\n");
}

TEST_F(DebugStreamTest, FailedStandardErrorIsReported)
{
    switchStream("1");
    DebugInterfaceDebugView view;
    bool result = true;
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    // On Linux, writing to this device fails as if the disk were full, though opening it succeeds.
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    dup2(fd, STDERR_FILENO);
    close(fd);
    result = view.write(WString("ERROR"), WString("A.cpp"), WString("lost"));
    // The error flag belongs to the stream, not the descriptor, so it would outlast the restore.
    clearerr(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    EXPECT_FALSE(result);
}
