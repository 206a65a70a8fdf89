// The recording window's toolbar and status poll: starting and cancelling on
// both roads, the chart commands, the configuration shown and hidden, the
// status texts and colours, and the reload after a connect.
#include "RecordWindowFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace qoma::guitest;
using namespace qoma::gui;

class RecordWindowCommands : public RecordWindowFixture {
protected:
    // A window with a signal chosen.
    RecordWindowLogic& loadWithASignal()
    {
        RecordWindowLogic& window = load();
        window.cbSignale_Click(0);
        EXPECT_EQ(window.state().listSignale.size(), 1);
        return window;
    }
};

// Looks through the whole write log, so it proves that a write took place but not when. The text
// is trimmed because numbers that aren't negative are written with a leading blank. Callers clear
// the log beforehand, or an older write would count.
bool wrote(const ObjectAccessDouble& link, qint16 index, qint16 subindex, const QString& value)
{
    for (const auto& w : link.writes)
        if (w.index == index && w.subindex == subindex && w.valueText.trimmed() == value) return true;
    return false;
}

TEST_F(RecordWindowCommands, StartWithoutLinkSendsNothing)
{
    RecordWindowLogic& window = load();
    // The link is dropped after loading, so the window still believes in its connection when Start
    // is clicked, and the command itself has to notice.
    app.state.gConnectionKind = 0;
    window.Toolbar_ButtonClick(button::kStart);
    EXPECT_FALSE(window.state().buttonEnabled[button::kStart - 1]);
    EXPECT_EQ(engine.armings, 0);
    EXPECT_FALSE(window.state().progressVisible);
}

TEST_F(RecordWindowCommands, SerialContinuousRecordingRepeatsUntilARunFails)
{
    // Chooses the serial road, where Start runs the recording itself instead of starting an
    // upload.
    app.state.gUseComponent = false;
    RecordWindowLogic& window = loadWithASignal();
    window.Toolbar_MouseDown(true); // Shift alone: continuous on
    EXPECT_TRUE(globals.gContinuousRecording);
    // The results of the successive runs: two succeed and the third fails, which ends the
    // repetition. That makes three runs on a single arming.
    engine.runs = {true, true, false};
    window.Toolbar_ButtonClick(button::kStart);
    EXPECT_EQ(engine.armings, 1); // the set-up is written once
    EXPECT_EQ(engine.serialRuns, 3);
    EXPECT_TRUE(window.state().buttonEnabled[button::kStart - 1]);
    EXPECT_FALSE(window.state().progressVisible);
    // A mouse press without Shift leaves the continuous mode as it is. Releasing the key is
    // therefore no way to end it, whereas Cancel clears it.
    window.Toolbar_MouseDown(false);
    EXPECT_TRUE(globals.gContinuousRecording);
}

TEST_F(RecordWindowCommands, ComponentStartShowsProgressAndStartsTheUpload)
{
    RecordWindowLogic& window = loadWithASignal();
    // Status 2 means the recorder already has data to upload, so Start goes straight to the upload
    // and skips the start with its poll.
    engine.status = 2;
    window.Toolbar_ButtonClick(button::kStart);
    EXPECT_EQ(engine.uploads, 1);
    EXPECT_EQ(engine.startsWithPoll, 0); // already uploading
    EXPECT_TRUE(window.state().progressVisible);
    EXPECT_EQ(window.state().progressValue, 5);
    EXPECT_FALSE(window.state().buttonEnabled[button::kStart - 1]);

    // From status 3 the recorder has to be started first. The status after that start decides:
    // with 3 again instead of 2 no upload follows, and the count stays at the 1 of the first
    // click.
    engine.status = 3;
    engine.statusAfterStart = 3; // the recorder did not get to uploading
    window.Toolbar_ButtonClick(button::kStart);
    EXPECT_EQ(engine.uploads, 1);
    EXPECT_EQ(engine.startsWithPoll, 1);
}

// A refused upload ends the command with its error box; the progress frame,
// shown already, stays until Cancel.
TEST_F(RecordWindowCommands, RefusedUploadKeepsTheProgressFrameUntilCancel)
{
    RecordWindowLogic& window = loadWithASignal();
    engine.status = 2;
    // The frame is shown and set to 5 before the upload is requested, so a refusal finds it
    // already visible. Start stays locked with it, and Cancel is what takes the frame away.
    engine.uploadAccepted = false;
    window.Toolbar_ButtonClick(button::kStart);
    EXPECT_TRUE(window.state().progressVisible);
    EXPECT_EQ(window.state().progressValue, 5);
    EXPECT_FALSE(window.state().buttonEnabled[button::kStart - 1]);
    ASSERT_EQ(app.messages.shown.size(), 1u);
    EXPECT_TRUE(app.messages.shown[0].text.startsWith(QStringLiteral("Error in frmAufzeichnung Toolbar_ButtonClick")));
    window.Toolbar_ButtonClick(button::kCancel);
    EXPECT_FALSE(window.state().progressVisible);
}

