#pragma once
// The recording window's logic (frmAufzeichnung without its widgets): its
// load from the drive's recorder, the toolbar's 16 commands and the status
// poll, the recording, trigger and tune tabs, the window's values into the
// recorder model and the recording module's lists and lookups. Its form draws
// the state and forwards each event here in one line; what only the form or
// its owner can do comes in as hooks.
//
// Setting a control from code runs its handler, as the window's design relies
// on: the select/set helpers below call the handler after changing the state.

#include "core/services/RecordingWindowServices.h"
#include "core/services/RecordingWindowSizes.h"
#include "params/TypedValue.h"
#include "recorder/RecorderState.h"
#include "recordwindow/RecordWindowGlobals.h"
#include "recordwindow/SignalTexts.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace qoma::gui {

struct AppState;
class ObjectAccessServices;
class ParaListe;
class PollTimer;
class RecorderCommands;
class ScopeChart;

inline constexpr int kToolbarButtons = 16;
inline constexpr int kMaxSignals = 4;
inline constexpr int kStatusPollMilliseconds = 1000;

// The toolbar's buttons by index.
namespace button {
inline constexpr int kStart = 1;
inline constexpr int kCancel = 2;
inline constexpr int kZoomIn = 3;
inline constexpr int kZoomOut = 4;
inline constexpr int kZoomManual = 5;
inline constexpr int kZoomBox = 6;
inline constexpr int kCursor1 = 7;
inline constexpr int kCursor1Type = 8;
inline constexpr int kCursor2 = 9;
inline constexpr int kCursor2Type = 10;
inline constexpr int kGraphicView = 11;
inline constexpr int kInvert = 12;
inline constexpr int kTable = 13;
inline constexpr int kComment = 14;
inline constexpr int kConfiguration = 15;
inline constexpr int kPrint = 16;
} // namespace button

// The status label's colours (red in the low byte) and its neutral colour.
namespace statuscolor {
inline constexpr quint32 kYellow = 0x00FFFF;
inline constexpr quint32 kRed = 0x0000FF;
inline constexpr quint32 kOrange = 0x4080FF;
inline constexpr quint32 kGreen = 0x00FF00;
inline constexpr quint32 kNeutral = 0xC0C0C0;
} // namespace statuscolor

// A combo box: its list, the selected entry (-1 none) and its text.
struct ComboControl {
    QStringList items;
    int index = -1;
    QString text;
};

// A window's place in twips.
struct RecordPlacement {
    double left = 0;
    double top = 0;
    double width = 10000;
    double height = 6500;
    bool operator==(const RecordPlacement&) const = default;
};

class RecordWindowLogic : public RecordingWindowServices {
public:
    struct Deps {
        AppState& app;
        RecorderState& rec;
        RecordWindowGlobals& globals;
        ParaListe& list;
        ObjectAccessServices& link;
        ScopeChart& chart;
        PollTimer& statTimer;
        RecorderCommands& recorder;
    };

    struct State {
        QString caption;
        bool visible = false;
        RecordPlacement placement;
        // Toolbar buttons 1 to 16 at positions 0 to 15.
        std::array<bool, kToolbarButtons> buttonEnabled{};
        std::array<bool, kToolbarButtons> buttonPressed{};
        QString statusText;
        quint32 statusColor = statuscolor::kNeutral;
        bool progressVisible = false;
        int progressValue = 0;
        // The configuration: its tabs, the selected one, the visible frames.
        QStringList tabs;
        int selectedTab = 0;
        // The Tuning tab can be chosen; when not, why (its tool tip).
        bool tuneTabEnabled = true;
        QString tuneTabReason;
        bool tabStripVisible = true;
        std::array<bool, 3> frameVisible{};
        bool inputsEnabled = true;
        // Recording tab
        ComboControl cbSignale;
        QStringList listSignale;
        int listSelection = -1;
        ComboControl cbTimebase;
        QString labelSamplesWert = QStringLiteral("0");
        QString lblDauer = QStringLiteral("0 µsec");
        // Trigger tab
        ComboControl cbTrigger;
        ComboControl cbSlope;
        QString txtVal1 = QStringLiteral("0");
        QString txtVal2 = QStringLiteral("0");
        QString txtDelay = QStringLiteral("0");
        QString txtFilter = QStringLiteral("0");
        bool val2Shown = false;
        bool unitVal1Shown = true;
        bool unitVal2Shown = false;
        QString labelVal1;
        QString labelVal2;
        QString labelVal;
        QString labelDelay;
        bool filterShown = false;
        // Tune tab
        ComboControl cbTuneTyp;
        ComboControl cbTuneSignal;
        QString txtAmp = QStringLiteral("0");
        QString txtOffset = QStringLiteral("0");
        QString txtPeriod = QStringLiteral("0");
        QString txtCount = QStringLiteral("0");
        QString txtRange = QStringLiteral("0");
        int optionAutostart = -1;
        bool buttonStartVisible = true;
        QString labelUnitAmp = QStringLiteral("{Unit}");
        QString labelUnitOffset = QStringLiteral("{Unit}");
        // The tune tab's note, written by the status poll while the power
        // stage has not been switched on from the main window.
        QString lblTuneHinweis;
    };

