/*
 * Gives each test a new set of doubles and builds the window's logic over them. SetUp fills the
 * parameter list and the link's objects, a test then overrides what it needs, and load() builds
 * the logic and runs its Form_Load. The scripted recorder counts calls, gives preset answers and
 * reports its status back into the logic, while the timer's job runs the logic's poll. A second
 * load() replaces only the logic, so recorder state, globals and link contents carry over as on a
 * reopened window.
 */
#pragma once
// The recording window's logic on doubles: a small parameter list with
// traceable signals and the test-signal generator, a device link double that
// holds the recorder's objects, a scripted recorder, the recording chart and
// a hand-stepped status poll.

#include "core/services/MainWindowServices.h"
#include "params/GdbReader.h"
#include "params/ParaListe.h"
#include "recorder/RecorderState.h"
#include "recordwindow/RecordWindowLogic.h"
#include "recordwindow/RecorderCommands.h"
#include "params/ObjectAccessDouble.h"
#include "recordwindow/RecordingChart.h"
#include "support/ManualPollTimer.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>

namespace qoma::guitest {

// Traceable: Speed (41.5), Actual (41.4, INT32, 1 decimal), Voltage (28.6),
// the tune channels of speed control, MTUNE_REFPOSEDGE; the generator 46.1..9.
inline const char kRecordGdb[] =
    "#QOMA#\r\n"
    "[ParameterData]\r\n"
    "28,6,STD_UZ,Voltage,1,UINT16,0,0,3250,,,0,1,0x201C,6,0\r\n"
    "41,4,MONC_NACT,Actual,1,INT32,1,1,13,-1000,1000,0,1,0x2029,4,0\r\n"
    "41,5,MONC_NREF,Speed,0,UINT32,1,0,2102,,,0,1,0x2029,5,0\r\n"
    "41,6,MONC_IREFQ,Current,0,INT16,1,0,0,,,0,1,0x2029,6,0\r\n"
    "41,7,STD_NOTRACE,Hidden,0,INT16,1,0,0,,,0,0,0x2029,7,0\r\n"
    "46,1,MTUNE_START,Count,0,UINT16,1,0,0,,,0,0,0x202E,1,0\r\n"
    "46,2,MTUNE_REFPOSEDGE,Refposedge,0,UINT16,1,1,1,0,3,1,1,0x202E,2,1\r\n"
    "46,3,MTUNE_RANGE,Range,1,UINT16,1,0,10,,,0,0,0x202E,3,0\r\n"
    "46,4,MTUNE_SIGNAL,SigType,0,UINT16,1,0,0,,,0,0,0x202E,4,0\r\n"
    "46,6,MTUNE_PERIOD,Period,0,UINT16,1,0,0,,,0,0,0x202E,6,0\r\n"
    "46,7,MTUNE_AMPL,Ampl,0,INT16,1,0,0,,,0,0,0x202E,7,0\r\n"
    "46,8,MTUNE_OFFSET,Offset,0,INT16,1,0,0,,,0,0,0x202E,8,0\r\n"
    "46,9,MTUNE_TYPE,TuneType,0,UINT16,1,0,0,,,0,0,0x202E,9,0\r\n"
    "\r\n";

// Without the test-signal generator.
inline const char kRecordGdbWithoutTune[] =
    "#QOMA#\r\n"
    "[ParameterData]\r\n"
    "41,4,MONC_NACT,Actual,1,INT32,1,1,13,-1000,1000,0,1,0x2029,4,0\r\n"
    "41,5,MONC_NREF,Speed,0,UINT32,1,0,2102,,,0,1,0x2029,5,0\r\n"
    "\r\n";

// The recorder as a test scripts it: each call counted and answered.
class ScriptedRecorder : public gui::RecorderCommands {
public:
    void setFastScopeParameter() override
    {
        ++armings;
        // Runs after the count, so the callback sees its own arming included.
        if (onArm) onArm();
    }
    bool testRunORSA() override
    {
        ++serialRuns;
        // Runs before the answer is taken, so the callback can still queue the result of this very
        // run. With runs holding only true, the first call returns true and the next finds the
        // queue empty and returns false.
        if (duringRun) duringRun();
        return runs.empty() ? false : pop(runs);
    }
    int testGetOrsaStatus() override
    {
        ++statusReads;
        // A status of 0 or more is shown as a number, a negative one as unknown; until make() has
        // set the window, nothing is shown.
        if (window && status >= 0) window->showRecorderStatus(status);
        if (window && status < 0) window->showStatusUnknown();
        return status;
    }
    // Answers from its own preset and leaves the window alone, unlike testGetOrsaStatus.
    int GetOrsaStatus() override
    {
        ++startsWithPoll;
        return statusAfterStart;
    }
    void setTuneParameter() override { ++tuneWrites; }
    bool startUpload() override
    {
        ++uploads;
        return uploadAccepted;
    }
    void stopUpload() override
    {
        ++uploadStops;
        // The stop is already counted here, so a refused one shows up in uploadStops too.
        if (stopThrows) throw std::runtime_error("refused");
    }