// Start arms and starts whatever the signal list holds: an empty list too.
TEST_F(RecordWindowCommands, StartArmsWithAnEmptySignalList)
{
    RecordWindowLogic& window = load();
    ASSERT_TRUE(window.state().listSignale.isEmpty());
    // Status 3 makes Start run the whole chain, and status 2 after the start lets it go on to the
    // upload. Each step must happen once and without a message box, although no signal is listed.
    engine.status = 3;
    engine.statusAfterStart = 2;
    window.Toolbar_ButtonClick(button::kStart);
    EXPECT_EQ(engine.armings, 1);
    EXPECT_EQ(engine.startsWithPoll, 1);
    EXPECT_EQ(engine.uploads, 1);
    EXPECT_TRUE(app.messages.shown.empty());
}

TEST_F(RecordWindowCommands, CancelStopsTheRecorderOnBothRoads)
{
    // Runs the same cancel on the serial road and then on the component road. The window is loaded
    // anew for each, but the engine's counters add up over both passes.
    for (bool component : {false, true}) {
        app.state.gUseComponent = component;
        RecordWindowLogic& window = load();
        globals.gContinuousRecording = true;
        window.setProgressVisible(true);
        // Stopping may fail, and Cancel still has to write command 0, end the continuous mode and
        // hide the progress frame. The empty message list at the end shows that the failure isn't
        // reported to the user.
        engine.stopThrows = true;
        // The log is shared by both passes, so without clearing it the command written in the
        // first would satisfy the check in the second.
        link.writes.clear();
        window.Toolbar_ButtonClick(button::kCancel);
        EXPECT_TRUE(wrote(link, rec.gFastScope.Command.Index, rec.gFastScope.Command.subindex, QStringLiteral("0")));
        EXPECT_FALSE(globals.gContinuousRecording);
        EXPECT_FALSE(window.state().progressVisible);
        EXPECT_EQ(window.state().progressValue, 100);
    }
    // One stop over two passes: only one of the two roads has an upload to stop.
    EXPECT_EQ(engine.uploadStops, 1);
    EXPECT_TRUE(app.messages.shown.empty());
}

TEST_F(RecordWindowCommands, ChartCommands)
{
    RecordWindowLogic& window = load({.timeAxisMin = 0, .timeAxisSpan = 250});
    // The chart is put together by hand, as no recording is decoded here. The commands need a time
    // axis, two value axes and two cursors on one channel.
    chart.addAxis(ChartAxis::X);
    chart.addAxis(ChartAxis::Y);
    chart.addAxis(ChartAxis::Y);
    chart.addChannel();
    chart.addCursor(0);
    chart.addCursor(0);

    window.Toolbar_ButtonClick(button::kZoomIn);
    EXPECT_EQ(chart.commands.last(), ChartCommand::ZoomIn);
    // The time axis must show the range given to load, 0 to 250, after the zoom command.
    EXPECT_EQ(chart.xAxes[0].min, 0);
    EXPECT_EQ(chart.xAxes[0].span, 250);

    QList<int> styles;
    // Six clicks show the whole cycle of styles. It doesn't simply count up: after 5 come 1 and
    // then 0.
    for (int i = 0; i < 6; ++i) {
        window.Toolbar_ButtonClick(button::kCursor1Type);
        styles << chart.cursors[0].style;
    }
    EXPECT_EQ(styles, (QList<int>{2, 3, 4, 5, 1, 0}));

    window.Toolbar_ButtonClick(button::kCursor2);
    EXPECT_TRUE(chart.cursors[1].visible);
    // The button's pressed state and the cursor's visibility must change together, or the next
    // click would go the wrong way for the user.
    EXPECT_TRUE(window.state().buttonPressed[button::kCursor2 - 1]);
    window.Toolbar_ButtonClick(button::kCursor2);
    EXPECT_FALSE(chart.cursors[1].visible);

    window.Toolbar_ButtonClick(button::kInvert);
    // Invert acts on both value axes at once, and a second click turns them back.
    EXPECT_TRUE(chart.yAxes[0].reversed && chart.yAxes[1].reversed);
    window.Toolbar_ButtonClick(button::kInvert);
    EXPECT_FALSE(chart.yAxes[0].reversed || chart.yAxes[1].reversed);

    // Each zoom button is a toggle: the first click enters its mode and the second leaves it, the
    // manual zoom by Resume and the zoom box by SelectMode.
    window.Toolbar_ButtonClick(button::kZoomManual);
    window.Toolbar_ButtonClick(button::kZoomManual);
    window.Toolbar_ButtonClick(button::kZoomBox);
    window.Toolbar_ButtonClick(button::kZoomBox);
    // mid(1) leaves out the ZoomIn from the start of the test. The exact list also proves that the
    // cursor and invert clicks in between sent no command to the chart.
    EXPECT_EQ(chart.commands.mid(1), (QList<ChartCommand>{ChartCommand::AxisZoomMode, ChartCommand::Resume,
                                                          ChartCommand::ZoomBoxMode, ChartCommand::SelectMode}));
    window.Toolbar_ButtonClick(button::kPrint);
    EXPECT_EQ(chart.clipboardCopies, 1);
}