    explicit RecordWindowLogic(Deps deps, RecordWindowMembers members = {});
    ~RecordWindowLogic() override;

    const State& state() const { return state_; }
    const RecordWindowMembers& members() const { return members_; }
    // The value axes' names the drawing binds channels to ("Y-Axis 1" ...).
    const std::array<QString, 4>& yAxisTitles() const { return yAxisTitles_; }
    // True while a toolbar command or the tune start runs.
    bool commandRunning() const { return commandDepth_ > 0; }
    // True when a reload was asked for while a command ran.
    bool reloadPending() const { return reloadPending_; }
    ScopeChart& chart() { return chart_; }
    // The window's minimum width in twips (0: none yet).
    double minWidth() const { return globals_.gRecordingMinWidth; }

    // Told after each change of the state.
    std::function<void()> onChange;

    // What only the form or the window's owner can do.
    struct Hooks {
        // Unloads this window and loads a new one (never called while a
        // command of this window runs; the owner does it after the call
        // returns: crash mended, as the command's frames would go on in a
        // window deleted under them).
        std::function<void()> reload;
        // The chart's height changed by this many tab strip heights (-1 or 1).
        std::function<void(double)> adjustChartHeight;
        // The layout of the window for its current size.
        std::function<void()> resizeScope;
        std::function<void()> showTable;
        std::function<void()> showComment;
        std::function<void()> printRecording;
        // The main window's status box, status bar and toolbar together (twips).
        std::function<double()> mainWindowBars;
        // The hourglass while the window loads (and the pointer back).
        std::function<void(bool)> setBusy;
    } hooks;

    // Window events
    void Form_Load();
    // The window's sizes and the main window's status box, status bar and
    // toolbar together (twips) give the minimum size while it is 0.
    void Form_Activate(const RecordingWindowSizes& sizes, double mainBars);
    // The close request; unloadMode 0 is the user's close box. True: refused.
    bool Form_QueryUnload(int unloadMode, const RecordPlacement& current, bool minimised);
    void Form_Unload();
    // After a reload from the status poll: the configuration shown, the
    // window hidden and the recorder stopped unless it is stopped already.
    void afterReloadAfterConnect();

    void Toolbar_MouseDown(bool shiftAlone);
    void Toolbar_ButtonClick(int index);
    void statTimer_Timer();
    void buttonStart_Click();
    void tabStrip_Click(int selectedTab);
    void Command1_Click();
    // A click on a channel's curve brings its value axis to the front.
    void iPlotX1_OnClickChannel(int channel);

    // Recording tab
    void cbSignale_Click(int entry);
    void cbSignale_Enter(const QString& typed);
    // Text typed into the signal box, kept until Enter takes it.
    void cbSignale_Change(const QString& text);
    void listSignale_DblClick(int selected);
    void RemoveAllSignal();
    void cbTimebase_Click(int entry);
    void cbTrigger_Change(const QString& text);
    void cbTrigger_Click(int entry);
    void cbTrigger_Enter();
    void cbTrigger_LostFocus();

    // Trigger tab
    void cbSlope_Click(int entry);
    void txtVal1_Change(const QString& text);
    void txtVal2_Change(const QString& text);
    void txtVal1_LostFocus() { txtVal1_Change(state_.txtVal1); }
    void txtVal2_LostFocus() { txtVal2_Change(state_.txtVal2); }
    // Typing alone changes nothing; leaving the field converts the delay.
    void txtDelay_Change(const QString& text) { state_.txtDelay = text; }
    void txtDelay_LostFocus();
    void txtFilter_Change(const QString& text);

