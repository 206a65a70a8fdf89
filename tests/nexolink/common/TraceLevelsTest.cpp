// How the debug manager hands a line to its outputs: thresholds, level
// names, INFO lines and failures. The manager keeps every output it was given
// for the life of the process, so each test adds its own recording outputs
// and looks only at them.
#include "common/Dbg.h"
#include "common/DebugManager.h"
#include "common/TraceLevel.h"
#include "fixtures/RecordingOutput.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace corvane;
using qoma::testing::RecordedLines;
using qoma::testing::RecordingOutput;

namespace {

// Adds an output to the shared manager and returns the log it records into. The log is shared
// because the manager keeps the output for good, while the test needs only the lines. With
// succeeds set to false the output still records the line it is given but reports the write as
// failed.
std::shared_ptr<RecordedLines> addRecorder(uint16_t threshold, bool succeeds = true)
{
    auto log = std::make_shared<RecordedLines>();
    qoma::testing::addRecorder(log, threshold, succeeds);
    return log;
}

} // namespace

TEST(TraceLevelTest, LevelNamesByNumber)
{
    const char* expected[] = {"DEBUG", "INFO", "WARN", "ERROR", "FATAL", "UNKNOWN", "UNKNOWN", "UNKNOWN"};
    // Numbers 0 to 4 have names; 5 to 7, and 0xFFFF below, check that a number past the last name
    // gives UNKNOWN rather than an index outside the name table.
    for (uint16_t level = 0; level < 8; ++level) EXPECT_STREQ(traceLevelName(level), expected[level]) << level;
    EXPECT_STREQ(traceLevelName(0xFFFF), "UNKNOWN");
}

TEST(TraceLevelTest, InfoLinesCarryTheMessageAlone)
{
    auto log = addRecorder(TraceDebug);
    DebugManager::getInstance().write(TraceInfo, WString("A.cpp"), WString("hello"));
    DebugManager::getInstance().write(TraceError, WString("A.cpp"), WString("bad"));
    // A recorded line is level|component|message. At INFO both leading parts arrive empty, hence
    // "||hello", while the ERROR line keeps all three.
    EXPECT_EQ(log->lines, (std::vector<std::string>{"||hello", "ERROR|A.cpp|bad"}));
}

TEST(TraceLevelTest, LevelAboveFourIsWrittenAsUnknown)
{
    // Level 9 is above the threshold of 4, so the output takes the line although the level has no
    // name.
    auto log = addRecorder(TraceFatal);
    DebugManager::getInstance().write(9, WString("A.cpp"), WString("odd"));
    EXPECT_EQ(log->lines, (std::vector<std::string>{"UNKNOWN|A.cpp|odd"}));
}

TEST(TraceLevelTest, UnknownLevelCountsAsFiveForTheOutputsThatFollow)
{
    // The first output that takes the line turns level 9 into 5, so a later
    // output with threshold 7 no longer takes it.
    auto first = addRecorder(TraceFatal);
    // Has to be added second, so that it is served after the first output. The raw level 9 would
    // reach a threshold of 7; the 5 that is left by then does not.
    auto later = addRecorder(7);
    DebugManager::getInstance().write(9, WString("A.cpp"), WString("odd"));
    EXPECT_EQ(first->lines.size(), 1u);
    EXPECT_TRUE(later->lines.empty());
}

TEST(TraceLevelTest, ThresholdIsReadAndSetPerOutput)
{
    auto log = std::make_shared<RecordedLines>();
    auto output = std::make_unique<RecordingOutput>(log, TraceDebug);
    // Taken before the output is moved into the manager. It stays valid afterwards because the
    // manager does not drop its outputs.
    RecordingOutput* raw = output.get();
    DebugManager::getInstance().addOutput(std::move(output));
    EXPECT_EQ(raw->getLevel(), TraceDebug);
    // The threshold is changed after the output was handed over, and the next write already goes
    // by it: WARN (2) is below ERROR (3) and is skipped, ERROR itself is taken.
    raw->setLevel(TraceError);
    EXPECT_EQ(raw->getLevel(), TraceError);
    DebugManager::getInstance().write(TraceWarn, WString("A.cpp"), WString("skipped"));
    DebugManager::getInstance().write(TraceError, WString("A.cpp"), WString("taken"));
    EXPECT_EQ(log->lines, (std::vector<std::string>{"ERROR|A.cpp|taken"}));
}

TEST(TraceLevelTest, FailingOutputGivesWriteFailedAndOthersAreStillServed)
{
    auto failing = addRecorder(TraceDebug, false);
    auto after = addRecorder(TraceDebug);
    // The failing output comes before the good one, so this shows both halves: the failure decides
    // the result of the whole call, and it does not end the round through the outputs.
    EXPECT_EQ(DebugManager::getInstance().write(TraceWarn, WString("A.cpp"), WString("x")), DebugManager::kWriteFailed);
    EXPECT_EQ(failing->lines.size(), 1u);
    EXPECT_EQ(after->lines, (std::vector<std::string>{"WARN|A.cpp|x"}));
}

TEST(TraceLevelTest, ScopeEntryAndExitAndOneLineTrace)
{
    auto log = addRecorder(TraceDebug);
    // An unnamed Dbg is destroyed at the end of its own statement, so its exit line follows the
    // entry line at once. The INFO scope below leaves an entry line only.
    Dbg(TraceDebug, "C:\\src\\common\\Thread.cpp", "start");
    Dbg(TraceInfo, "/src/common/Thread.cpp", "info scope");
    // DbgInfo writes the message as it stands, with no "entered" or "exit" added.
    DbgInfo(TraceWarn, "NoSeparator.cpp", "once");
    // The macro takes the component from the file it is used in. Its exit line is expected below,
    // so the scope it opens must already have ended when the lines are compared.
    CORVANE_TRACE(WString("macro"));
    EXPECT_EQ(log->lines, (std::vector<std::string>{
                              "DEBUG|Thread.cpp|start entered",
                              "DEBUG|Thread.cpp|start exit",
                              "||info scope entered",
                              "WARN|NoSeparator.cpp|once",
                              "DEBUG|TraceLevelsTest.cpp|macro entered",
                              "DEBUG|TraceLevelsTest.cpp|macro exit",
                          }));
}

TEST(TraceLevelTest, ComponentIsThePartAfterTheLastSeparator)
{
    // Both kinds of slash separate, and whichever comes last counts, even when a path mixes them.
    // A path ending in a separator leaves an empty component, as do an empty and a null path.
    struct Case {
        const char* path;
        const char* component;
    } cases[] = {
        {"Plain.cpp", "Plain.cpp"},
        {"/a/b/Unix.cpp", "Unix.cpp"},
        {"C:\\a\\b\\Win.cpp", "Win.cpp"},
        {"C:\\a/b\\Mixed.cpp", "Mixed.cpp"},
        {"/a/b/", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(componentOfSourcePath(c.path).toNarrow(), c.component) << c.path;
    EXPECT_TRUE(componentOfSourcePath(nullptr).empty());
}