TEST_F(RecordWindowCommands, ConfigurationHiddenAndShownAgain)
{
    // The list has to be chosen before load, which builds the window from it.
    useList(kRecordGdbWithoutTune);
    RecordWindowLogic& window = load();
    QList<double> chartChanges;
    int layouts = 0;
    // The hooks stand in for the form and record what the window logic asks of it. The number is
    // counted in tab-strip heights: 1 when the strip goes and the chart gains its height, -1 when
    // it comes back.
    window.hooks.adjustChartHeight = [&chartChanges](double tabStrips) { chartChanges << tabStrips; };
    window.hooks.resizeScope = [&layouts] { ++layouts; };
    // Selects the second tab, so that showing the configuration again can be told from simply
    // going back to the first.
    window.tabStrip_Click(1);
    window.Toolbar_ButtonClick(button::kConfiguration);
    EXPECT_TRUE(window.members().configHidden);
    EXPECT_FALSE(window.state().tabStripVisible);
    EXPECT_EQ(window.state().frameVisible, (std::array<bool, 3>{false, false, false}));
    window.Toolbar_ButtonClick(button::kConfiguration);
    EXPECT_FALSE(window.members().configHidden);
    EXPECT_EQ(window.state().frameVisible, (std::array<bool, 3>{false, true, false})); // the selected tab's
    EXPECT_EQ(chartChanges, (QList<double>{1, -1}));
    // Hiding and showing together ask for one new layout, not one per click.
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(chart.commands.last(), ChartCommand::Resume);
}

TEST_F(RecordWindowCommands, StatusPollShowsTheRecorderState)
{
    struct Case {
        int status;
        bool uploading; // the window's own upload under way
        const char* text;
        int red, green, blue;
        bool startEnabled;
    };
    const Case cases[] = {{0, false, "Waiting", 255, 255, 0, false},
                          {1, false, "Aqcuiring", 255, 0, 0, false},
                          {2, true, "Uploading", 255, 128, 64, false},
                          // Data the window has fetched already: Start waits for "Stopped".
                          {2, false, "Uploading", 255, 128, 64, false},
                          {3, false, "Stopped", 0, 255, 0, true}};
    RecordWindowLogic& window = load();
    for (const Case& c : cases) {
        engine.status = c.status;
        // The visible progress frame is how the window knows that an upload of its own is under
        // way. Status 2 is polled once with it and once without, and Start stays locked both
        // times.
        window.setProgressVisible(c.uploading);
        ASSERT_TRUE(timer.fire());
        EXPECT_EQ(window.state().statusText, QString::fromUtf8(c.text));
        // Red is in the lowest byte and blue in the third: 255, 128, 64 gives 0x4080FF.
        EXPECT_EQ(window.state().statusColor, quint32(c.blue << 16 | c.green << 8 | c.red)) << c.status;
        EXPECT_EQ(window.state().buttonEnabled[button::kStart - 1], c.startEnabled) << c.status;
    }
    window.setProgressVisible(false);
    // An unknown status changes the colour and locks Start but leaves the caption. The text
    // expected below is that of the last case in the table, so a new case at its end would change
    // it.
    engine.status = -1;
    timer.fire();
    EXPECT_EQ(window.state().statusText, QStringLiteral("Stopped")); // caption stays
    EXPECT_EQ(window.state().statusColor, statuscolor::kNeutral);
    EXPECT_FALSE(window.state().buttonEnabled[button::kStart - 1]);
}

