#include "program/Program.h"

#include "recorder/RecorderState.h"
#include "recorder/RecordingSections.h"

#include "core/GdbActualLogic.h"
#include "core/HelpSystem.h"
#include "core/LoadGdbLogic.h"
#include "core/LoginLogic.h"
#include "core/SettingsKeys.h"
#include "core/StartUpMsgLogic.h"
#include "core/StringTable.h"
#include "core/forms/HelpViewerWindow.h"
#include "core/forms/ParameterListPrint.h"
#include "core/forms/QtFileDialogService.h"
#include "core/forms/QtMessageService.h"
#include "core/forms/frmConfirm.h"
#include "core/forms/frmGdbActual.h"
#include "core/forms/frmLoadGdb.h"
#include "core/forms/frmLogin.h"
#include "core/forms/frmSplash.h"
#include "core/forms/frmStartUpMsg.h"
#include "files/CompatibleNames.h"
#include "files/LoadSave.h"
#include "files/NeighbourDefaults.h"
#include "files/ParameterFileCommands.h"
#include "files/ScriptFile.h"
#include "link/ConnectSteps.h"
#include "mainwindow/ConnectCommand.h"
#include "mainwindow/MainWindowLogic.h"
#include "link/ComponentTexts.h"
#include "mainwindow/frmMain.h"
#include "params/GdbReader.h"
#include "params/ParaListe.h"
#include "program/RecordingWiring.h"
#include "recordwindow/RecordWindow.h"

#include <QMdiArea>

#include <QSettings>