    // Not owned; make() points it at the current logic.
    gui::RecordingWindowServices* window = nullptr;
    int status = 3;
    int statusAfterStart = 2;
    bool uploadAccepted = true;
    bool stopThrows = false;
    std::deque<bool> runs;
    std::function<void()> duringRun;
    std::function<void()> onArm;
    int armings = 0, serialRuns = 0, statusReads = 0, startsWithPoll = 0, tuneWrites = 0, uploads = 0,
        uploadStops = 0;

private:
    // The queue must not be empty; testRunORSA checks that first.
    static bool pop(std::deque<bool>& d)
    {
        const bool v = d.front();
        d.pop_front();
        return v;
    }
};

// The drive's recorder objects as a device link double holds them.
inline void putObject(ObjectAccessDouble& link, qint16 index, qint16 subindex, quint32 value)
{
    // Eight upper-case hex digits, zero-padded: 1000 is stored as 000003E8.
    link.objects[{index, subindex}] = QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

inline quint32 address(qint16 index, qint16 subindex)
{
    // Subindex in the high word, index in the low one: (41, 5) gives 0x00050029. The quint16 casts
    // keep a negative value from spilling its sign bits into the other half.
    return quint32(quint16(subindex)) << 16 | quint16(index);
}

class RecordWindowFixture : public ::testing::Test {
protected:
    // Destroys the previous list, so make() or load() must follow before the logic is used again.
    // A failed parse ends only this function, not the calling test.
    void useList(const char* gdb)
    {
        list = std::make_unique<gui::ParaListe>(gui::ParameterContext{&app.state, &link});
        ASSERT_FALSE(gui::parseGdb(QByteArray(gdb), *list).has_value());
    }

    // The drive's recorder set-up: timebase 1 ms, 1000 samples, slots and trigger empty.
    void SetUp() override
    {
        useList(kRecordGdb);
        putObject(link, 50, 4, 1000);
        putObject(link, 50, 7, 1000);
        // With the next loop this zeroes subindexes 8 to 19, so a test puts only those it varies.
        for (qint16 s = 15; s <= 19; ++s) putObject(link, 50, s, 0);
        for (qint16 s : {8, 9, 10, 11, 12, 13, 14}) putObject(link, 50, s, 0);
        // Must be set before load(): with kind 0 the load leaves the inputs locked.
        app.state.gConnectionKind = 4;
        app.state.gSetupComplete = true;
    }

    gui::RecordWindowLogic& make(gui::RecordWindowMembers members = {})
    {
        logic = std::make_unique<gui::RecordWindowLogic>(
            gui::RecordWindowLogic::Deps{app.state, rec, globals, *list, link, chart, timer, engine}, members);
        // The assignment above destroyed the previous logic, so the recorder's pointer has to be
        // renewed. References returned by earlier calls are invalid as well.
        engine.window = logic.get();
        // Captures the fixture, not the logic, so a poll reaches whichever logic is current.
        timer.job = [this] { logic->statTimer_Timer(); };
        return *logic;
    }

    gui::RecordWindowLogic& load(gui::RecordWindowMembers members = {})
    {
        make(members).Form_Load();
        return *logic;
    }

    TestSettings settings;
    TestState app;
    ObjectAccessDouble link;
    std::unique_ptr<gui::ParaListe> list;
    gui::RecorderState rec;
    gui::RecordWindowGlobals globals;
    RecordingChart chart;
    ManualPollTimer timer;
    ScriptedRecorder engine;
    // Declared last and so destroyed first, while the list, link and doubles handed to it still
    // exist.
    std::unique_ptr<gui::RecordWindowLogic> logic;
};

} // namespace qoma::guitest
