#pragma once
// The main window's logic (frmMain without its widgets): the load and the
// close with its questions, the placement and the toolbar setting, the
// connection commands through the communication component, the menu
// refresh, the status line, the error panel and the error list, the caption,
// and the commands of the windows to come, which say in the status line that
// they are not there yet until the program gives them their window. Its
// form, frmMain, draws the state and forwards each event here in one line.

#include "core/ProgressLogic.h"
#include "core/QtPollTimer.h"
#include "core/WindowShow.h"
#include "core/services/MainWindowServices.h"
#include "mainwindow/CommandSwitches.h"
#include "mainwindow/DriveStatusPoll.h"
#include "mainwindow/MenuRules.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace qoma::gui {

struct AppState;
class CommunicationManagerServices;
class ConnectCommand;
class ObjectAccessServices;
class ParaListe;
class RecordingWindowChild;

// A window's place in twips.
struct Placement {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Placement&) const = default;
};

// The main window's state and size (twips) at a resize, and its status box,
// status bar and toolbar together.
struct MainWindowShape {
    WindowShow show = WindowShow::Normal;
    double width = 0;
    double height = 0;
    double bars = 0;
};

class MainWindowLogic : public MainWindowServices {
public:
    static constexpr int kConnectionTestMilliseconds = 2000;
    static constexpr int kStatusPollMilliseconds = 1000;
    static constexpr int kMaxErrorEntries = 100;
    static constexpr Placement kDefaultPlacement{1000, 1000, 13000, 10000};

    struct State {
        QString caption;
        QString statusText;
        QString diagnosisText;
        // A status procedure has run: until then the panel shows its design text.
        bool statusWritten = false;
        // The error panel's text, and whether its error picture shows.
        QString errorPanelText;
        bool errorPictureShown = false;
        QStringList errorEntries;
        // Entries and toolbar buttons by name; what the refresh does not
        // govern keeps the form's design state.
        MenuStates menus;
        bool fileSaveEnabled = false;
        bool datasetVisible = false;
        bool toolbarVisible = true;
        Placement placement = kDefaultPlacement;
        // The Connect button: the picture's key (a protocol name) and its tool tip.
        QString connectIcon;
        QString connectToolTip;
        // The hidden developer switches: with the component, force its
        // connection dialog (mirrors of gUseComponent and gForceComDialog).
        bool withComponent = true;
        bool forceComDialog = false;
        bool shown = false;
    };

    // protocol: the communication manager as far as the window needs it.
    MainWindowLogic(AppState& state, CommunicationManagerServices& protocol);
    ~MainWindowLogic() override;

    // The connection commands; without them the window stays offline.
    void setConnectCommand(ConnectCommand* command);
    // The parameter list and the object access the menu refresh asks about
    // drive features; without them no feature is known.
    void setDrive(ParaListe* list, ObjectAccessServices* access);
    // The recording window: kept room for while maximised, hidden at a
    // disconnect, unloaded at the program's end.
    void setRecordingWindow(RecordingWindowChild* window) { recordingWindow_ = window; }
    // The command of a menu entry whose window is there; until then the
    // entry says in the status line that it is not available yet.
    void setCommand(const QString& entry, std::function<void()> command);
    // The entries whose command is not there yet, in menu order.
    QStringList entriesWithoutCommand() const;

    // The load handler: the component's log, the placement and the toolbar
    // setting, the progress window loaded hidden, the error panel's hint, the
    // protocol name; with the automatic connect, the connect.
    void MDIForm_Load();
    // The close request: true when the window stays open.
    bool MDIForm_QueryUnload();
    // With signals forced on a connected drive: asks to reset them and does;
    // false when the user cancelled or something stays forced.
    bool forcingReleased() override;
    // The unload: the placement saved unless minimised, then unloadAll and
    // every child window still in the area unloaded.
    void MDIForm_Unload(const Placement& current, bool minimised);
    void MDIForm_Unload() { MDIForm_Unload(state_.placement, true); }

    // The resize: while the recording window is loaded, a maximised one
    // keeps room (the window is raised to its minimum size in the normal
    // state) and is laid out again.
    void MDIForm_Resize(const MainWindowShape& now);

    // The connect command with the current protocol, and the protocol
    // entries of the Connection menu, which choose a protocol first.
    void mnuConnect_Click();
    void mnuConnectProtocol_Click(const QString& protocolName);
    void mnuDisconnect_Click() { VerbindungTrennen(false); }
    // "&Exit": the orderly disconnect, then the window's close request,
    // which may still keep the program open. Forced signals are asked about
    // once, at the disconnect; kept there, the program stays.
    void mnuFileExit_Click();
    // Any other entry or toolbar button by its entry name.
    void menuCommand(const QString& entry);
    void mnuViewToolbar_Click();
    // The connection choice: with the developer switch and Shift held at the
    // last press on the toolbar the component's protocol dialog, otherwise
    // the connection-options window; then the Connect button.
    void mnuConnectionOptions_Click();
    // A mouse press on the toolbar; shiftAlone: Shift and no other modifier.
    void tbToolBar_MouseDown(bool shiftAlone) { toolbarShiftPressed_ = shiftAlone; }
    void checkWithNexolink_Click(bool checked);
    void checkForceComParameterDialog_Click(bool checked);
    void mnuHelpAbout_Click();

