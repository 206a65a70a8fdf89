// Log files of the debug manager: exact bytes, opening and its failures.
#include "fixtures/TempFolder.h"
#include "common/Dbg.h"
#include "common/DebugManager.h"
#include "common/TraceLevel.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace corvane;
using qoma::testing::readBytes;
using qoma::testing::TempFolder;

namespace {

// Gives each test a temporary folder with the "log" folder that openFile expects to find. Outputs
// opened here stay in the manager after the test, so tests that look at the number of outputs
// compare it with the count taken at their own start.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(folder.path() / "log"); }
    std::filesystem::path logPath(const char* name) const { return folder.path() / "log" / name; }
    // The manager appends "log/" and the name directly to the text it gets, so directory() has to
    // supply the folder with its trailing separator; path().string() would not do.
    int32_t open(const char* name, uint16_t threshold)
    {
        return DebugManager::getInstance().openFile(WString(folder.directory()), WString(name), threshold);
    }

    TempFolder folder;
};

// The scope is a temporary, so both its entry and its exit line are in the file by the time this
// function returns.
void scopedOperation()
{
    Dbg(TraceDebug, "/src/nexolink/model/FieldbusDevice.cpp", "getParameter(4, 1, 10)");
}

} // namespace

TEST_F(LogFileTest, LinesHaveLevelComponentMessageAndEndWithACarriageReturn)
{
    ASSERT_EQ(open("exact.log", TraceDebug), 0);

    scopedOperation();
    DbgInfo(TraceInfo, "/src/nexolink/model/CommunicationManager.cpp", "Version 1.3.23.0");
    DbgInfo(TraceWarn, "C:\\work\\nexolink\\common\\XmlDom.cpp", "Value not found");
    // Level 7 has no name and is written as UNKNOWN, while its component and message are kept.
    DbgInfo(7, "Bare.cpp", "odd level");
    // An empty component is left out together with its colon, giving "FATAL: no component". An
    // empty message, as in the next call, leaves the separator standing, so that line ends with a
    // colon and a space.
    DbgInfo(TraceFatal, "", "no component");
    DbgInfo(TraceError, "/src/ErrorHandler.cpp", "");

    // The lines end in a carriage return alone, with no line feed. The file is read while its
    // output is still open, which works only because each line is flushed when it is written.
    EXPECT_EQ(readBytes(logPath("exact.log")),
              "DEBUG: FieldbusDevice.cpp: getParameter(4, 1, 10) entered\r"
              "DEBUG: FieldbusDevice.cpp: getParameter(4, 1, 10) exit\r"
              "Version 1.3.23.0\r"
              "WARN: XmlDom.cpp: Value not found\r"
              "UNKNOWN: Bare.cpp: odd level\r"
              "FATAL: no component\r"
              "ERROR: ErrorHandler.cpp: \r");
}

TEST_F(LogFileTest, TextsAreWrittenInUtf8)
{
    ASSERT_EQ(open("utf8.log", TraceDebug), 0);
    // UTF-16 units closed by a zero. 0xE4 becomes the two bytes C3 A4 and 0x20AC the three bytes
    // E2 82 AC; M stays a single byte.
    const unsigned short units[] = {'M', 0xE4, 0x20AC, 0};
    DebugManager::getInstance().write(TraceWarn, WString("A.cpp"), WString(units));
    EXPECT_EQ(readBytes(logPath("utf8.log")), "WARN: A.cpp: M\xC3\xA4\xE2\x82\xAC\r");
}

TEST_F(LogFileTest, ScopeAboveDebugWritesEntryLineOnly)
{
    ASSERT_EQ(open("scope.log", TraceDebug), 0);
    // Both temporaries are gone before the file is read, so the missing exit lines show that only
    // a DEBUG scope writes one, not that a scope is still open.
    Dbg(TraceInfo, "/src/A.cpp", "connectDevice");
    Dbg(TraceWarn, "/src/A.cpp", "retry");
    EXPECT_EQ(readBytes(logPath("scope.log")), "connectDevice entered\rWARN: A.cpp: retry entered\r");
}

