/*
 * Runs the recording window's behaviour without touching widgets: handlers change the window
 * state, the chart and the drive's objects, then call changed() so that the view can follow.
 * Toolbar clicks pass through Toolbar_ButtonClick to runCommand, while statTimer_Timer follows the
 * connection and the recorder's status in parallel. The two meet in the command depth: a reload
 * that the poll wants while a command is running is only noted, and is handed to the owner when
 * the toolbar command ends. Values in globals_ outlast this object, and members_ comes from the
 * caller so that a reload can carry it over.
 */
#include "recordwindow/RecordWindowLogic.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/SettingsKeys.h"
#include "core/Wait.h"
#include "core/services/MainWindowServices.h"
#include "core/services/MessageService.h"
#include "core/services/PollTimer.h"
#include "recordwindow/RecorderCommands.h"
#include "recordwindow/ScopeChart.h"

#include <QSettings>

#include <cmath>

namespace qoma::gui {

namespace {

const QString kForm = QStringLiteral("frmAufzeichnung");
constexpr int kTuneOnlyWhenActive = 3452;

// The cursor styles in the order the type buttons step through them.
int nextCursorStyle(int style)
{
    switch (style) {
    case 0: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 1;
    case 1: return 0;
    // A style outside 0 to 5 stays as it is, so the button has no effect on it.
    default: return style;
    }
}

// Marks a command of the window as running for the length of a scope.
class CommandScope {
public:
    // A count and not a flag, so that a command ending inside another one still leaves the outer
    // one marked as running. The destructor lowers it on an exception too.
    explicit CommandScope(int& depth) : depth_(depth) { ++depth_; }
    ~CommandScope() { --depth_; }
    // A copy would lower the count a second time for a single raise.
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    int& depth_;
};

} // namespace

RecordWindowLogic::RecordWindowLogic(Deps deps, RecordWindowMembers members)
    : app_(deps.app), rec_(deps.rec), globals_(deps.globals), list_(deps.list), link_(deps.link),
      chart_(deps.chart), statTimer_(deps.statTimer), recorder_(deps.recorder), members_(members)
{
    // Starting texts and tabs only; the load replaces them with the ones from the string table.
    yAxisTitles_ = {QStringLiteral("Y-Axis 1"), QStringLiteral("Y-Axis 2"), QStringLiteral("Y-Axis 3"),
                    QStringLiteral("Y-Axis 4")};
    state_.buttonEnabled.fill(true);
    state_.tabs = {QStringLiteral("Recording"), QStringLiteral("Trigger"), QStringLiteral("Tuning")};
    state_.frameVisible = {true, false, false};
}

RecordWindowLogic::~RecordWindowLogic() = default;

void RecordWindowLogic::changed()
{
    if (onChange) onChange();
}

QString RecordWindowLogic::str(int id) const
{
    return app_.str(id);
}

bool RecordWindowLogic::isButtonOn(int index) const
{
    // Button numbers start at 1 and the arrays at 0. The index is not checked, so 0 or a number
    // past the last button must not be passed.
    return state_.buttonPressed[index - 1];
}

void RecordWindowLogic::setButton(int index, bool enabled)
{
    state_.buttonEnabled[index - 1] = enabled;
    changed();
}

void RecordWindowLogic::pressButton(int index, bool pressed)
{
    state_.buttonPressed[index - 1] = pressed;
    changed();
}

void RecordWindowLogic::Form_Activate(const RecordingWindowSizes& sizes, double mainBars)
{
    // Zero means not computed yet. The values live in globals_, so later activations and later
    // loads of the window keep the first result.
    if (globals_.gRecordingMinHeight == 0) globals_.gRecordingMinHeight = recordingMinHeight(sizes, mainBars);
    if (globals_.gRecordingMinWidth == 0) globals_.gRecordingMinWidth = recordingMinWidth(sizes);
}

// Returns true when the window must stay loaded. The placement is stored before the mode is looked
// at, so hiding and real unloading both keep it; a minimised window leaves the stored placement as
// it was. If storing throws, the answer remains false.
bool RecordWindowLogic::Form_QueryUnload(int unloadMode, const RecordPlacement& current, bool minimised)
{
    bool refuse = false;
    guarded(app_, kForm, QStringLiteral("Form_QueryUnload"), [&] {
        if (!minimised) {
            QSettings settings(QString::fromLatin1(settings::kOrganisation), app_.gAppName);
            settings.setValue(QStringLiteral("Windows/frmAufzeichnung_Left"), QString::number(current.left));
            settings.setValue(QStringLiteral("Windows/frmAufzeichnung_Top"), QString::number(current.top));
            settings.setValue(QStringLiteral("Windows/frmAufzeichnung_Width"), QString::number(current.width));
            settings.setValue(QStringLiteral("Windows/frmAufzeichnung_Height"), QString::number(current.height));
            state_.placement = current;
        }
        // Mode 0 is the close box: the window is only hidden and its unload refused. Other modes
        // let the unload go on.
        if (unloadMode == 0) {
            state_.visible = false;
            refuse = true;
            changed();
        }
    });
    return refuse;
}

void RecordWindowLogic::Form_Unload()
{
    globals_.gRecordingWindowLoaded = false;
    // The timer belongs to the owner and outlives this window, so it has to be stopped here or it
    // would go on ticking.
    statTimer_.stop();
}

void RecordWindowLogic::Toolbar_MouseDown(bool shiftAlone)
{
    // startRecording reads this flag after each finished recording, so switching it off ends the
    // repetition there and does not break off a recording.
    if (shiftAlone) globals_.gContinuousRecording = !globals_.gContinuousRecording;
}

void RecordWindowLogic::Command1_Click()
{
    // selectCombo only changes what the box shows; the click handler has to be called as well for
    // the choice to take effect.
    selectCombo(state_.cbTrigger, 0);
    cbTrigger_Click(0);
    selectCombo(state_.cbSlope, 0);
    cbSlope_Click(0);
}

void RecordWindowLogic::Toolbar_ButtonClick(int index)
{
    {
        // The inner block matters: the scope must have ended before commandRunning() is asked
        // below, or this very command would hold back the pending reload.
        CommandScope running(commandDepth_);
        guarded(app_, kForm, QStringLiteral("Toolbar_ButtonClick"), [this, index] { runCommand(index); });
    }
    changed();
    // A reload the poll asked for while the command ran: now nothing of this
    // window is in use any more, and the owner does it after this call.
    if (!commandRunning() && reloadPending_ && hooks.reload) {
        // Cleared before the hook is called, so that nothing of this object is touched once the
        // owner has been told to replace it.
        reloadPending_ = false;
        hooks.reload();
    }
}

void RecordWindowLogic::runCommand(int index)
{
    switch (index) {
    case button::kStart: startRecording(); break;
    case button::kCancel: cancelRecording(); break;
    case button::kZoomIn:
    case button::kZoomOut:
        chart_.command(index == button::kZoomIn ? ChartCommand::ZoomIn : ChartCommand::ZoomOut);
        // Puts the time axis back to its stored start and span after the zoom command, so zooming
        // does not change the time range shown.
        chart_.setAxisRange(ChartAxis::X, 0, members_.timeAxisMin, members_.timeAxisSpan);
        break;
    case button::kZoomManual:
        // Button and member are both asked because a reload carries the member over while the
        // button state starts anew. Either one being on makes this click switch the mode off.
        if (isButtonOn(index) || members_.zoomManualOn) {
            chart_.command(ChartCommand::Resume);
            pressButton(index, false);
            members_.zoomManualOn = false;
        } else {
            chart_.command(ChartCommand::AxisZoomMode);
            pressButton(index, true);
            members_.zoomManualOn = true;
        }
        break;
    case button::kZoomBox:
        if (isButtonOn(index) || members_.zoomBoxOn) {
            chart_.command(ChartCommand::SelectMode);
            pressButton(index, false);
            members_.zoomBoxOn = false;
        } else {
            chart_.command(ChartCommand::ZoomBoxMode);
            pressButton(index, true);
            members_.zoomBoxOn = true;
        }
        break;
    case button::kCursor1:
    case button::kCursor2: {
        // A reference, so that the assignment at the end of the case reaches the member of the
        // cursor concerned.
        bool& on = index == button::kCursor1 ? members_.cursor1On : members_.cursor2On;
        const int cursor = index == button::kCursor1 ? members_.cursor1Index : members_.cursor2Index;
        const bool show = !(isButtonOn(index) || on);
        chart_.setCursorVisible(cursor, show);
        pressButton(index, show);
        on = show;
        break;
    }
    case button::kCursor1Type:
    case button::kCursor2Type: {
        const int cursor = index == button::kCursor1Type ? members_.cursor1Index : members_.cursor2Index;
        chart_.setCursorStyle(cursor, nextCursorStyle(chart_.cursorStyle(cursor)));
        break;
    }
    case button::kGraphicView: Zeichnen(); break;
    case button::kInvert:
        // Each Y axis is turned from its own present direction, so axes that differed before still
        // differ afterwards.
        for (int axis = 0; axis < chart_.axisCount(ChartAxis::Y); ++axis)
            chart_.setAxisReversed(axis, !chart_.axisReversed(axis));
        break;
    case button::kTable:
        if (hooks.showTable) hooks.showTable();
        break;
    case button::kComment:
        if (hooks.showComment) hooks.showComment();
        break;
    case button::kConfiguration:
        // Pressed means hidden: the first click takes the configuration away, the next one brings
        // it back.
        if (!isButtonOn(index) && !members_.configHidden) {
            pressButton(index, true);
            members_.configHidden = true;
            visibleTabStrip(false);
        } else {
            pressButton(index, false);
            chart_.command(ChartCommand::Resume);
            members_.configHidden = false;
            visibleTabStrip(true);
            // Must follow visibleTabStrip(true), which turns on the frame of every tab not marked
            // hidden; this call reduces them to the selected tab's frame.
            tabStrip_Click(state_.selectedTab);
            if (hooks.resizeScope) hooks.resizeScope();
        }
        break;
    case button::kPrint:
        chart_.copyToClipboard();
        if (hooks.printRecording) hooks.printRecording();
        break;
    default: break;
    }
}

void RecordWindowLogic::startRecording()
{
    // Disabled first so that a second click cannot start another recording. The ways out below
    // that do not enable it again leave that to the status poll, which does so at status 3 with
    // the set-up complete.
    setButton(button::kStart, false);
    if (app_.gConnectionKind == 0) return;
    // Unsafe input mended: a value typed into the trigger tab (or, when the
    // test signal starts with the recording, the tune tab) that the one
    // checker refuses arms nothing and is named; what is armed is what the
    // checker took.
    if (!triggerFieldsTyped() || (rec_.gTuning.Autostart == 1 && !tuneFieldsTyped())) {
        setButton(button::kStart, true);
        return;
    }
    recorder_.setFastScopeParameter();
    if (!app_.gUseComponent) {
        // Repeats while recordings complete and continuous recording is on. The flag is read after
        // each run, so Cancel or the toolbar toggle ends the loop there; an incomplete run ends it
        // at once and is not drawn.
        for (;;) {
            const bool complete = recorder_.testRunORSA();
            if (complete) Zeichnen();
            state_.progressValue = 100;
            state_.progressVisible = false;
            setButton(button::kStart, true);
            if (!complete || !globals_.gContinuousRecording) return;
        }
    }
    // GetOrsaStatus is asked only when the first query does not already give 2. Any other final
    // status returns without an upload and without showing the progress.
    int status = recorder_.testGetOrsaStatus();
    if (status != 2) status = recorder_.GetOrsaStatus();
    if (status != 2) return;
    state_.progressVisible = true;
    state_.progressValue = 5;
    changed();
    // A refused upload ends the command with its box; the progress frame
    // stays until Cancel or the link's loss.
    if (!recorder_.startUpload()) throw std::runtime_error("The drive's recorded data cannot be uploaded.");
}

void RecordWindowLogic::cancelRecording()
{
    // The drive is told to stop first, ahead of the upload, so a failing stopUpload cannot keep
    // the command from reaching it.
    rec_.gFastScope.Command.wert = 0;
    rec_.gFastScope.Command.writePar(link_);
    if (app_.gUseComponent) {
        try {
            recorder_.stopUpload();
        } catch (...) {
            // Cancel goes on whatever the upload answers.
        }
    }
    // Without this the loop in startRecording would begin the next recording.
    globals_.gContinuousRecording = false;
    state_.progressValue = 100;
    state_.progressVisible = false;
    changed();
}

void RecordWindowLogic::visibleTabStrip(bool visible)
{
    state_.tabStripVisible = visible;
    // The tab list has only two entries when the drive has no generator, and the frame array has
    // three, hence both limits.
    for (int i = 0; i < state_.tabs.size() && i < 3; ++i)
        state_.frameVisible[i] = globals_.gTabHidden[i] ? false : visible;
    if (hooks.adjustChartHeight) hooks.adjustChartHeight(visible ? -1 : 1);
    changed();
}

void RecordWindowLogic::tabStrip_Click(int selectedTab)
{
    guarded(app_, kForm, QStringLiteral("tabStrip_Click"), [this, selectedTab] {
        // A tab whose frame is never shown (the disabled Tuning tab) is not chosen.
        if (selectedTab >= 0 && selectedTab < 3 && globals_.gTabHidden[std::size_t(selectedTab)]) return changed();
        // An index outside the tab list leaves all frames off and the selected tab unchanged.
        for (int i = 0; i < state_.tabs.size() && i < 3; ++i) state_.frameVisible[i] = false;
        if (selectedTab >= 0 && selectedTab < state_.tabs.size()) {
            state_.selectedTab = selectedTab;
            state_.frameVisible[selectedTab] = true;
        }
        changed();
    });
}

void RecordWindowLogic::statTimer_Timer()
{
    guarded(app_, kForm, QStringLiteral("statTimer_Timer "), [this] {
        if (app_.gConnectionKind == 0) {
            state_.buttonEnabled[button::kStart - 1] = false;
            state_.buttonEnabled[button::kCancel - 1] = false;
            // The cleared flag also serves as the memory of the lost connection: the first tick
            // after a new connect finds it false and starts the reload below.
            if (globals_.gRecordingInputsEnabled) setInputsEnabled(false);
            if (state_.progressVisible) {
                state_.progressValue = 100;
                state_.progressVisible = false;
            }
            state_.statusColor = statuscolor::kNeutral;
            changed();
            return;
        }
        if (!globals_.gRecordingInputsEnabled && app_.gSetupComplete) {
            // Sets the flag before the reload is asked for, so that the next tick does not ask for
            // it again.
            setInputsEnabled(true);
            state_.buttonEnabled[button::kStart - 1] = true;
            state_.buttonEnabled[button::kCancel - 1] = true;
            state_.buttonEnabled[button::kConfiguration - 1] = true;
            changed();
            if (commandRunning()) {
                // The waiting command still uses this window: reload when it ends.
                reloadPending_ = true;
            } else if (hooks.reload) {
                hooks.reload();
                return; // the owner has replaced this window; it goes on there
            } else {
                afterReloadAfterConnect();
            }
        }
        const int status = recorder_.testGetOrsaStatus();
        const bool enableActive = app_.gMainForm && app_.gMainForm->EnableActive();
        state_.lblTuneHinweis = enableActive ? QString() : str(kTuneOnlyWhenActive);
        // Start follows the status on each tick: 3 with the set-up complete enables it, while 2,
        // for example, disables it.
        state_.buttonEnabled[button::kStart - 1] = status == 3 && app_.gSetupComplete;
        changed();
    });
}

// Brings the window to its state after a connect: configuration shown, window hidden, and the
// recorder reset unless its last status was 3 or a status poll is under way. This blocks for the
// 100 ms wait after the command is written.
void RecordWindowLogic::afterReloadAfterConnect()
{
    state_.buttonPressed[button::kConfiguration - 1] = false;
    members_.configHidden = false;
    state_.visible = false;
    changed();
    const QString text = rec_.gFastScope.Status.strWert;
    // The status text is hexadecimal. An empty or unreadable one counts as 0 and so leads to the
    // reset.
    const int last = text.isEmpty() ? 0 : int(text.toUInt(nullptr, 16));
    if (last != 3 && !rec_.gScopeStatusPolling) {
        rec_.gFastScope.InitStart();
        rec_.gFastScope.Command.wert = 0;
        rec_.gFastScope.Command.writePar(link_);
        Util::waitMilliseconds(100);
    }
}

void RecordWindowLogic::buttonStart_Click()
{
    CommandScope running(commandDepth_);
    guarded(app_, kForm, QStringLiteral("buttonStart_Click "), [this] {
        // With autostart on, the test signal starts together with the recording, so this button
        // does nothing.
        if (rec_.gTuning.Dialog.valAutoStart != 0) return;
        // A value the generator cannot take starts nothing.
        if (!tuneFieldsTyped()) return;
        // The count goes out twice: as 0 before the signal's values are taken and set, then again
        // with what it holds afterwards. The order has to stay, so that the second write comes
        // after the new parameters.
        rec_.gTuning.count.wert = 0;
        rec_.gTuning.count.writePar(link_);
        getTuneValues();
        recorder_.setTuneParameter();
        rec_.gTuning.count.writePar(link_);
        rec_.gTuning.Ack.readPar(link_);
    });
}

void RecordWindowLogic::showRecorderStatus(int status)
{
    // Indexed by status, not sorted by text number: status 2 gives text 3474 in orange, status 3
    // gives 3473 in green.
    static const std::array<std::pair<int, quint32>, 4> looks = {{{3471, statuscolor::kYellow},
                                                                   {3472, statuscolor::kRed},
                                                                   {3474, statuscolor::kOrange},
                                                                   {3473, statuscolor::kGreen}}};
    if (status < 0 || status > 3) return;
    state_.statusText = str(looks[status].first);
    state_.statusColor = looks[status].second;
    changed();
}

void RecordWindowLogic::showStatusUnknown()
{
    // Only the colour changes; the last status text stays.
    state_.statusColor = statuscolor::kNeutral;
    changed();
}

void RecordWindowLogic::setProgressVisible(bool visible)
{
    state_.progressVisible = visible;
    changed();
}

void RecordWindowLogic::setProgress(double percent)
{
    // Limited first, then cut to a whole number: 150 gives 100, -5 gives 0 and 99.9 gives 99.
    state_.progressValue = int(std::clamp(percent, 0.0, 100.0));
    changed();
}

void RecordWindowLogic::setStartEnabled(bool enabled)
{
    setButton(button::kStart, enabled);
}

bool RecordWindowLogic::setInputsEnabled(bool enabled)
{
    state_.inputsEnabled = enabled;
    // The copy the status poll reads; it outlives the window, unlike the one in state_.
    globals_.gRecordingInputsEnabled = enabled;
    changed();
    return true;
}

void RecordWindowLogic::selectCombo(ComboControl& combo, int entry)
{
    // An entry outside the list, such as the -1 of a failed search, selects nothing and leaves the
    // old text standing. No click handler runs from here; callers do that themselves.
    combo.index = entry >= 0 && entry < combo.items.size() ? entry : -1;
    if (combo.index >= 0) combo.text = combo.items[combo.index];
}

} // namespace qoma::gui
