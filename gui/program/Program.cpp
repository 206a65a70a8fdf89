/*
 * Builds the whole program around one shared AppState: the constructor creates the parameter list,
 * the object access, the links, the logic of the windows and the file commands, and joins them by
 * callbacks. The main window comes later, through the createMainWindow hook, so callbacks made
 * before it look up mainForm_ and mainWindow_ at the moment they run. start() hands the hooks to
 * Main; loadMainWindow() then wires the window completely before loading it, since a connect may
 * already run during the load. The unloading of child windows passes through a chain of wrapped
 * handlers, each taking out the windows it unloads itself. The destructor takes the parts down in
 * an explicit order, because many hold plain references or pointers to one another.
 */
#include "program/Program.h"
#include "core/forms/VisiblePlace.h"
#include "program/OwnFieldbusLinks.h"
#include "core/PollTick.h"

#include "connection/ConnectionOptionsLogic.h"
#include "connection/ObjAccessLogic.h"
#include "connection/VerbindSerLogic.h"
#include "connection/frmConnectionOptions.h"
#include "connection/frmObjAccess.h"
#include "connection/frmVerbindSer.h"
#include "mainwindow/ComponentUploadEvents.h"
#include "recorder/OrsaDump.h"
#include "recorder/RecorderState.h"
#include "recorder/RecordingSections.h"

#include "core/DeviceConfigFiles.h"
#include "core/GdbActualLogic.h"
#include "core/QtPollTimer.h"
#include "core/HelpSystem.h"
#include "core/LoadGdbLogic.h"
#include "core/LoginLogic.h"
#include "core/SettingsKeys.h"
#include "core/StartUpMsgLogic.h"
#include "core/StringTable.h"
#include "core/TextHelpers.h"
#include "core/UserInputWaits.h"
#include "core/forms/ChildWindow.h"
#include "core/forms/FocusedWheel.h"
#include "core/forms/HelpViewerWindow.h"
#include "core/forms/ParameterListPrint.h"
#include "core/forms/QtFileDialogService.h"
#include "core/forms/QtMessageService.h"
#include "core/forms/Twips.h"
#include "core/forms/frmConfirm.h"
#include "core/forms/DetachedInput.h"
#include "core/forms/frmGdbActual.h"
#include "core/forms/frmLoadGdb.h"
#include "core/forms/frmLogin.h"
#include "core/forms/frmSplash.h"
#include "core/forms/frmStartUpMsg.h"
#include "files/LoadSave.h"
#include "files/ParameterFileCommands.h"
#include "files/ScriptFile.h"
#include "link/ConnectSteps.h"
#include "link/Modbus.h"
#include "link/RtuLibrary.h"
#include "link/Schicht2ser.h"
#include "link/Schicht4ser.h"
#include "link/Schicht4pbdp.h"
#include "link/TermiosLine.h"
#include "mainwindow/ConnectCommand.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/WindowCommands.h"
#include "link/ComponentTexts.h"
#include "mainwindow/frmMain.h"
#include "operation/OperationPanelWindow.h"
#include "io/IoWindows.h"
#include "sequence/ModuleSatzbearbeitung.h"
#include "sequence/MotionSequenceWindow.h"
#include "sequence/SequenceEditorState.h"
#include "core/MessageRelay.h"
#include "diagnostics/FehlerspeicherLogic.h"
#include "program/DiagnosticsWindows.h"
#include "params/DescriptionDownload.h"
#include "params/ParaListe.h"
#include "paramwindow/ParameterWindowLogic.h"
#include "paramwindow/frmParameter.h"
#include "mainwindow/MenuEntries.h"
#include "program/RecordingWiring.h"
#include "recordwindow/RecordWindow.h"

#include <QMdiArea>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>

#include <utility>

