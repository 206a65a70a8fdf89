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

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace qoma::gui {

class ConfirmWindow;
class ConnectCommand;
class HelpSystem;
class HelpViewer;
class SafetyConfirmation;
class ConnectSteps;
class FaultSectionsFromFile;
class FileDialogService;
class LoadSave;
class MonitorRows;
class NoMotionSequences;
class RecordingSections;
struct RecorderState;
class ParameterFileCommands;
class QtFileDialogService;
class ScriptFile;
class MainWindowLogic;
class MessageService;
class ParaListe;
class frmMain;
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
        // The start-up splash; false leaves it out (tests, benches).
        bool showSplash = true;
        // Program-wide state made elsewhere (tests); none: the program's own.
        AppState* state = nullptr;
    };

    // Throws std::runtime_error when the string table cannot be read.
    explicit Program(Options options);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The start: command line, splash, main window loaded (an automatic
    // connect runs inside its load) and shown. 0 when the event loop may run.
    int start(const QString& commandLine, const QDate& today = QDate::currentDate());
    // Creates and loads the main window as the start does; once only.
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
    const StartupHooks& hooks() const { return hooks_; }
    // The safety confirmation before exclusive command access.
    SafetyConfirmation& safetyConfirmation();
    HelpViewer& helpViewer() { return *helpViewer_; }
    HelpSystem& helpSystem() { return *helpSystem_; }
    RecorderState& recorder() { return *recorder_; }
    RecordingSections& recordingSections() { return *recording_; }
    // The recording engine and the recording window.
    RecordingWiring& recordingWiring() { return *recordingWiring_; }
    // The update of all description files from the update server (the main
    // window's "Device database update"); returns when the window has closed.
    void showDatabaseUpdate();

    // The names of the hooks and seams the graph leaves unset.
    QStringList unsetHooks() const;

private:
    DatabaseValidator loadableDescriptionFile();

    AppState ownState_;
    AppState& state_;
    std::unique_ptr<QtMessageService> ownMessages_;
    std::unique_ptr<HelpViewer> helpViewer_;
    std::unique_ptr<HelpSystem> helpSystem_;
    std::unique_ptr<ConfirmWindow> confirmWindow_;
    std::unique_ptr<ParaListe> parameters_;
    std::unique_ptr<Schicht4> link_;
    std::unique_ptr<ConnectSteps> steps_;
    std::unique_ptr<ConnectCommand> connectCommand_;
    std::unique_ptr<QtFileDialogService> ownFileDialogs_;
    // The parameter file's neighbours until their subsystems land.
    std::unique_ptr<FaultSectionsFromFile> errorMemory_;
    // The recording engine's program-wide objects and the file's recording sections.
    std::unique_ptr<RecorderState> recorder_;
    std::unique_ptr<RecordingSections> recording_;
    std::unique_ptr<NoMotionSequences> motionSequences_;
    std::unique_ptr<MonitorRows> monitorRows_;
    std::unique_ptr<LoadSave> loadSave_;
    std::unique_ptr<ScriptFile> scriptFile_;
    std::unique_ptr<ParameterFileCommands> parameterFileCommands_;
    std::unique_ptr<RecordingWiring> recordingWiring_;
    std::unique_ptr<MainWindowLogic> mainWindow_;
    std::unique_ptr<frmMain> mainForm_;
    StartupHooks hooks_;
};

} // namespace qoma::gui
