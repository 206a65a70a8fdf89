// The trace gate: a trace no output takes composes no text and takes no lock,
// and the gate follows outputs being added, thresholds being changed and the
// debugger stream being switched. This program adds no output but the tests'
// own recorders, and each test raises its recorders out of the way and
// switches the stream off when it ends, so every test starts with only the
// default output, which does not listen while the stream is off.
#include "common/Dbg.h"
#include "common/DebugManager.h"
#include "common/TraceGate.h"
#include "common/TraceLevel.h"
#include "fixtures/RecordingOutput.h"
#include "qoma/debugstream/DebugStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <future>
#include <shared_mutex>
#include <thread>
#include <vector>

namespace corvane {

struct DebugManagerTestAccess {
    static std::shared_mutex& outputLock() { return DebugManager::getInstance().outputsMutex_; }
};

} // namespace corvane

using namespace corvane;
using qoma::testing::RecordedLines;
using qoma::testing::RecordingOutput;

namespace {

constexpr uint16_t kOutOfTheWay = 0xFFFF;
// Only a trace that waits for the lock comes near this bound.
constexpr std::chrono::seconds kTraceBound{10};

class TraceGateTest : public ::testing::Test {
public:
    // A text argument that counts how often it is composed.
    WString counted(const char* text)
    {
        ++composed_;
        return WString(text);
    }

protected:
    void SetUp() override
    {
        DebugManager::getInstance();
        switchStream(nullptr);
        ASSERT_FALSE(TraceGate::open(TraceDebug)) << "an output left listening at DEBUG by an earlier test";
    }
    void TearDown() override
    {
        for (RecordingOutput* output : recorders_) output->setLevel(kOutOfTheWay);
        switchStream(nullptr);
    }
    // Switches the debugger stream by its variable, as a user starting the
    // program does.
    static void switchStream(const char* value)
    {
        if (value)
            setenv(qoma::debugstream::kVariable, value, 1);
        else
            unsetenv(qoma::debugstream::kVariable);
        qoma::debugstream::rereadSwitch();
    }
    RecordingOutput* listen(uint16_t threshold)
    {
        recorders_.push_back(qoma::testing::addRecorder(log_, threshold));
        return recorders_.back();
    }
    std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> lock(log_->mutex);
        return log_->lines;
    }
    int composed_ = 0;

private:
    std::shared_ptr<RecordedLines> log_ = std::make_shared<RecordedLines>();
    std::vector<RecordingOutput*> recorders_;
};

TEST_F(TraceGateTest, MacrosComposeTheirTextOnlyWhenSomeoneListens)
{
    CORVANE_TRACE(counted("scope"));
    CORVANE_TRACE_LINE(TraceDebug, counted("line"));
    EXPECT_EQ(composed_, 0) << "nobody listens at DEBUG";

    listen(TraceDebug);
    CORVANE_TRACE(counted("scope"));
    CORVANE_TRACE_LINE(TraceDebug, counted("line"));
    EXPECT_EQ(composed_, 2);
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"DEBUG|TraceGateTest.cpp|scope entered", "DEBUG|TraceGateTest.cpp|scope exit",
                                        "DEBUG|TraceGateTest.cpp|line"}));
}

TEST_F(TraceGateTest, LevelArgumentIsEvaluatedOnce)
{
    listen(TraceDebug);
    int evaluated = 0;
    CORVANE_TRACE_LINE((++evaluated, TraceWarn), "once");
    EXPECT_EQ(evaluated, 1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"WARN|TraceGateTest.cpp|once"}));
}

TEST_F(TraceGateTest, GateFollowsOutputsAndTheirThresholds)
{
    RecordingOutput* output = listen(TraceWarn);
    EXPECT_TRUE(TraceGate::open(TraceWarn));
    EXPECT_FALSE(TraceGate::open(TraceInfo)) << "an output at WARN opens nothing below WARN";

    output->setLevel(TraceDebug);
    EXPECT_TRUE(TraceGate::open(TraceDebug)) << "lowering a threshold opens the gate";
    CORVANE_TRACE_LINE(TraceDebug, counted("lowered"));

    output->setLevel(TraceError);
    EXPECT_FALSE(TraceGate::open(TraceDebug)) << "raising the only low threshold closes it again";
    CORVANE_TRACE_LINE(TraceDebug, counted("raised"));

    EXPECT_EQ(composed_, 1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"DEBUG|TraceGateTest.cpp|lowered"}));
}

// The default output listens only while the stream is wanted: with the stream
// off and no other output, every trace is dropped at the gate, before its
// text is composed.
TEST_F(TraceGateTest, DebugStreamOpensTheGateOnlyWhileItIsWanted)
{
    for (uint16_t level : std::initializer_list<uint16_t>{TraceDebug, TraceInfo, TraceFatal, 12})
        EXPECT_FALSE(TraceGate::open(level)) << "stream off, level " << level;
    CORVANE_TRACE_LINE(TraceInfo, counted("nobody reads this"));
    EXPECT_EQ(composed_, 0) << "a line nobody reads was composed";

    switchStream("1");
    EXPECT_TRUE(TraceGate::open(TraceInfo));
    EXPECT_FALSE(TraceGate::open(TraceDebug)) << "the stream takes INFO and above";
    switchStream("0");
    EXPECT_FALSE(TraceGate::open(TraceInfo));
}

// One way of tracing at DEBUG, with the text counted where the way composes it.
struct TraceEntry {
    const char* name;
    std::function<void(TraceGateTest&)> trace;
};

void PrintTo(const TraceEntry& entry, std::ostream* out)
{
    *out << entry.name;
}

class TraceGateLockTest : public TraceGateTest, public ::testing::WithParamInterface<TraceEntry> {};

// While the test holds the manager's output lock, a trace nobody takes must
// still finish: it never asks for the lock.
TEST_P(TraceGateLockTest, TraceNobodyTakesNeverWaitsForTheOutputLock)
{
    std::unique_lock<std::shared_mutex> held(DebugManagerTestAccess::outputLock());
    std::promise<void> done;
    auto finished = done.get_future();
    std::thread worker([&] {
        GetParam().trace(*this);
        done.set_value();
    });
    const bool finishedWhileHeld = finished.wait_for(kTraceBound) == std::future_status::ready;
    held.unlock();
    worker.join();
    EXPECT_TRUE(finishedWhileHeld) << "the trace waited for the output lock";
    EXPECT_EQ(composed_, 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayToTrace, TraceGateLockTest,
    ::testing::Values(TraceEntry{"ScopeMacro", [](TraceGateTest& t) { CORVANE_TRACE(t.counted("scope")); }},
                      TraceEntry{"LineMacro",
                                 [](TraceGateTest& t) { CORVANE_TRACE_LINE(TraceDebug, t.counted("line")); }},
                      TraceEntry{"ScopeObject", [](TraceGateTest&) { Dbg(TraceDebug, "/src/A.cpp", "scope"); }},
                      TraceEntry{"LineObject", [](TraceGateTest&) { DbgInfo(TraceDebug, "/src/A.cpp", "line"); }},
                      TraceEntry{"ManagerWrite",
                                 [](TraceGateTest&) {
                                     DebugManager::getInstance().write(TraceDebug, WString("A.cpp"), WString("x"));
                                 }}),
    [](const ::testing::TestParamInfo<TraceEntry>& info) { return std::string(info.param.name); });

} // namespace
