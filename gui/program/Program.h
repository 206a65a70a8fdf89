#pragma once
// The composition root of the GUI program: one object builds the whole graph
// (program-wide state, message service, parameter list, device link, connect
// steps and commands, the main window's logic and form, the start-up hooks)
// and wires every seam. The program's main, the tests and the benches build
// it the same way; what they replace comes in through the options.

#include "core/AppState.h"
#include "core/DatabaseDownload.h"
#include "core/MainModul.h"
#include "link/Schicht4.h"
#include "mainwindow/WindowCommands.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace qoma::gui {

class BoundRtuLibrary;
class RtuLibrary;
class ConfirmWindow;
class ConnectionOptionsLogic;
class Modbus;
class ObjAccessLogic;
class QtPollTimer;
class Schicht2ser;
class Schicht4ser;
class SerialLine;
class VerbindSerLogic;
class frmObjAccess;
class GdbActualLogic;
class frmGdbActual;
class frmVerbindSer;
class ConnectCommand;
class HelpSystem;
class HelpViewer;
class SafetyConfirmation;
class ConnectSteps;
class DiagnosticsWindows;
class OwnFieldbusLinks;
class FileDialogService;
class LoadSave;
class ModuleSatzbearbeitung;
class RecordWindow;
class MotionSequenceWindow;
struct SequenceEditorState;
class OperationPanelWindow;
class RecordingSections;
struct RecorderState;
class IoWindows;
class ComponentUploadEvents;
class ParameterFileCommands;
class QtFileDialogService;
class ScriptFile;
class MainWindowLogic;
class MessageService;
class ParaListe;
class frmMain;
class frmParameter;
class ParameterWindowLogic;
class QtMessageService;
class RecordingWiring;

class Program {
public:
    struct Options {
        QString programFolder;
        QString programFile;
        ProgramVersion version;
        // The component's manager; empty: by its ProgID from the registration file.
        Schicht4::ManagerFactory managerFactory;
        // Modal boxes; none: Qt message boxes owned by the main window.
        MessageService* messages = nullptr;
        // File choices; none: Qt file dialogs owned by the main window.
        FileDialogService* fileDialogs = nullptr;
        // What shows the help manuals; none: the program's own viewer.
        HelpViewer* helpViewer = nullptr;
        // The start-up splash; false leaves it out (tests, benches).
        bool showSplash = true;
        // Program-wide state made elsewhere (tests); none: the program's own.
        AppState* state = nullptr;
        // Where the serial Modbus library is looked for first; empty: the program folder.
        QString serialLibraryFolder;
        // The serial Modbus library's exports; none: librtulink bound by name.
        RtuLibrary* serialLibrary = nullptr;
    };