TEST_F(LogFileTest, ScopeExitLineFollowsWhenTheScopeEnds)
{
    ASSERT_EQ(open("nested.log", TraceDebug), 0);
    {
        // Named on purpose: the object lives until the closing brace, so the line from DbgInfo
        // falls between entry and exit. Without a name the exit line would come before it.
        Dbg outer(TraceDebug, "/src/A.cpp", "outer");
        DbgInfo(TraceError, "/src/B.cpp", "inside");
    }
    EXPECT_EQ(readBytes(logPath("nested.log")),
              "DEBUG: A.cpp: outer entered\rERROR: B.cpp: inside\rDEBUG: A.cpp: outer exit\r");
}

TEST_F(LogFileTest, ThresholdDecidesWhichLevelsReachTheFile)
{
    // An output takes a line whose level is at or above its threshold. With TraceWarn (2), for
    // example, d (0) and i (1) are missing and the lines from w on are there.
    struct Case {
        uint16_t threshold;
        const char* expected;
    } cases[] = {
        {TraceDebug, "DEBUG: L.cpp: d\ri\rWARN: L.cpp: w\rERROR: L.cpp: e\rFATAL: L.cpp: f\rUNKNOWN: L.cpp: u\r"},
        {TraceInfo, "i\rWARN: L.cpp: w\rERROR: L.cpp: e\rFATAL: L.cpp: f\rUNKNOWN: L.cpp: u\r"},
        {TraceWarn, "WARN: L.cpp: w\rERROR: L.cpp: e\rFATAL: L.cpp: f\rUNKNOWN: L.cpp: u\r"},
        {TraceFatal, "FATAL: L.cpp: f\rUNKNOWN: L.cpp: u\r"},
        // The default output took level 9 first and turned it into 5 for the
        // outputs that follow, so a threshold of 5 still takes it, 6 no longer.
        {5, "UNKNOWN: L.cpp: u\r"},
        {6, ""},
    };
    int n = 0;
    std::vector<std::pair<std::string, const char*>> files;
    for (const auto& c : cases) {
        const std::string name = "threshold" + std::to_string(n++) + ".log";
        // All the files are opened before anything is written, so a single series of writes
        // reaches every one of them and their contents differ by threshold alone. The names are
        // stored in the order of the cases, which lets the final loop use one index for both.
        ASSERT_EQ(open(name.c_str(), c.threshold), 0);
        files.emplace_back(name, c.expected);
    }
    auto& manager = DebugManager::getInstance();
    const WString component("L.cpp");
    manager.write(TraceDebug, component, WString("d"));
    manager.write(TraceInfo, component, WString("i"));
    manager.write(TraceWarn, component, WString("w"));
    manager.write(TraceError, component, WString("e"));
    manager.write(TraceFatal, component, WString("f"));
    // The message u goes out with level 9, which has no name, and arrives in the files as UNKNOWN.
    manager.write(9, component, WString("u"));
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(readBytes(logPath(files[i].first.c_str())), files[i].second) << "threshold " << cases[i].threshold;
    }
}