namespace qoma::gui {

// The order of creation matters: most parts take references to those made before them. Callbacks
// may name members created further down, because they read the member only when called; none of
// them may run before that member exists.
Program::Program(Options options)
    : state_(options.state ? *options.state : ownState_), focusedWheel_(std::make_unique<FocusedWheel>())
{
    // Input held through an exchange comes back as a copy of its own.
    Util::setHeldInputCopier(detachedInputCopy);
    // A state handed in keeps its own folder, file, version and string table; the matching options
    // are read only when the program uses its own state.
    if (!options.state) {
        state_.programFolder = options.programFolder;
        state_.programFile = options.programFile;
        state_.version = options.version;
        state_.strings = StringTable::fromResource();
    }
    if (options.messages) {
        state_.messages = options.messages;
    } else {
        // The parent is looked up at each call: null while there is no main window, the window
        // itself afterwards. A pointer taken here would stay null for good.
        ownMessages_ = std::make_unique<QtMessageService>([this]() -> QWidget* { return mainForm_.get(); });
        state_.messages = ownMessages_.get();
    }

    // The list and the object access need each other, so the list starts with a null access and
    // receives link_ two lines further on. Nothing may read or write drive values through the list
    // in between.
    parameters_ = std::make_unique<ParaListe>(ParameterContext{&state_, nullptr});
    link_ = std::make_unique<Schicht4>(state_, *parameters_, std::move(options.managerFactory));
    parameters_->setObjectAccess(link_.get());
    state_.gParaListe = parameters_.get();
    steps_ = std::make_unique<ConnectSteps>(state_, *link_, *parameters_);
    // From here on this local names the service in use, the caller's or the own one. The own one
    // is kept in a member because the callbacks and commands below hold on to it long after the
    // constructor has returned.
    FileDialogService* fileDialogs = options.fileDialogs;
    if (!fileDialogs) {
        ownFileDialogs_ = std::make_unique<QtFileDialogService>([this]() -> QWidget* { return mainForm_.get(); });
        fileDialogs = ownFileDialogs_.get();
    }
    // Set before the connect command, which otherwise names the missing file in a plain message.
    steps_->chooseMissingDatabase = [this, fileDialogs](const MissingDatabase& missing) {
        // Logic and form live for one showing only. The form is declared second, so it is
        // destroyed first and the logic it refers to outlives it.
        LoadGdbLogic logic(state_, fileDialogs, wholeDescription);
        frmLoadGdb form(state_, logic, mainForm_.get());
        // The texts and file patterns must be in the logic before runModal(), which returns only
        // once the user has decided.
        logic.setProgAndVers(missing.programText, missing.versionText, missing.expectedName, missing.firstPattern,
                             missing.secondPattern, missing.expectedPath);
        return form.runModal();
    };
    connectCommand_ = std::make_unique<ConnectCommand>(state_, *link_, *steps_);
    parameterWindow_ = std::make_unique<ParameterWindowLogic>(state_, *parameters_, *link_);
    steps_->parameterWindow = parameterWindow_.get();
    parameterWindow_->connectedDeviceName = [this] {
        // The product code the connected device reports: through the
        // component, or on the own serial Modbus link by its identification
        // request; the own links without it have none.
        if (state_.gUseComponent) return identify(nullptr, link_->gFieldbusDevice.get()).productCode;
        // Reached only without the component. modbus_ is created further down, which is fine
        // because this callback reads the member when it runs.
        if (state_.gConnectionKind == connectionkind::kModbus)
            return Util::textBeforeNul(modbus_->readDeviceIdentification().productCode);
        return QString();
    };
    parameterWindow_->enableActive = [this] { return state_.gMainForm && state_.gMainForm->EnableActive(); };
    // Its constructor registers the CANopen and PROFIBUS-DP links with link_ and sets the connect
    // command's disconnect and test for them, so both must exist by now.
    ownFieldbus_ = std::make_unique<OwnFieldbusLinks>(state_, *link_, *steps_, *connectCommand_);
    parameterWindow_->commands().delayLoop = [this](qint32 passes) { ownFieldbus_->pbdp().delayLoop(passes); };

    // The program's own serial links: the serial Modbus library (kind 4) and
    // the ASCII protocol (kind 1), opened by the serial connection dialog.
    RtuLibrary* serialLibrary = options.serialLibrary;
    if (!serialLibrary) {
        // An empty library folder falls back to the state's program folder, which is the caller's
        // when a state was handed in.
        rtuLibrary_ = std::make_unique<BoundRtuLibrary>(
            options.serialLibraryFolder.isEmpty() ? state_.programFolder : options.serialLibraryFolder);
        serialLibrary = rtuLibrary_.get();
    }
    modbus_ = std::make_unique<Modbus>(state_, *serialLibrary);
    serialLine_ = std::make_unique<TermiosLine>();
    schicht2ser_ = std::make_unique<Schicht2ser>(state_, *serialLine_);
    // The hourglass of a wait on the own serial link.
    schicht2ser_->setWaitCursor = [](bool busy) {
        // Override cursors exist only in a GUI application; under a plain QCoreApplication the
        // call is passed over. Qt keeps these cursors on a stack, so each call with true needs
        // exactly one with false, or the hourglass stays.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
    schicht4ser_ = std::make_unique<Schicht4ser>(state_, *schicht2ser_);
    // link_ receives plain pointers here, one per connection kind; Program keeps the ownership of
    // both links.
    link_->setOwnLink(connectionkind::kModbus, modbus_.get());
    link_->setOwnLink(connectionkind::kOwnRs485, schicht4ser_.get());
    serialDialog_ = std::make_unique<VerbindSerLogic>(state_, *modbus_, *schicht2ser_, *steps_);
    serialDialog_->fileDialogs = fileDialogs;
    // A lost link goes the road of the other own links: closed, then told.
    schicht4ser_->onLinkLost = [this] { connectCommand_->VerbindungTrennen(true); return false; };
    connectCommand_->showSerialDialog = [this] { showSerialDialog(); };
    connectCommand_->disconnectSerial = [this](bool linkLost) { serialDialog_->verbindungTrennenSerial(linkLost); };
    monTimer_ = std::make_unique<QtPollTimer>(objaccess::kTickMilliseconds);
    // link_ is passed twice because it fills two separate parameters of the logic. The timer has
    // to exist first, as the logic takes a reference to it.
    objAccess_ = std::make_unique<ObjAccessLogic>(state_, *link_, *parameters_, *link_, *monTimer_);
    // The job is set only now because it calls objAccess_, which in turn needed the timer: the two
    // are tied together in three steps.
    monTimer_->setJob(pollTick(state_, [this] { objAccess_->MonTimer_Timer(); }));

    // A viewer from the options stays the caller's property; otherwise the program makes and owns
    // one. helpViewer_ names the one in use in either case.
    helpViewer_ = options.helpViewer;
    if (!helpViewer_) {
        ownHelpViewer_ = makeHelpViewer(nullptr);
        helpViewer_ = ownHelpViewer_.get();
    }
    helpSystem_ = std::make_unique<HelpSystem>(state_, *helpViewer_);
    steps_->initDeviceHelp = [this](quint32 program) { helpSystem_->initDeviceHelp(program); };
    parameterWindow_->showParameterHelp = [this](const QString& name) { helpSystem_->showParameterHelp(name); };
    confirmWindow_ = std::make_unique<ConfirmWindow>(state_, [this]() -> QWidget* { return mainForm_.get(); });
    steps_->showStartupMessage = [this](int bit) {
        StartUpMsgLogic logic(state_, helpViewer_);
        frmStartUpMsg form(state_, logic, mainForm_.get());
        return form.runModal(bit);
    };
    // The expert code is read from the settings at each showing, not once at start. The hook works
    // on the state it is passed and captures nothing of Program.
    hooks_.showLogin = [](AppState& s) {
        const QSettings settings(QString::fromLatin1(settings::kOrganisation), s.gAppName);
        LoginLogic logic(s, ExpertCode::fromSettings(settings));
        frmLogin form(s, logic);
        form.runModal();
    };
    diagnostics_ = std::make_unique<DiagnosticsWindows>(state_, *parameters_, *link_);
    serialDialog_->dropFaultsFromFile = [this] { diagnostics_->errorMemoryWindow().dropFaultsFromFile(); };
    recorder_ = std::make_unique<RecorderState>();
    // The window is null at first because the recording window is made near the end of the
    // constructor; setWindow() supplies it there, and the destructor sets it back to null before
    // that window goes.
    recording_ = std::make_unique<RecordingSections>(state_, *recorder_, *parameters_, nullptr);
    sequenceEditor_ = std::make_unique<SequenceEditorState>(state_, *parameters_);
    // These hooks and the window created next refer to each other. The hooks therefore go through
    // the members: sequenceWindow_ is filled by the following statement, while mainWindow_ is
    // tested because it comes much later.
    motionSequences_ = std::make_unique<ModuleSatzbearbeitung>(
        *sequenceEditor_,
        ModuleSatzbearbeitung::Hooks{[this] { if (mainWindow_) mainWindow_->setDatasetVisible(true); },
                                     [this] { sequenceWindow_->unload(); },
                                     [this]() -> ProgressSink* { return mainWindow_ ? &mainWindow_->frmPrgrss() : nullptr; }});
    sequenceWindow_ = std::make_unique<MotionSequenceWindow>(MotionSequenceWindow::Surroundings{
        &state_, sequenceEditor_.get(), motionSequences_.get(),
        [this]() -> ProgressSink* { return mainWindow_ ? &mainWindow_->frmPrgrss() : nullptr; },
        [this] { return mainWindow_ ? mainWindow_->statusWordString : QString(); },
        [this]() -> QWidget* { return mainForm_.get(); },
        [this](bool visible) { if (mainWindow_) mainWindow_->setDatasetVisible(visible); }});
    // Recordings the component uploads: decoded, dumped by the dump's bare
    // name into the process's current folder, drawn and, in continuous
    // recording, re-armed.
    componentUploads_ = std::make_unique<ComponentUploadEvents>(state_, *recorder_, *link_, *link_);
    componentUploads_->dumpPath = QString::fromLatin1(kOrsaDumpFile);
    // Both events only pass the session on to componentUploads_, which must therefore exist before
    // they are set. unsetHooks() reports the pair as one entry.
    link_->onUploadEvents = {
        [this](LONG session, LONG packet) { componentUploads_->fieldbusDevice_onNextPacket(session, packet); },
        [this](LONG session, LONG error) { componentUploads_->fieldbusDevice_onUploadFinished(session, error); }};
    // What loading and saving a file needs from other parts. The parameter window is handed over
    // as a function, so the value current at the time of the call is used rather than the one of
    // this moment.
    ParameterFileSeams seams{&diagnostics_->errorMemory(),
                             recording_.get(),
                             motionSequences_.get(),
                             objAccess_.get(),
                             [this] { return steps_->parameterWindow; },
                             [this](const QString& program, const QString& version) {
                                 return steps_->loadDeviceDatabase(program, version);
                             },
                             [this](const QString& deviceName) {
                                 // Drops the first entry of the list: from three items the last
                                 // two remain, from one item or none the result is empty.
                                 return Util::getCompatibleList(state_.programFolder, deviceName).items.mid(1);
                             }};
    loadSave_ = std::make_unique<LoadSave>(state_, *link_, *parameters_, std::move(seams));
    scriptFile_ = std::make_unique<ScriptFile>(state_, *link_, *parameters_);
    // Keeps working on the loader, the script file and the file dialogs by reference, so all three
    // are made before it.
    parameterFileCommands_ =
        std::make_unique<ParameterFileCommands>(state_, *fileDialogs, *loadSave_, *scriptFile_, *link_, *parameters_);
    parameterFileCommands_->printParameterList = [this] {
        printParameterList(state_, *link_, *parameters_, mainForm_.get());
    };
    // The state passed in is ignored because loadSave_ already holds the program's own reference
    // to it.
    hooks_.loadParameterFile = [this](AppState&, const QString& path) { loadSave_->loadParameterFile(path); };
    // The panel gets a plain pointer to the sequence window, so that window is created earlier
    // and, in the destructor, destroyed later than the panel.
    operationPanel_ = std::make_unique<OperationPanelWindow>(OperationPanelWindow::Surroundings{
        &state_, parameters_.get(), link_.get(), motionSequences_.get(),
        [this] { return mainWindow_ ? mainWindow_->statusWordString : QString(); },
        [this]() -> QWidget* { return mainForm_.get(); },
        [this] { parameterWindow_->aktualisiereAktuelleGruppe(); }, sequenceWindow_.get()});

    ioWindows_ = std::make_unique<IoWindows>(IoWindows::Surroundings{
        &state_, parameters_.get(), link_.get(), [this]() -> QWidget* { return mainForm_.get(); },
        [this]() -> ProgressSink* { return mainWindow_ ? &mainWindow_->frmPrgrss() : nullptr; }});

    recordingWiring_ = std::make_unique<RecordingWiring>(state_, *recorder_, *parameters_, *link_, [this]() -> QMdiArea* {
        return mainForm_ ? &mainForm_->mdiArea() : nullptr;
    });
    // Completes the recording sections, which were created with no window.
    recording_->setWindow(&recordingWiring_->window());
    // The component's finished uploads are drawn in the recording window.
    componentUploads_->recordingWindow = [this]() -> RecordingWindowServices* { return &recordingWiring_->window(); };

    // The whole load, the component's part included, runs before the window
    // shows (and before a start file is loaded).
    hooks_.createMainWindow = [this](AppState&) -> MainWindowServices* { return &loadMainWindow(); };
    if (options.showSplash) {
        hooks_.showSplash = [](AppState& s) {
            frmSplash splash(s);
            splash.runModal();
        };
    } else {
        // An empty function instead of none: the hook counts as set in unsetHooks(), and calling
        // it does nothing.
        hooks_.showSplash = [](AppState&) {};
    }
}

// Members would otherwise go in the reverse order of their declaration, which does not follow who
// refers to whom. So the parts that use the windows go first, the main form next, and the logic it
// shows after it.
Program::~Program()
{
    // The component's objects go before the window and the list they report to.
    link_->releaseComponent();
    // The recording window lives in the main window's area.
    recording_->setWindow(nullptr);
    // The main window may never have been built, for example when the start ended early. If it
    // was, it must forget the recording window before the next line destroys it.
    if (mainWindow_) mainWindow_->setRecordingWindow(nullptr);
    recordingWiring_.reset();
    // The library's port and guard end before the library is unloaded.
    if (state_.gConnectionKind == connectionkind::kModbus && !link_->gFieldbusDevice) modbus_->closeModbusPort();
    // Stopped early so that no further tick polls the object access while its surroundings are
    // taken apart.
    monTimer_->stop();
    // This form is a child of the main form and also held by a smart pointer. Destroyed first, it
    // leaves its parent's list of children; destroyed after the main form, it would be deleted
    // twice.
    serialDialogForm_.reset();
    // Its dialogs are the main window's children: they go first.
    ownFieldbus_.reset();
    // The panel points to the sequence window, so it goes before it; the window commands refer to
    // the main window logic and go before that.
    operationPanel_.reset();
    ioWindows_.reset();
    windowCommands_.reset();
    sequenceWindow_.reset();
    unloadDatabaseUpdate();
    // Deleting the main form deletes its Qt children too, the parameter form in the MDI area among
    // them. That is why parameterForm_ is only cleared afterwards and not deleted.
    mainForm_.reset();
    parameterForm_ = nullptr;
    // Only after the form, which holds a reference to this logic.
    mainWindow_.reset();
    // The state can belong to the caller and live on, so it must not keep pointers to objects that
    // end with this one. A message service handed in by the caller is left in place.
    state_.gParaListe = nullptr;
    if (state_.messages == ownMessages_.get()) state_.messages = nullptr;
}

// Builds and loads the main window on the first call; later calls return the same window without
// loading it again. Wiring is finished before MDIForm_Load(), because an automatic connect inside
// the load already needs the commands, the status poll and gMainForm.
MainWindowLogic& Program::loadMainWindow()
{
    if (mainWindow_) return *mainWindow_;
    buildMainWindow();
    mainWindow_->MDIForm_Load();
    return *mainWindow_;
}

namespace {

// The main window's choice of child windows to unload, less the windows
// named: those the caller unloads by their own road.
std::function<bool(const QString&)> otherThan(const std::function<bool(const QString&)>& unloads,
                                              std::initializer_list<const char*> names)
{
    // Copied into a list because the array behind an initializer_list ends with the caller's
    // statement, while the returned function may be kept. With "frmIO" among the names, "frmIO"
    // gives false whatever the choice says; "frmCapture", if not named, gets the answer of the
    // original choice.
    QStringList own;
    for (const char* name : names) own << QLatin1String(name);
    return [unloads, own](const QString& name) { return !own.contains(name) && unloads(name); };
}

} // namespace

// Creates the main window's logic and form and connects them to the parts made in the constructor,
// without loading anything. To be called once, through loadMainWindow(): the handlers for closing
// child windows are wrapped around the ones already there, so their order here decides the order
// of unloading.
void Program::buildMainWindow()
{
    mainWindow_ = std::make_unique<MainWindowLogic>(state_, *link_);
    // The version is asked for when the form calls this, not now; without one the text is empty.
    mainForm_ = std::make_unique<frmMain>(state_, *mainWindow_, [this] {
        return managerVersion(link_->communicationManager()).value_or(QString());
    });
    // The dialogs take the main form as their owner, so it has to exist before they are loaded.
    ownFieldbus_->loadForms(mainForm_.get());
    mainWindow_->setConnectCommand(connectCommand_.get());
    mainWindow_->setDrive(parameters_.get(), link_.get());
    mainWindow_->commandSwitches().setConfirmation(confirmWindow_.get());
    // Capturing this reference in the handlers is sound after the method returns: it stands for
    // the object owned by parameterFileCommands_, not for a local copy. The same holds for help
    // and hooks below.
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
    mainWindow_->deviceExtHelpFile = [&help] { return help.deviceExtHelpFile(); };
    mainWindow_->recordedData = [this] { return !recorder_->gOrsaDatenstring.isEmpty(); };
    mainWindow_->hideParameterWindow = [this] { parameterWindow_->hide(); };
    // Its hooks are filled over the rest of this method, by diagnostics_ and by
    // wireParameterWindow() as well; install() follows once they are in place.
    windowCommands_ = std::make_unique<WindowCommands>(state_, *mainWindow_, *parameters_);
    WindowCommands::Hooks& hooks = windowCommands_->hooks;
    hooks.openOperationPanel = [this] { operationPanel_->showPanel(); };
    hooks.showEncoderPositionWindow = [this] { operationPanel_->showEncoderWindow(); };
    hooks.openIoWindow = [this] { ioWindows_->showFixed(); };
    hooks.openIoFlexWindow = [this] { ioWindows_->showFlex(); };
    hooks.openCaptureWindow = [this] { ioWindows_->showCapture(); };
    hooks.openMotionSequenceEditor = [this] { return sequenceWindow_->showForMenu(); };
    hooks.unloadMotionSequenceEditor = [this] { sequenceWindow_->unload(); };
    mainWindow_->closing.showOperationPanel = [this] { operationPanel_->showPanel(); };
    {
        // The set of windows is copied, extended and put back whole, so entries already made are
        // kept. wireIoWindows() later adds its own two in the same way; putting in a fresh set
        // there would lose these.
        DriveStatusWindows windows = mainWindow_->statusPoll().windows();
        windows.operationPanel = [this]() -> OperationPanelStatus& {
            operationPanel_->panel();
            return *operationPanel_;
        };
        // The panel's first load gives the parameter window the whole area.
        windows.maximiseParameterWindow = [this] { parameterWindow_->showMaximised(); };
        mainWindow_->statusPoll().setWindows(std::move(windows));
        // With the power stage on, configuration values cannot be changed: the
        // parameter window says so, and its group is drawn anew, the cells of
        // configuration values locked or free.
        mainWindow_->commandSwitches().powerStageSwitched = [this](bool on) {
            parameterWindow_->setNoConfigurationWarning(on);
            parameterWindow_->aktualisiereAktuelleGruppe();
        };
        // The panel and the encoder window go with the other child windows,
        // by their own road: closing their frames is the user's close box,
        // which only hides them or asks.
        auto closeChildren = mainWindow_->form.closeChildWindows;
        // Wraps the handler in place, kept by value in closeChildren, instead of replacing it. The
        // four windows named are withheld from that handler and then unloaded here, each only if
        // the caller's choice includes it.
        mainWindow_->form.closeChildWindows = [this, closeChildren](const std::function<bool(const QString&)>& unloads) {
            if (closeChildren)
                closeChildren(otherThan(unloads, {"frmEncoderPositionSet", "frmOperation", "frmSatzbearbeitung",
                                                  "frmParameter"}));
            // Its frame's close box is the user's close, which only hides it.
            if (unloads(QStringLiteral("frmParameter")) && parameterForm_) parameterForm_->unload();
            if (unloads(QStringLiteral("frmEncoderPositionSet"))) operationPanel_->unloadEncoderWindow();
            if (unloads(QStringLiteral("frmOperation"))) operationPanel_->unloadPanel();
            if (unloads(QStringLiteral("frmSatzbearbeitung"))) sequenceWindow_->unload();
        };
    }
    diagnostics_->attach(*mainWindow_, *mainForm_, hooks);
    wireParameterWindow(hooks);
    // A plain pointer, since the MDI area owns the form and deletes it with the main window.
    parameterForm_ = new frmParameter(state_, *parameterWindow_, &mainForm_->mdiArea());
    wireIoWindows();
    mainWindow_->setCommand(QStringLiteral("mnuConnectionOptions"), [this] { showConnectionOptions(); });
    mainWindow_->setCommand(QStringLiteral("mnuFktObjAccess"), [this] { showObjectMonitor(); });
    // The monitor window is unloaded with the other child windows; its
    // close box only hides it.
    auto closeChildren = mainWindow_->form.closeChildWindows;
    // The outermost link of the chain, as it is wrapped last. When the choice accepts everything,
    // the monitor and the database update go first, then the inner handlers run: the one from
    // wireIoWindows() passes on all but the IO windows and unloads those afterwards, and the one
    // made above does the same with its four.
    mainWindow_->form.closeChildWindows = [this, closeChildren](const std::function<bool(const QString&)>& unloads) {
        if (unloads(QString::fromLatin1(objaccess::kFormName))) objAccess_->unload();
        if (unloads(QStringLiteral("frmGdbActual"))) unloadDatabaseUpdate();
        if (closeChildren) closeChildren(unloads);
    };
    // The help window stands for the desktop's viewer, which no unload
    // touches; a window of this program's own goes when the program ends.
    mainWindow_->programEnds = [this] { helpViewer_->closeWindows(); };
    // The window belongs to recordingWiring_. The main window gets only its address, which the
    // destructor takes back before the wiring ends.
    RecordWindow& recordWindow = recordingWiring_->window();
    hooks.openRecordingWindow = [&recordWindow] {
        recordWindow.mnuAufzeichnung_Click();
        return true;
    };
    mainWindow_->setRecordingWindow(&recordWindow);
    recordWindow.mainWindowBars = [this] { return mainForm_ ? mainForm_->barsTwips() : 0.0; };
    // Comes after the last hook has been filled.
    windowCommands_->install();
    // Stored before the load: an automatic connect runs inside it.
    state_.gMainForm = mainWindow_.get();
}

// Adds the IO windows to the status poll, the closing and the unloading of child windows. Needs
// the main window logic, and must run after the first wrapping of closeChildWindows so that this
// one encloses it.
void Program::wireIoWindows()
{
    DriveStatusWindows windows = mainWindow_->statusPoll().windows();
    windows.ioFlexWindow = [this]() -> PolledWindowStatus& { return ioWindows_->flexStatus(); };
    windows.captureWindow = [this]() -> CaptureWindowStatus& { return ioWindows_->captureStatus(); };
    mainWindow_->statusPoll().setWindows(std::move(windows));
    mainWindow_->closing.resetForcing = [this] { ioWindows_->resetForcing(); };
    auto closeChildren = mainWindow_->form.closeChildWindows;
    // The inner handler runs first, with the three IO windows hidden from it; only then are they
    // unloaded here. The notice about the changed connection is tied to "frmIO", so a choice that
    // leaves this window open also leaves the forcing as it is known.
    mainWindow_->form.closeChildWindows = [this, closeChildren](const std::function<bool(const QString&)>& unloads) {
        // By their own road too: a frame's close box asks about the forcing.
        if (closeChildren) closeChildren(otherThan(unloads, {"frmCapture", "frmIOflex", "frmIO"}));
        if (unloads(QStringLiteral("frmCapture"))) ioWindows_->unloadCapture();
        if (unloads(QStringLiteral("frmIOflex"))) ioWindows_->unloadFlex();
        if (unloads(QStringLiteral("frmIO"))) {
            ioWindows_->unloadFixed();
            // The IO windows go at every connection change: the drive's
            // forcing is learned anew, or cleared with the link.
            ioWindows_->forcing().connectionChanged();
        }
    };
}

// The handlers capture the logic itself, which is made once in the constructor and does not depend
// on the main window.
void Program::wireParameterWindow(WindowCommands::Hooks& hooks)
{
    ParameterWindowLogic& window = *parameterWindow_;
    hooks.aktualisiereAlles = [&window] { window.aktualisiereAlles(); };
    hooks.openParameterWindow = [&window] { window.showNormal(); };
    hooks.paraSend = [&window] { window.paraSend(); };
    hooks.paraReceive = [&window] { window.paraReceive(); };
    hooks.paraSendAll = [&window] { window.paraSendAll(); };
    hooks.paraReceiveAll = [&window] { window.paraReceiveAll(); };
    hooks.paraSaveEeprom = [&window] { window.paraSaveEeprom(); };
    hooks.WerkseintellungenZuruck = [&window] { window.WerkseintellungenZuruck(); };
    hooks.ParaReset = [&window] { window.ParaReset(); };
    hooks.ParaControlReset = [&window] { window.ParaControlReset(); };
    // The parameter window's form sets the hourglass; it may come later.
    hooks.setBusyCursor = [&window](bool busy) {
        if (window.commands().hourglass) window.commands().hourglass(busy);
    };
}

// Shows the database update window and runs the update. Start() returns only when the run is over,
// but this method can be entered again meanwhile, since the main window stays usable;
// gdbActualBusy_ marks that time.
void Program::showDatabaseUpdate()
{
    // A second request during a run only brings the window forward.
    if (gdbActualBusy_) {
        gdbActualForm_->raise();
        gdbActualForm_->activateWindow();
        return;
    }
    // Logic and form are still there if the log of an earlier run was left open; the new run then
    // uses the same window.
    if (!gdbActual_) {
        gdbActual_ = std::make_unique<GdbActualLogic>(state_, wholeDescription);
        gdbActualForm_ = new frmGdbActual(state_, *gdbActual_, mainForm_.get());
    }
    // Shown, never run modally: the main window stays usable during the run
    // and while the log stays open for reading after the result box's Cancel.
    gdbActual_->show();
    // While this is set, unloadDatabaseUpdate() must not destroy the logic, because its Start() is
    // still on the call stack.
    gdbActualBusy_ = true;
    gdbActual_->Start();
    gdbActualBusy_ = false;
    // Two cases end with the window gone: an unload was asked for during the run and put off, or
    // the window is no longer visible after it. Otherwise it stays open with its log.
    if (gdbActualUnloadAfterRun_ || !gdbActual_->state().visible) unloadDatabaseUpdate();
}

// Ends the database update window at once, or during a run only requests it. In that second case
// the objects still exist on return, and showDatabaseUpdate() calls this again when Start() has
// come back. Without a window it does nothing.
void Program::unloadDatabaseUpdate()
{
    if (!gdbActual_) return;
    // A run still under way (its result box included) is cancelled; the
    // window goes when the run has returned.
    if (gdbActualBusy_) {
        // Remembered even if the run no longer counts as running, so that the window goes in
        // either case once Start() has returned.
        gdbActualUnloadAfterRun_ = true;
        if (gdbActual_->state().running) gdbActual_->Form_QueryUnload();
        return;
    }
    // Cleared so that the next update window is not unloaded straight after its first run.
    gdbActualUnloadAfterRun_ = false;
    // The form goes before the logic it refers to. Deleting it here also takes it off the main
    // form's children, so the main form will not delete it again.
    delete gdbActualForm_;
    gdbActualForm_ = nullptr;
    gdbActual_.reset();
}

void Program::showSerialDialog()
{
    // Loaded once, hidden between its showings: it carries the open link.
    if (!serialDialogForm_) serialDialogForm_ = std::make_unique<frmVerbindSer>(state_, *serialDialog_, mainForm_.get());
    serialDialogForm_->runModal();
}

void Program::showConnectionOptions()
{
    ConnectionOptionsLogic logic(state_, *link_, [this] { return link_->fieldbusProtocolNames(); });
    {
        // The block destroys the form before a connect starts, so the options dialog is gone when
        // the connect opens dialogs or messages of its own. The logic lives outside it because the
        // user's wish to connect is read from there afterwards.
        frmConnectionOptions form(logic, mainForm_.get());
        form.runModal();
    }
    if (logic.state().connectRequested && mainWindow_) mainWindow_->mnuConnect_Click();
}

// Shows the object monitor, creating its form on first use and again after an unload of the child
// windows has destroyed it. Without a main window there is no area to put it in, and the call does
// nothing.
void Program::showObjectMonitor()
{
    if (!mainForm_) return;
    if (!objAccessForm_) {
        objAccessForm_ = new frmObjAccess(state_, *objAccess_);
        addChildWindow(&mainForm_->mdiArea(), *objAccessForm_, ChildBorder::FixedWithMinimise);
        // Closed by the unload of the child windows, it goes with its frame.
        auto* child = qobject_cast<QMdiSubWindow*>(objAccessForm_->parentWidget());
        if (child) child->setAttribute(Qt::WA_DeleteOnClose);
        // The form is deleted by its frame, so the pointer has to be cleared at that moment; the
        // next call then sees null and builds a new one instead of using a dead form.
        QObject::connect(objAccessForm_, &QObject::destroyed, child, [this] { objAccessForm_ = nullptr; });
    }
    objAccess_->show();
    // Looked up again because the form may come from an earlier call, in which case the block
    // above was skipped.
    auto* child = qobject_cast<QMdiSubWindow*>(objAccessForm_->parentWidget());
    if (child) {
        restoreWindowPlace(*child, {double(objAccess_->state().left), double(objAccess_->state().top)});
        child->showNormal();
        child->setFocus();
    }
}

SafetyConfirmation& Program::safetyConfirmation()
{
    return *confirmWindow_;
}

// Runs the program's start and returns its result unchanged. Main builds the main window through
// the hooks, so the developer switch can be served only after it. "/OWNLINK=can" yields "CAN" and
// opens that dialog; "/OWNLINK=abc" yields "ABC", for which openDialog() returns false and nothing
// is shown.
int Program::start(const QString& commandLine, const QDate& today)
{
    const int result = Main(state_, commandLine, hooks_, today);
    const QString ownDialog = OwnFieldbusLinks::switchedDialog(commandLine);
    // Only after a start with result 0 and with a window present, as the dialogs are loaded while
    // the main window is built.
    if (result == 0 && !ownDialog.isEmpty() && mainForm_) ownFieldbus_->openDialog(ownDialog);
    return result;
}

// Names the connections between the parts that are still empty; an empty list means that all those
// checked here are set. A new hook has to be added by hand, or its absence goes unnoticed.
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
    // The names are labels for the reader and can differ from the member: this one stands for
    // delayLoop.
    check(bool(parameterWindow_->commands().delayLoop), "factoryResetDelay");
    check(bool(serialDialog_->dropFaultsFromFile), "dropFaultsFromFile");
    check(bool(link_->onNodeGuardTimeout), "onNodeGuardTimeout");
    // Reported as unset as soon as either of the two functions is missing.
    check(bool(link_->onUploadEvents.onNextPacket && link_->onUploadEvents.onUploadFinished), "onUploadEvents");
    check(bool(componentUploads_->recordingWindow), "uploadRecordingWindow");
    // These belong to the main window and are filled while it is built. Before that they are left
    // out of the check, so a complete answer needs a call after loadMainWindow().
    if (mainWindow_) {
        // What the status poll and the power switch reach in the windows to come.
        const DriveStatusWindows& polled = mainWindow_->statusPoll().windows();
        check(bool(polled.operationPanel), "operationPanelStatus");
        check(bool(polled.ioFlexWindow), "ioFlexWindowStatus");
        check(bool(polled.captureWindow), "captureWindowStatus");
        check(bool(polled.maximiseParameterWindow), "maximiseParameterWindow");
        check(bool(mainWindow_->commandSwitches().powerStageSwitched), "powerStageSwitched");
        // The close with signals forced resets them in the IO window in use.
        check(bool(mainWindow_->closing.resetForcing), "resetForcing");
        check(bool(mainWindow_->recordedData), "recordedData");
        check(bool(mainWindow_->deviceExtHelpFile), "deviceExtHelpFile");
        check(bool(mainWindow_->hideParameterWindow), "hideParameterWindow");
    }
    check(bool(connectCommand_->showSerialDialog), "showSerialDialog");
    check(bool(connectCommand_->disconnectSerial), "disconnectSerial");
    check(bool(schicht4ser_->onLinkLost), "onLinkLost");
    return unset;
}

} // namespace qoma::gui