TEST_F(RecordWindowCommands, OfflinePollLocksTheWindow)
{
    RecordWindowLogic& window = load();
    window.setProgressVisible(true);
    app.state.gConnectionKind = 0;
    // Taken just before the tick, so the comparison at the end shows that an offline poll locks
    // the window without asking the recorder for its status.
    const int reads = engine.statusReads;
    timer.fire();
    EXPECT_FALSE(window.state().buttonEnabled[button::kStart - 1]);
    EXPECT_FALSE(window.state().buttonEnabled[button::kCancel - 1]);
    EXPECT_FALSE(window.state().inputsEnabled);
    EXPECT_FALSE(window.state().progressVisible);
    EXPECT_EQ(window.state().statusColor, statuscolor::kNeutral);
    EXPECT_EQ(engine.statusReads, reads);
}

TEST_F(RecordWindowCommands, PollAfterAConnectReloadsOnceAndNeverDuringACommand)
{
    // The window must be loaded offline, because the reload is triggered by the change to a
    // connection and not by being connected.
    app.state.gConnectionKind = 0;
    RecordWindowLogic& window = load();
    int reloads = 0;
    window.hooks.reload = [&reloads] { ++reloads; };
    app.state.gConnectionKind = 4;
    app.state.gUseComponent = false;
    window.cbSignale_Click(0); // a signal to record

    // The poll ticks while Start waits for the recorder: the reload waits too.
    engine.runs = {false};
    // Fires the poll from inside the run, as a timer would while Start is waiting. The poll sees
    // the new connection but may only note the reload, since rebuilding the window now would pull
    // it away from under the running command.
    engine.duringRun = [this, &reloads] {
        timer.fire();
        EXPECT_EQ(reloads, 0);
        EXPECT_TRUE(logic->reloadPending());
    };
    window.Toolbar_ButtonClick(button::kStart);
    // The noted reload is carried out at the end of the command, before the click returns, and
    // clears the pending mark.
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(window.reloadPending());
    EXPECT_TRUE(window.state().inputsEnabled);

    // The callback expects 0 reloads and refers to a local variable, so it must not be called
    // again. The tick that follows shows that a connection already handled causes no second
    // reload.
    engine.duringRun = nullptr;
    timer.fire();
    EXPECT_EQ(reloads, 1);
}

TEST_F(RecordWindowCommands, AfterTheReloadTheRecorderIsStoppedUnlessStopped)
{
    RecordWindowLogic& window = load();
    // Any state but 3, here 1 for a recorder still acquiring, has to be ended by writing 0 to the
    // command object.
    rec.gFastScope.Status.strWert = QStringLiteral("00000001");
    link.writes.clear();
    window.afterReloadAfterConnect();
    EXPECT_TRUE(wrote(link, rec.gFastScope.Command.Index, rec.gFastScope.Command.subindex, QStringLiteral("0")));
    EXPECT_FALSE(window.state().visible);
    // A recorder that has already stopped gets no write at all, so the whole log is checked and
    // not just the command object.
    rec.gFastScope.Status.strWert = QStringLiteral("00000003");
    link.writes.clear();
    window.afterReloadAfterConnect();
    EXPECT_TRUE(link.writes.empty());
}

TEST_F(RecordWindowCommands, TuneStartWritesCountAroundTheSetUp)
{
    RecordWindowLogic& window = load();
    window.txtCount_Change(QStringLiteral("5"));
    link.writes.clear();
    window.buttonStart_Click();
    // Must be an ASSERT: front and back need entries, and two are required so that the first and
    // the last write are different ones.
    ASSERT_GE(link.writes.size(), 2u);
    // The count is set to 0 before the set-up is written and to the entered 5 after it. The order
    // matters: with 5 written first, the count would already be in force while the other values
    // are still changing.
    EXPECT_EQ(link.writes.front().valueText.trimmed(), QStringLiteral("0"));
    EXPECT_EQ(link.writes.back().valueText.trimmed(), QStringLiteral("5"));
    EXPECT_EQ(engine.tuneWrites, 1);
    // With this value set, the same click leaves the link untouched, not even writing the 0 that
    // came first before.
    rec.gTuning.Dialog.valAutoStart = 1;
    link.writes.clear();
    window.buttonStart_Click();
    EXPECT_TRUE(link.writes.empty());
}

} // namespace