    // Tune tab
    void cbTuneTyp_Click(int entry);
    void cbTuneSignal_Click(int entry);
    void optionAutostart_Click(int option);
    void txtAmp_Change(const QString& text);
    void txtOffset_Change(const QString& text);
    void txtPeriod_Change(const QString& text);
    void txtCount_Change(const QString& text);
    // Typing alone changes nothing; leaving the field takes the range.
    void txtRange_Change(const QString& text) { state_.txtRange = text; }
    void txtRange_LostFocus();
    void refreshDialogValue();
    void setTriggerConfigAutostart();
    // The sampling interval in microseconds at which each autostart signal's
    // share of the buffer covers two periods of the test signal.
    double CalcSamplingRate() const;
    // The tune sets read with a parameter file into the tab.
    void GetTuneConfigurationToTuneDialog();

    // The recording module
    bool ParseSignalToParam(const QString& text, cntrlParam& target);
    bool ParseTriggerToParam(const QString& text, cntrlParam& target);
    cntrlParamPtr GetSignalParamByObjID(const QString& objId) const;
    cntrlParamPtr GetSignalParamByShortName(const QString& name) const;
    cntrlParamPtr GetSignalParamByIndexSubindex(qint16 index, qint16 subindex) const;
    void initDelayParam();
    void GetSignalsToListbox();
    void GetTriggerSignalsToComboBox();
    void GetListboxToSiganls();
    void GetOrsaSignalsToListbox();
    void GetOrsaTriggerToListbox();
    int GetTriggerSignalIndex(const QString& text) const;
    bool isTriggerTextInList() const;
    bool setInputsEnabled(bool enabled);
    void getDialogValue();

    // What the recording engine and the main window use of the window.
    void getRecordingValues() override;
    void getTiggeringValues() override;
    void getTuneValues() override;
    void showRecorderStatus(int status) override;
    void showStatusUnknown() override;
    void setProgressVisible(bool visible) override;
    void setProgress(double percent) override;
    void setStartEnabled(bool enabled) override;
    void Zeichnen() override;
    void availableCursor();
    bool InitWithOrsaData() override;
    bool takeTunePanelIntoActiveSet() override;
    bool gContinuousRecording() const override { return globals_.gContinuousRecording; }

private:
    void changed();
    bool isButtonOn(int index) const;
    void setButton(int index, bool enabled);
    void pressButton(int index, bool pressed);
    void runCommand(int index);
    void startRecording();
    void cancelRecording();
    void visibleTabStrip(bool visible);
    void refreshSamplesText();
    void checkTriggerText();
    void takeTriggerFields(int slope, bool fromVal1, bool fromVal2);
    // Whether the value fields the trigger type uses and the filter hold
    // values the drive can take, the first that does not named to the user;
    // when they do, the values checked are the ones armed. (A refused delay
    // is replaced by the one before as its field is left.)
    bool triggerFieldsTyped();
    // The delay in milliseconds into the delay parameter, its field and ticks.
    void takeDelay(double milliseconds);
    // Whether amplitude, offset, period, count and range hold values the
    // generator can take; the first that does not is named to the user. An
    // accepted range is taken as leaving its field would.
    bool tuneFieldsTyped();
    // The range field's text, when the checker takes it, into the range
    // object and the dialog values; the range then shown again with its
    // decimals (a refused text gives way to the range as it was). True when
    // anything changed.
    bool takeTypedRange();
    void takeTimebaseFromDrive();
    // A trigger level is a value of the trigger signal: unsigned for an
    // unsigned 32-bit signal, else signed (a negative level of a signed
    // signal, or one of no known signal).
    QString triggerLevelType() const;
    double triggerLevel(const cntrlParam& level) const;
    void loadSteps();
    // Whether the drive has a test-signal generator whose every object the
    // list knows; a generator with objects missing (a description cut short)
    // leaves the Tuning tab disabled, saying which, once.
    void takeGeneratorFromList();
    bool generatorUsable() const;
    void loadTuneTab(bool firstLoad);
    bool autostartOn() const;
    void rebuildFromRecord();
    void selectTuneTimebase();
    void selectCombo(ComboControl& combo, int entry);
    QString str(int id) const;
    bool applyAddress(const ParsedAddress& parsed, cntrlParam& target, const QString& procedure);

    AppState& app_;
    RecorderState& rec_;
    RecordWindowGlobals& globals_;
    ParaListe& list_;
    ObjectAccessServices& link_;
    ScopeChart& chart_;
    PollTimer& statTimer_;
    RecorderCommands& recorder_;
    RecordWindowMembers members_;
    State state_;
    std::array<QString, 4> yAxisTitles_;
    int commandDepth_ = 0;
    bool reloadPending_ = false;
    // The drive has a test-signal generator and the list all its objects.
    bool tuneKnown_ = false;
};

} // namespace qoma::gui
