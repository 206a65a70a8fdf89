#pragma once
// Minutes of the program's polling over one link, on a simulated clock: the
// real poll timers of the main window and of every polled window, stepped
// at their own intervals, the drive answering late enough for each wait to
// let events run. The link must hold, no access be refused and every poll go
// on ticking, a message box open in the middle or not; and the windows'
// redraws, the program's real forms shown, leave the heap as it was once the
// first minute is over.

#include "support/LiveHeap.h"
#include "support/StandInLogs.h"
#include "support/TestState.h"

#include "connection/frmObjAccess.h"
#include "core/QtPollTimer.h"
#include "io/IoWindows.h"
#include "mainwindow/MainWindowLogic.h"
#include "operation/OperationPanelWindow.h"
#include "program/DiagnosticsWindows.h"
#include "program/Program.h"
#include "program/RecordingWiring.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/FaultSwitches.h"
#include "recordwindow/RecordWindow.h"
#include "sequence/MotionSequenceWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace qoma::guitest {

// The program's poll timers stepped on a simulated clock. Each comes due at
// its own interval; those due at the same moment go to the event loop
// together, so that all after the first run inside the wait of the first
// one's exchange, as real timers do while an exchange waits. A timer is
// looked up afresh at every step: a window's poll ends with the window.
class SimulatedPolling {
public:
    explicit SimulatedPolling(gui::AppState& state) : state_(state) {}

    void add(const char* name, std::function<gui::PollTimer*()> timer) { timers_.push_back({name, std::move(timer)}); }