namespace qoma::gui {

Program::Program(Options options) : state_(options.state ? *options.state : ownState_)
{
    if (!options.state) {
        state_.programFolder = options.programFolder;
        state_.programFile = options.programFile;
        state_.version = options.version;
        state_.strings = StringTable::fromResource();
    }
    if (options.messages) {
        state_.messages = options.messages;
    } else {
        ownMessages_ = std::make_unique<QtMessageService>([this]() -> QWidget* { return mainForm_.get(); });
        state_.messages = ownMessages_.get();
    }

    parameters_ = std::make_unique<ParaListe>(ParameterContext{&state_, nullptr});
    link_ = std::make_unique<Schicht4>(state_, *parameters_, std::move(options.managerFactory));
    parameters_->setObjectAccess(link_.get());
    state_.gParaListe = parameters_.get();
    steps_ = std::make_unique<ConnectSteps>(state_, *link_, *parameters_);
    FileDialogService* fileDialogs = options.fileDialogs;
    if (!fileDialogs) {
        ownFileDialogs_ = std::make_unique<QtFileDialogService>([this]() -> QWidget* { return mainForm_.get(); });
        fileDialogs = ownFileDialogs_.get();
    }
    // Set before the connect command, which otherwise names the missing file in a plain message.
    steps_->chooseMissingDatabase = [this, fileDialogs](const MissingDatabase& missing) {
        LoadGdbLogic logic(state_, fileDialogs, loadableDescriptionFile());
        frmLoadGdb form(state_, logic, mainForm_.get());
        logic.setProgAndVers(missing.programText, missing.versionText, missing.expectedName, missing.firstPattern,
                             missing.secondPattern, missing.expectedPath);
        return form.runModal();
    };
    connectCommand_ = std::make_unique<ConnectCommand>(state_, *link_, *steps_);

    helpViewer_ = makeHelpViewer(nullptr);
    helpSystem_ = std::make_unique<HelpSystem>(state_, *helpViewer_);
    steps_->initDeviceHelp = [this](quint32 program) { helpSystem_->initDeviceHelp(program); };
    confirmWindow_ = std::make_unique<ConfirmWindow>(state_, [this]() -> QWidget* { return mainForm_.get(); });
    steps_->showStartupMessage = [this](int bit) {
        StartUpMsgLogic logic(state_, helpViewer_.get());
        frmStartUpMsg form(state_, logic, mainForm_.get());
        return form.runModal(bit);
    };
    hooks_.showLogin = [](AppState& s) {
        const QSettings settings(QString::fromLatin1(settings::kOrganisation), s.gAppName);
        LoginLogic logic(s, ExpertCode::fromSettings(settings));
        frmLogin form(s, logic);
        form.runModal();
    };
    errorMemory_ = std::make_unique<FaultSectionsFromFile>();
    recorder_ = std::make_unique<RecorderState>();
    recording_ = std::make_unique<RecordingSections>(state_, *recorder_, *parameters_, nullptr);
    motionSequences_ = std::make_unique<NoMotionSequences>(*parameters_);
    monitorRows_ = std::make_unique<MonitorRows>();
    ParameterFileSeams seams{errorMemory_.get(),
                             recording_.get(),
                             motionSequences_.get(),
                             monitorRows_.get(),
                             [this] { return steps_->parameterWindow; },
                             [this](const QString& program, const QString& version) {
                                 return steps_->loadDeviceDatabase(program, version);
                             },
                             [this](const QString& deviceName) {
                                 return compatibleDeviceNames(state_.programFolder, deviceName);
                             }};
    loadSave_ = std::make_unique<LoadSave>(state_, *link_, *parameters_, std::move(seams));
    scriptFile_ = std::make_unique<ScriptFile>(state_, *link_, *parameters_, [this](qint16 index, qint16 subindex) {
        const auto& failure = link_->lastFailure();
        return failure && failure->index == index && failure->subindex == subindex ? failure->text : QString();
    });
    parameterFileCommands_ =
        std::make_unique<ParameterFileCommands>(state_, *fileDialogs, *loadSave_, *scriptFile_, *link_, *parameters_);
    parameterFileCommands_->printParameterList = [this] {
        printParameterList(state_, *link_, *parameters_, mainForm_.get());
    };
    hooks_.loadParameterFile = [this](AppState&, const QString& path) { loadSave_->loadParameterFile(path); };

    recordingWiring_ = std::make_unique<RecordingWiring>(state_, *recorder_, *parameters_, *link_, [this]() -> QMdiArea* {
        return mainForm_ ? &mainForm_->mdiArea() : nullptr;
    });
    recording_->setWindow(&recordingWiring_->window());

    hooks_.createMainWindow = [this](AppState&) -> MainWindowServices* { return &loadMainWindow(); };
    if (options.showSplash) {
        hooks_.showSplash = [](AppState& s) {
            frmSplash splash(s);
            splash.runModal();
        };
    } else {
        hooks_.showSplash = [](AppState&) {};
    }
}

Program::~Program()
{
    // The component's objects go before the window and the list they report to.
    link_->releaseComponent();
    // The recording window lives in the main window's area.
    recording_->setWindow(nullptr);
    recordingWiring_.reset();
    mainForm_.reset();
    mainWindow_.reset();
    state_.gParaListe = nullptr;
    if (state_.messages == ownMessages_.get()) state_.messages = nullptr;
}

MainWindowLogic& Program::loadMainWindow()
{
    if (mainWindow_) return *mainWindow_;
    mainWindow_ = std::make_unique<MainWindowLogic>(state_, *link_);
    mainForm_ = std::make_unique<frmMain>(state_, *mainWindow_, [this] {
        return managerVersion(link_->communicationManager()).value_or(QString());
    });
    mainWindow_->setConnectCommand(connectCommand_.get());
    mainWindow_->setDrive(parameters_.get(), link_.get());
    ParameterFileCommands& files = *parameterFileCommands_;
    mainWindow_->setCommand(QStringLiteral("mnuFileOpen"), [&files] { files.open(); });
    mainWindow_->setCommand(QStringLiteral("mnuFileSave"), [&files] { files.save(); });
    mainWindow_->setCommand(QStringLiteral("mnuFileSaveAs"), [&files] { files.saveAs(); });
    mainWindow_->setCommand(QStringLiteral("mnuFileExport"), [&files] { files.exportParameters(); });
    mainWindow_->setCommand(QStringLiteral("mnuFilePrint"), [&files] { files.printParameters(); });
    HelpSystem& help = *helpSystem_;
    mainWindow_->setCommand(QStringLiteral("mnuHelpOnSoftware"), [&help] { help.helpOnSoftware(); });
    mainWindow_->setCommand(QStringLiteral("mnuHelpOnDevice"), [&help] { help.helpOnDevice(QStringLiteral("Name")); });
    mainWindow_->setCommand(QStringLiteral("mnuHelpOnDeviceExtention"), [&help] { help.helpOnDeviceExtention(); });
    mainWindow_->setCommand(QStringLiteral("mnuGeraetedatenAktual"), [this] { showDatabaseUpdate(); });
    RecordWindow& recordWindow = recordingWiring_->window();
    mainWindow_->setCommand(QStringLiteral("mnuAufzeichnung"), [&recordWindow] { recordWindow.mnuAufzeichnung_Click(); });
    // Stored before the load: an automatic connect runs inside it.
    state_.gMainForm = mainWindow_.get();
    mainWindow_->MDIForm_Load();
    return *mainWindow_;
}

DatabaseValidator Program::loadableDescriptionFile()
{
    // A download is kept only when the program can load it.
    return [this](const QByteArray& body) {
        ParaListe scratch(ParameterContext{&state_, nullptr});
        return !parseGdb(body, scratch).has_value();
    };
}

void Program::showDatabaseUpdate()
{
    GdbActualLogic logic(state_, loadableDescriptionFile());
    frmGdbActual form(state_, logic, mainForm_.get());
    logic.show();
    logic.Start();
    // Open for reading after the result box's Cancel, until the user closes it.
    if (logic.state().visible) form.exec();
}

SafetyConfirmation& Program::safetyConfirmation()
{
    return *confirmWindow_;
}

int Program::start(const QString& commandLine, const QDate& today)
{
    return Main(state_, commandLine, hooks_, today);
}

QStringList Program::unsetHooks() const
{
    QStringList unset;
    const auto check = [&unset](bool set, const char* name) {
        if (!set) unset << QString::fromLatin1(name);
    };
    check(bool(hooks_.createMainWindow), "createMainWindow");
    check(bool(hooks_.showSplash), "showSplash");
    check(bool(hooks_.showLogin), "showLogin");
    check(bool(hooks_.loadParameterFile), "loadParameterFile");
    check(state_.messages != nullptr, "messages");
    check(state_.gParaListe != nullptr, "gParaListe");
    check(bool(steps_->chooseMissingDatabase), "chooseMissingDatabase");
    check(bool(steps_->showStartupMessage), "showStartupMessage");
    check(bool(steps_->initDeviceHelp), "initDeviceHelp");
    check(steps_->parameterWindow != nullptr, "parameterWindow");
    check(bool(link_->onNodeGuardTimeout), "onNodeGuardTimeout");
    return unset;
}

} // namespace qoma::gui
