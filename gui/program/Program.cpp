#include "program/Program.h"

#include "core/GdbActualLogic.h"
#include "core/HelpSystem.h"
#include "core/LoadGdbLogic.h"
#include "core/LoginLogic.h"
#include "core/SettingsKeys.h"
#include "core/StartUpMsgLogic.h"
#include "core/StringTable.h"
#include "core/forms/HelpViewerWindow.h"
#include "core/forms/QtFileDialogs.h"
#include "core/forms/QtMessageService.h"
#include "core/forms/frmConfirm.h"
#include "core/forms/frmGdbActual.h"
#include "core/forms/frmLoadGdb.h"
#include "core/forms/frmLogin.h"
#include "core/forms/frmSplash.h"
#include "core/forms/frmStartUpMsg.h"
#include "link/ConnectSteps.h"
#include "mainwindow/ConnectCommand.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/PlainMainWindow.h"
#include "params/GdbReader.h"
#include "params/ParaListe.h"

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
    fileDialogs_ = std::make_unique<QtFileDialogs>([this]() -> QWidget* { return mainForm_.get(); });
    steps_->chooseMissingDatabase = [this](const MissingDatabase& missing) {
        LoadGdbLogic logic(state_, fileDialogs_.get(), loadableDescriptionFile());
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
    mainForm_.reset();
    mainWindow_.reset();
    state_.gParaListe = nullptr;
    if (state_.messages == ownMessages_.get()) state_.messages = nullptr;
}

MainWindowLogic& Program::loadMainWindow()
{
    if (mainWindow_) return *mainWindow_;
    mainWindow_ = std::make_unique<MainWindowLogic>(state_, *link_);
    mainForm_ = std::make_unique<PlainMainWindow>(state_, *mainWindow_);
    mainWindow_->setConnectCommand(connectCommand_.get());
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