    // Steps the given simulated time; false as soon as the link has ended.
    bool run(qint64 milliseconds)
    {
        const qint16 kind = state_.gConnectionKind;
        // The clock goes on from the last run: a timer due then is due now.
        const qint64 end = now_ + milliseconds;
        for (; now_ < end; now_ += kStep) {
            const qint64 now = now_;
            std::vector<Entry*> due;
            for (Entry& entry : timers_) {
                gui::PollTimer* timer = entry.timer();
                if (!timer || !timer->isActive() || timer->interval() <= 0) {
                    entry.next = -1;
                    continue;
                }
                if (entry.next < 0) entry.next = now + timer->interval();
                if (now < entry.next) continue;
                entry.next = now + timer->interval();
                due.push_back(&entry);
            }
            int pending = static_cast<int>(due.size());
            for (Entry* entry : due)
                QTimer::singleShot(0, &scope_, [this, entry, kind, &pending] {
                    --pending;
                    if (state_.gConnectionKind == kind)
                        if (auto* timer = dynamic_cast<gui::QtPollTimer*>(entry->timer()); timer && timer->timeout())
                            ++entry->ticks;
                });
            const QDeadlineTimer bound(10000);
            while (pending > 0 && !bound.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (pending > 0) ADD_FAILURE() << "the ticks of one step did not end";
            if (state_.gConnectionKind != kind) return false;
        }
        return true;
    }

    // The ticks the poll's running timer gave.
    int ticks(const char* name) const
    {
        for (const Entry& entry : timers_)
            if (QLatin1String(entry.name) == QLatin1String(name)) return entry.ticks;
        return 0;
    }
    // The polls whose timer runs now.
    std::vector<const char*> running() const
    {
        std::vector<const char*> names;
        for (const Entry& entry : timers_) {
            gui::PollTimer* timer = entry.timer();
            if (timer && timer->isActive() && timer->interval() > 0) names.push_back(entry.name);
        }
        return names;
    }

private:
    static constexpr qint64 kStep = 100;
    struct Entry {
        const char* name;
        std::function<gui::PollTimer*()> timer;
        qint64 next = -1;
        int ticks = 0;
    };
    gui::AppState& state_;
    std::vector<Entry> timers_;
    qint64 now_ = 0;
    QObject scope_; // queued ticks end with it
};

// What runs besides the polling.
struct SoakOptions {
    // A message box opens after the first minute and stays open for half a
    // minute of polling behind it.
    bool boxInTheMiddle = false;
    // How late each answer comes: long enough for the link's wait to let
    // events run (the serial ASCII line looks at them every 20 ms).
    std::chrono::milliseconds lateAnswer{1};
};

// Every window that polls, opened over the connected link as the user opens
// them: the operation panel, the IO, capture and recording windows, the
// error memory, the motion-sequence editor and the object monitor watching
// the object its window chose.
inline void openEveryPolledWindow(gui::Program& program, TestState& test)
{
    const qint16 kind = test.state.gConnectionKind;
    gui::MainWindowLogic& main = *program.mainWindow();
    program.operationPanel().showPanel();
    main.menuCommand(QStringLiteral("mnuIO"));
    main.menuCommand(QStringLiteral("mnuCapture"));
    program.recordingWiring().window().mnuAufzeichnung_Click();
    main.menuCommand(QStringLiteral("mnuFktFehlerspeicher"));
    main.menuCommand(QStringLiteral("mnuDataset"));
    main.menuCommand(QStringLiteral("mnuFktObjAccess"));
    ASSERT_EQ(test.state.gConnectionKind, kind);
    ASSERT_TRUE(program.sequenceWindow().loaded());
    gui::frmObjAccess* monitor = program.objectMonitorForm();
    ASSERT_NE(monitor, nullptr);
    monitor->MonitorButton->click();
    ASSERT_FALSE(monitor->MonFlexGrid->item(0, 1)->text().isEmpty());
    for (const auto& box : test.messages.shown) ADD_FAILURE() << "opening the windows: " << box.text.toStdString();
    // The status bar shows the error picture throughout (the load's hint
    // to the error list put it there), which the status poll redraws.
    EXPECT_TRUE(main.state().errorPictureShown);
    test.messages.shown.clear();
}

// The poll timers of the main window and of every polled window.
inline void addEveryPoll(SimulatedPolling& polling, gui::Program& program)
{
    gui::MainWindowLogic& main = *program.mainWindow();
    polling.add("connection test", [&main] { return &main.TestConectTimer(); });
    polling.add("status", [&main] { return &main.StatusTimer(); });
    polling.add("operation panel", [&program]() -> gui::PollTimer* {
        return program.operationPanel().panelLoaded() ? &program.operationPanel().IstwerteTimer() : nullptr;
    });
    polling.add("IO", [&program] { return &program.ioWindows().flexStatus().pollTimer(); });
    polling.add("capture", [&program] { return &program.ioWindows().captureStatus().pollTimer(); });
    polling.add("recording", [&program] { return &program.recordingWiring().window().statTimer(); });
    polling.add("error memory", [&program] { return &program.diagnostics().errorMemoryTimer(); });
    polling.add("records", [&program] { return program.sequenceWindow().pollTimer(); });
    polling.add("object monitor", [&program] { return &program.objectMonitorTimer(); });
}

// Every polled window open over the connected link, the status poll and the
// connection test running where the link has one: minutes of polling, on a
// link whose wait lets events run every tick landing inside another's
// exchange at some point, and the link holds. No tick is refused: a poll
// that finds the link busy skips. Every poll goes on reading throughout,
// and after a box that was open in the middle.
inline void holdLinkWithEveryWindowOpen(gui::Program& program, TestState& test, sim::DriveCore& drive,
                                        SoakOptions options = {})
{
    const qint16 kind = test.state.gConnectionKind;
    gui::MainWindowLogic& main = *program.mainWindow();
    ASSERT_NO_FATAL_FAILURE(openEveryPolledWindow(program, test));
    // Each exchange's answer comes late enough for its wait to let events run.
    sim::FaultSwitches faults;
    faults.lateAnswer = options.lateAnswer;
    drive.setFaults(faults);
    drive.clearAccessLog();

    SimulatedPolling polling(test.state);
    addEveryPoll(polling, program);
    // The windows start their polls as they come up; the connection test
    // runs where the link kind has one.
    std::vector<const char*> running{"status",    "operation panel", "IO",     "capture",
                                     "recording", "error memory",    "records", "object monitor"};
    for (const char* name : polling.running())
        if (QLatin1String(name) == QLatin1String("connection test")) running.push_back(name);

    constexpr qint64 kMinute = 60 * 1000;
    constexpr qint64 kMinutes = 3;
    constexpr int kTicksAfterTheBox = 10;
    // The status poll reads throughout: in every half minute, not only in
    // sum. A tick that finds the link busy with a window's poll skips, so
    // the more windows read, the fewer of its ticks read; none may stop it.
    constexpr qint64 kStretch = kMinute / 2;
    constexpr int kStatusReadsPerStretch = 10;
    int stretch = 0;
    // The live heap after each half minute.
    std::vector<std::int64_t> heap;
    heap.reserve(kMinutes * 2);
    const auto runInStretches = [&](qint64 milliseconds) {
        for (qint64 done = 0; done < milliseconds; done += kStretch) {
            // The drive keeps the last few thousand accesses: counted and
            // cleared at each stretch.
            drive.clearAccessLog();
            if (!polling.run(std::min(kStretch, milliseconds - done))) return false;
            ++stretch;
            {
                int statusReads = 0;
                const auto log = drive.accessLog();
                for (const auto& access : log) statusReads += access.index == 28 && access.subindex == 2;
                EXPECT_GE(statusReads, kStatusReadsPerStretch)
                    << "status reads in half minute " << stretch << ", of " << log.size() << " accesses";
            }
            // Taken with the drive's log and the stand-in libraries' call
            // logs emptied: what the test keeps does not count.
            drive.clearAccessLog();
            dropStandInCallLogs();
            heap.push_back(liveHeapBytes());
        }
        return true;
    };
    const QString boxText = QStringLiteral("A message while the polls run");
    std::vector<int> beforeTheBox;
    if (options.boxInTheMiddle) {
        EXPECT_TRUE(runInStretches(kMinute));
        bool underTheBox = false;
        test.messages.whileShown = [&](const ShownMessage& box) {
            if (box.text == boxText) underTheBox = runInStretches(kMinute / 2);
        };
        test.state.messages->show(gui::MessageIcon::Information, QString(), boxText, gui::MessageButtons::Ok);
        test.messages.whileShown = nullptr;
        EXPECT_TRUE(underTheBox) << "the link ended under the box";
        for (const char* name : running) beforeTheBox.push_back(polling.ticks(name));
        EXPECT_TRUE(runInStretches((kMinutes - 1) * kMinute - kMinute / 2));
    } else {
        EXPECT_TRUE(runInStretches(kMinutes * kMinute));
    }
    drive.setFaults({});

    EXPECT_EQ(test.state.gConnectionKind, kind);
    for (const auto& box : test.messages.shown) {
        if (box.text != boxText) ADD_FAILURE() << box.text.toStdString();
    }
    for (const QString& entry : main.state().errorEntries)
        EXPECT_FALSE(entry.contains(QStringLiteral("Another exchange is running"), Qt::CaseInsensitive))
            << entry.toStdString();
    // Every poll ran throughout, and on after the box.
    for (std::size_t i = 0; i < running.size(); ++i) {
        EXPECT_GT(polling.ticks(running[i]), 30) << running[i];
        if (options.boxInTheMiddle) {
            EXPECT_GT(polling.ticks(running[i]) - beforeTheBox[i], kTicksAfterTheBox) << running[i] << " after the box";
        }
    }
    EXPECT_EQ(stretch, kMinutes * 2);
    // From the end of the first minute, whose redraws make what the windows
    // keep (their pictures, styles, caches), the heap stays as it is: a
    // redraw that changes nothing makes nothing new. Growth that any poll
    // leaves per tick comes to far more than this in a minute.
    constexpr std::size_t kWarmUpStretches = 2;
    constexpr std::int64_t kMostGrowthPerMinute = 16 * 1024;
    ASSERT_GT(heap.size(), kWarmUpStretches);
    const std::int64_t growth = heap.back() - heap[kWarmUpStretches - 1];
    const auto minutes = static_cast<std::int64_t>(heap.size() - kWarmUpStretches) * kStretch / kMinute;
    QStringList samples;
    for (std::int64_t bytes : heap) samples << QString::number(bytes);
    EXPECT_LE(growth, kMostGrowthPerMinute * minutes)
        << "live heap bytes after each half minute: " << samples.join(u' ').toStdString();
}

} // namespace qoma::guitest