TEST_F(LogFileTest, OpenFailsWithoutLogFolderAndAddsNoOutput)
{
    auto& manager = DebugManager::getInstance();
    TempFolder bare; // has no "log" folder
    // The manager is shared by the whole process and may already hold outputs, so the test checks
    // the change in the count and not a fixed number.
    const std::size_t before = manager.outputCount();

    EXPECT_EQ(manager.openFile(WString(bare.directory()), WString("a.log"), TraceDebug), DebugManager::kOpenFailed);
    // The code is kept as a signed 32-bit number and is negative there; the cast allows a
    // comparison with its usual hexadecimal form.
    EXPECT_EQ(static_cast<uint32_t>(DebugManager::kOpenFailed), 0x80040802u);
    EXPECT_FALSE(std::filesystem::exists(bare.path() / "log")) << "the log folder is not created";
    // Nothing is inserted between the directory and "log/".
    EXPECT_EQ(manager.openFile(WString(folder.path().string()), WString("a.log"), TraceDebug),
              DebugManager::kOpenFailed);
    // A file name that names a folder cannot be opened as a file.
    std::filesystem::create_directory(logPath("taken"));
    EXPECT_EQ(open("taken", TraceDebug), DebugManager::kOpenFailed);
    EXPECT_EQ(manager.outputCount(), before);

    // The same folder with a usable name succeeds and adds exactly one output, so the failures
    // above come from their arguments and not from the fixture.
    EXPECT_EQ(open("good.log", TraceWarn), 0);
    EXPECT_EQ(manager.outputCount(), before + 1);
}

TEST_F(LogFileTest, OpeningTheSameFileAgainAddsAnOutputAndEmptiesIt)
{
    auto& manager = DebugManager::getInstance();
    const std::size_t before = manager.outputCount();
    // Writes one line and reads it back first, so that the empty file found at the end is known to
    // have had content.
    ASSERT_EQ(open("twice.log", TraceDebug), 0);
    manager.write(TraceWarn, WString("A.cpp"), WString("first"));
    ASSERT_EQ(readBytes(logPath("twice.log")), "WARN: A.cpp: first\r");

    ASSERT_EQ(open("twice.log", TraceDebug), 0);
    // The second open does not replace the first output: both are registered, which makes two more
    // than at the start. The file is emptied at the open itself, before another line is written.
    EXPECT_EQ(manager.outputCount(), before + 2);
    EXPECT_EQ(readBytes(logPath("twice.log")), "");
}

// The file keeps every line from its open on, each flushed as it is written:
// one file, however long the log grows.
TEST_F(LogFileTest, KeepsEveryLineInOneFile)
{
    auto& manager = DebugManager::getInstance();
    ASSERT_EQ(open("long.log", TraceDebug), 0);
    std::string expected;
    for (int n = 0; n < 2000; ++n) {
        const std::string text = "line " + std::to_string(n);
        // A result of 0 means that no output which took the line failed, including those added by
        // earlier tests.
        EXPECT_EQ(manager.write(TraceWarn, WString("A.cpp"), WString(text.c_str())), 0) << n;
        expected += "WARN: A.cpp: " + text + "\r";
    }
    EXPECT_EQ(readBytes(logPath("long.log")), expected);
    // logPath with an empty name gives the log folder itself. The search matches only at position
    // 0, so it finds names that start with "long.log." and have something after the dot; long.log
    // itself does not match.
    for (const auto& entry : std::filesystem::directory_iterator(logPath("")))
        EXPECT_EQ(entry.path().filename().string().rfind("long.log.", 0), std::string::npos) << entry.path();
}

TEST_F(LogFileTest, FailedStreamIsReportedAndOtherOutputsStillServed)
{
    // /dev/full opens fine but every write to it fails.
    std::filesystem::create_symlink("/dev/full", logPath("full.log"));
    // The failing file is opened before the good one, so the line in after.log proves that the
    // manager went on after the failure.
    ASSERT_EQ(open("full.log", TraceDebug), 0);
    ASSERT_EQ(open("after.log", TraceDebug), 0);

    // The failure has to show in this very call. A line left in the stream's buffer would appear
    // to succeed, so the result depends on the flush after each line.
    EXPECT_EQ(DebugManager::getInstance().write(TraceError, WString("A.cpp"), WString("lost")),
              DebugManager::kWriteFailed);
    EXPECT_EQ(static_cast<uint32_t>(DebugManager::kWriteFailed), 0x80040801u);
    EXPECT_EQ(readBytes(logPath("after.log")), "ERROR: A.cpp: lost\r");
}