    // Throws std::runtime_error when the string table cannot be read.
    explicit Program(Options options);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The start: command line, splash, main window loaded (an automatic
    // connect runs inside its load) and shown. 0 when the event loop may run.
    int start(const QString& commandLine, const QDate& today = QDate::currentDate());
    // Creates and loads the main window, the component's part included; once only.
    MainWindowLogic& loadMainWindow();

    AppState& state() { return state_; }
    ParaListe& parameters() { return *parameters_; }
    Schicht4& link() { return *link_; }
    ConnectSteps& steps() { return *steps_; }
    ConnectCommand& connectCommand() { return *connectCommand_; }
    // The parameter and script files, and the main window's commands for them.
    LoadSave& loadSave() { return *loadSave_; }
    ScriptFile& scriptFile() { return *scriptFile_; }
    ParameterFileCommands& parameterFileCommands() { return *parameterFileCommands_; }
    // None until the main window is loaded.
    MainWindowLogic* mainWindow() { return mainWindow_.get(); }
    frmMain* mainForm() { return mainForm_.get(); }
    // The parameter window's logic, and its form once the main window is loaded.
    ParameterWindowLogic& parameterWindow() { return *parameterWindow_; }
    frmParameter* parameterForm() { return parameterForm_; }
    // The Parameter, Functions and Diagnostic menus' commands; none until the
    // main window is loaded. Their hooks wait for the windows they open.
    WindowCommands* windowCommands() { return windowCommands_.get(); }
    const StartupHooks& hooks() const { return hooks_; }
    // The own CANopen and PROFIBUS-DP links and their dialogs.
    OwnFieldbusLinks& ownFieldbusLinks() { return *ownFieldbus_; }
    // The safety confirmation before exclusive command access.
    SafetyConfirmation& safetyConfirmation();
    HelpViewer& helpViewer() { return *helpViewer_; }
    DiagnosticsWindows& diagnostics() { return *diagnostics_; }
    HelpSystem& helpSystem() { return *helpSystem_; }
    RecorderState& recorder() { return *recorder_; }
    RecordingSections& recordingSections() { return *recording_; }
    // The recording engine and the recording window.
    RecordingWiring& recordingWiring() { return *recordingWiring_; }
    // The main window's handlers of the component's upload events.
    ComponentUploadEvents& componentUploads() { return *componentUploads_; }
    // The update of all description files from the update server (the main
    // window's "Device database update"), in a window that is not modal:
    // returns after the run, the window left open when the user keeps it.
    void showDatabaseUpdate();
    frmGdbActual* databaseUpdateForm() { return gdbActualForm_; }

    // The operation panel and the encoder position window.
    OperationPanelWindow& operationPanel() { return *operationPanel_; }
    // The program's own serial links and their windows.
    Modbus& modbus() { return *modbus_; }
    Schicht2ser& schicht2ser() { return *schicht2ser_; }
    VerbindSerLogic& serialDialog() { return *serialDialog_; }
    ObjAccessLogic& objectMonitor() { return *objAccess_; }
    // The object monitor's poll (for a caller that steps time itself).
    QtPollTimer& objectMonitorTimer() { return *monTimer_; }
    // The serial connection dialog, shown modally; returns when it is hidden.
    void showSerialDialog();
    // The connection options; connects afterwards when the user chose Connect.
    void showConnectionOptions();
    // The object access and monitor window, a child of the main window.
    void showObjectMonitor();
    frmObjAccess* objectMonitorForm() { return objAccessForm_; }

    // The IO windows (flexible and fixed) and the capture window.
    IoWindows& ioWindows() { return *ioWindows_; }
    // The motion-sequence editor: its state, its set-up module (the parameter
    // file's section) and the record window.
    SequenceEditorState& sequenceEditor() { return *sequenceEditor_; }
    ModuleSatzbearbeitung& motionSequences() { return *motionSequences_; }
    MotionSequenceWindow& sequenceWindow() { return *sequenceWindow_; }

    // The names of the hooks and seams the graph leaves unset.
    QStringList unsetHooks() const;

private:
    // The main window built and wired, with its hidden child windows and
    // dialogs; not yet loaded.
    void buildMainWindow();
    // The parameter window's form in the main window and the Parameter menu's commands.
    void wireParameterWindow(WindowCommands::Hooks& hooks);
    void wireIoWindows();
    void unloadDatabaseUpdate();

    AppState ownState_;
    AppState& state_;
    // Before every window and after them all.
    std::unique_ptr<QObject> focusedWheel_;
    std::unique_ptr<QtMessageService> ownMessages_;
    std::unique_ptr<HelpViewer> ownHelpViewer_;
    HelpViewer* helpViewer_ = nullptr;
    std::unique_ptr<HelpSystem> helpSystem_;
    std::unique_ptr<ConfirmWindow> confirmWindow_;
    std::unique_ptr<ParaListe> parameters_;
    std::unique_ptr<Schicht4> link_;
    std::unique_ptr<ConnectSteps> steps_;
    std::unique_ptr<ConnectCommand> connectCommand_;
    std::unique_ptr<QtFileDialogService> ownFileDialogs_;
    // The error memory and device information windows.
    std::unique_ptr<DiagnosticsWindows> diagnostics_;
    // The parameter file's neighbours until their subsystems land.
    // The recording engine's program-wide objects and the file's recording sections.
    std::unique_ptr<RecorderState> recorder_;
    std::unique_ptr<RecordingSections> recording_;
    std::unique_ptr<SequenceEditorState> sequenceEditor_;
    std::unique_ptr<ModuleSatzbearbeitung> motionSequences_;
    std::unique_ptr<MotionSequenceWindow> sequenceWindow_;
    std::unique_ptr<ComponentUploadEvents> componentUploads_;
    std::unique_ptr<BoundRtuLibrary> rtuLibrary_;
    std::unique_ptr<Modbus> modbus_;
    std::unique_ptr<SerialLine> serialLine_;
    std::unique_ptr<Schicht2ser> schicht2ser_;
    std::unique_ptr<Schicht4ser> schicht4ser_;
    std::unique_ptr<VerbindSerLogic> serialDialog_;
    std::unique_ptr<frmVerbindSer> serialDialogForm_;
    std::unique_ptr<QtPollTimer> monTimer_;
    std::unique_ptr<ObjAccessLogic> objAccess_;
    frmObjAccess* objAccessForm_ = nullptr; // owned by the main window's child area
    std::unique_ptr<GdbActualLogic> gdbActual_;
    frmGdbActual* gdbActualForm_ = nullptr; // a child of the main window, deleted before it
    bool gdbActualBusy_ = false; // inside its run, result box included
    bool gdbActualUnloadAfterRun_ = false;
    std::unique_ptr<LoadSave> loadSave_;
    std::unique_ptr<ScriptFile> scriptFile_;
    std::unique_ptr<ParameterFileCommands> parameterFileCommands_;
    std::unique_ptr<OperationPanelWindow> operationPanel_;
    std::unique_ptr<ParameterWindowLogic> parameterWindow_;
    std::unique_ptr<IoWindows> ioWindows_;
    std::unique_ptr<RecordingWiring> recordingWiring_;
    std::unique_ptr<MainWindowLogic> mainWindow_;
    std::unique_ptr<frmMain> mainForm_;
    // Owned by the main window's MDI area.
    frmParameter* parameterForm_ = nullptr;
    std::unique_ptr<WindowCommands> windowCommands_;
    std::unique_ptr<OwnFieldbusLinks> ownFieldbus_;
    StartupHooks hooks_;
};

} // namespace qoma::gui