    // The error panel and the error list.
    void clearAbortErrorDisplay();
    void AddError(const QString& text);
    void ErrorList_DblClick();
    void ClearListe_Click() { ErrorList_DblClick(); }
    // A double click on a status panel showing panelText.
    void sbStatusBar_PanelDblClick(const QString& panelText);
    void showStatusDiag(const QString& text);

    const State& state() const { return state_; }
    ProgressLogic& progress() { return progress_; }
    // The first status panel's text: its design text "Not connected" until
    // a status procedure runs, then the status text, three blanks and the
    // diagnosis text.
    QString statusPanelText() const;
    // The status word last read (8 hexadecimal digits; empty when unread).
    QString statusWordString;
    // The one-second drive status poll and the status box it fills.
    DriveStatusPoll& statusPoll() { return statusPoll_; }
    void StatusAktualisieren() { statusPoll_.StatusAktualisieren(); }
    bool bDeviceEnabled() const { return statusPoll_.bDeviceEnabled; }
    bool bExclusiveAccess() const { return statusPoll_.bExclusiveAccess; }
    // The status box's drive commands.
    CommandSwitches& commandSwitches() { return commandSwitches_; }
    // Gives back exclusive command access when the drive reports it (the
    // release question may refuse: gReleaseConfirmed becomes False).
    void StautsPannelBeenden();

    // Told after each change of the state.
    std::function<void()> onChange;
    // What only the form can do: show itself, run the relayed message window
    // and the about box modally, close its child windows, name the active
    // one, arrange the child windows (0 cascade, 1 tile horizontally, 2 tile
    // vertically, 3 arrange icons). A connection change unloads the
    // device-bound child windows only (see unloadAll).
    struct FormHooks {
        std::function<void()> show;
        std::function<void()> showRelayWindow;
        std::function<void()> showAbout;
        // The child windows whose form names pass.
        std::function<void(const std::function<bool(const QString&)>&)> closeChildWindows;
        std::function<QString()> activeChildName;
        std::function<void(int)> arrange;
        // The window's own close request (its close and unload follow).
        std::function<void()> close;
        // A new size in twips.
        std::function<void(double width, double height)> resize;
    } form;
    // What the windows to come will do at the close request: reset the
    // forced signals of the IO window in use, bring the operation panel to
    // the front. Unset: the forcing stays and the panel is not there.
    struct CloseHooks {
        std::function<void()> resetForcing;
        std::function<void()> showOperationPanel;
    } closing;

    // The error memory read from a parameter file: whether one is held (the
    // error memory entry stays usable offline), and its drop.
    struct FileErrorMemory {
        std::function<bool()> held;
        std::function<void()> drop;
    } errorMemoryFromFile;
    // Hides the parameter window (loading it first) while the parameter list
    // holds no device's or file's values. Unset: nothing.
    std::function<void()> hideParameterWindow;
    // Recorded data is held (an upload, or a recording from a parameter
    // file): the recording entry stays usable offline. Unset: none.
    std::function<bool()> recordedData;
    // The program ends: what stands for the desktop's own windows (the help
    // viewer) cannot outlive it. Unset: nothing.
    std::function<void()> programEnds;
    // The device-extension help file chosen at connect; empty or unset: none.
    std::function<QString()> deviceExtHelpFile;

    // Main window services.
    void Show() override;
    void aktualisiereMenu() override;
    void unloadAll(bool progExit) override;
    void showStatus(const QString& text) override;
    void showStatusAdd(const QString& text) override;
    void setTheIfxPathname(const QString& fileName) override;
    void updateConnectButton() override;
    void displayAbortError(const QString& text) override;
    void activateMsgBox() override;
    void DoDummyRead() override;
    void VerbindungTrennen(bool linkLost) override;
    bool DummyFuncActive() const override;
    bool EnableActive() const override { return commandSwitches_.EnableActive; }
    ProgressSink& frmPrgrss() override { return progress_; }
    PollTimer& TestConectTimer() override { return testConectTimer_; }
    PollTimer& StatusTimer() override { return statusTimer_; }
    QStringList ErrorList() const override { return state_.errorEntries; }
    QString ActiveForm() const override;
    void setConnectRs485Enabled(bool enabled) override;
    void setDatasetVisible(bool visible) override;

    // The node-guarding warning built at load (six lines).
    const QString& nodeGuardWarning() const { return nodeGuardWarning_; }

private:
    void changed();
    void restorePlacement();
    void savePlacement(const Placement& current);
    MenuInputs menuInputs();
    void buildNodeGuardWarning();
    void prepareLoad();
    bool startComponentLog();
    void loadWindowPart();
    void restoreProtocolOrConnect();
    // The Connect button's picture and tool tip for the current protocol;
    // false when the protocol has no picture.
    bool showConnectButton();
    // Step one of every disconnect that goes ahead.
    void hideRecordingWindow();
    // One window of unloadAll's list, by its form name.
    void unloadChild(const QString& name);

    AppState& app_;
    CommunicationManagerServices& protocol_;
    ConnectCommand* connect_ = nullptr;
    ParaListe* list_ = nullptr;
    ObjectAccessServices* access_ = nullptr;
    RecordingWindowChild* recordingWindow_ = nullptr;
    QHash<QString, std::function<void()>> commands_;
    State state_;
    ProgressLogic progress_;
    QtPollTimer testConectTimer_;
    QtPollTimer statusTimer_;
    DriveStatusPoll statusPoll_;
    CommandSwitches commandSwitches_;
    QString nodeGuardWarning_;
    bool toolbarShiftPressed_ = false;
};

} // namespace qoma::gui
