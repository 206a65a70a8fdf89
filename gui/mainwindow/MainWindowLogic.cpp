#include "mainwindow/MainWindowLogic.h"

#include "core/AppState.h"
#include "core/DebugOut.h"
#include "core/ProtocolSetting.h"
#include "core/StringIds.h"
#include "core/VersionText.h"
#include "core/services/CommunicationManagerServices.h"
#include "core/services/MessageService.h"
#include "link/OwnLink.h"
#include "mainwindow/ConnectCommand.h"

namespace qoma::gui {
namespace {

const QString kCaption = QStringLiteral("QOMA");
const QString kLogFileName = QStringLiteral("Applikation.log");
// The component could not open its log file: the load goes on without it.
constexpr quint32 kLogFileNotOpened = 0x80040802;
// Three blanks between the status text and the diagnosis text.
const QString kStatusGap = QStringLiteral("   ");

} // namespace

MainWindowLogic::MainWindowLogic(AppState& state, CommunicationManagerServices& protocol)
    : app_(state),
      protocol_(protocol),
      progress_(state),
      testConectTimer_(kConnectionTestMilliseconds),
      // The status poll belongs to the real main window; here it only keeps time.
      statusTimer_(kStatusPollMilliseconds)
{
    state_.caption = kCaption;
    testConectTimer_.setJob([this] {
        if (!DummyFuncActive() && !app_.gCommBusy) DoDummyRead();
    });
    aktualisiereMenu();
}

MainWindowLogic::~MainWindowLogic()
{
    if (app_.gMainForm == this) app_.gMainForm = nullptr;
}

void MainWindowLogic::changed()
{
    if (onChange) onChange();
}

void MainWindowLogic::setConnectCommand(ConnectCommand* command)
{
    connect_ = command;
    aktualisiereMenu();
}

void MainWindowLogic::MDIForm_Load()
{
    app_.gWaitCursorEnabled = true;
    Util::debugOut(app_, QStringLiteral("VersionInfo: QOMA.exe(") + Util::versionString(app_) + u')');
    app_.gCommunicationManager = &protocol_;
    const ComponentFailure failure = protocol_.startComponentLog(app_.programFolder, kLogFileName);
    if (failure.failed() && failure.code != kLogFileNotOpened) {
        if (app_.messages)
            app_.messages->show(MessageIcon::Critical, app_.str(str::kError),
                                QStringLiteral("Error in frmMain MDIForm_Load\n") +
                                    QString::number(failure.code, 16).toUpper() + u'\n' + failure.description,
                                MessageButtons::Ok);
        return;
    }
    progress_.load();
    showStatus(app_.str(str::kOffline));
    if (app_.gAutoConnect) {
        protocol_.setProtocolName(app_.gAutoProtocol);
        if (!app_.gAutoConfigPath.isEmpty()) protocol_.setLastSettingsPath(app_.gAutoConfigPath);
        if (connect_)
            mnuConnect_Click();
        else
            showStatus(app_.str(str::kAutoConnectNotBuilt) + app_.gAutoProtocol);
    } else if (const QString stored = Util::loadProtocolName(app_); !stored.isEmpty()) {
        protocol_.setProtocolName(stored);
    }
}

void MainWindowLogic::mnuConnect_Click()
{
    if (connect_) connect_->mnuConnect_Click();
    aktualisiereMenu();
}

void MainWindowLogic::mnuConnectProtocol_Click(const QString& protocolName)
{
    protocol_.setProtocolName(protocolName);
    updateConnectButton();
    mnuConnect_Click();
}

void MainWindowLogic::cmdCancel_Click()
{
    if (connect_) connect_->cancel();
}

void MainWindowLogic::MDIForm_Unload()
{
    if (app_.gConnectionKind != 0) VerbindungTrennen(false);
    unloadAll(true);
}

void MainWindowLogic::Show()
{
    state_.shown = true;
    changed();
    if (form.show) form.show();
}

void MainWindowLogic::aktualisiereMenu()
{
    const bool busy = connect_ && connect_->connecting();
    const bool offline = app_.gConnectionKind == connectionkind::kOffline;
    state_.connectEnabled = connect_ && offline && !busy;
    state_.disconnectEnabled = connect_ && (!offline || busy);
    changed();
}

void MainWindowLogic::unloadAll(bool)
{
    progress_.unload();
    if (form.closeChildWindows) form.closeChildWindows();
}

void MainWindowLogic::showStatus(const QString& text)
{
    state_.statusText = text;
    changed();
}

void MainWindowLogic::showStatusAdd(const QString& text)
{
    state_.statusText += text;
    changed();
}

QString MainWindowLogic::statusPanelText() const
{
    return state_.statusText + kStatusGap + state_.diagnosisText;
}

void MainWindowLogic::setTheIfxPathname(const QString& fileName)
{
    app_.gParameterFileName = fileName;
    state_.caption = fileName.isEmpty() ? kCaption : kCaption + QStringLiteral(" - [") + fileName + u']';
    changed();
}

void MainWindowLogic::updateConnectButton()
{
    Util::saveProtocolName(app_, protocol_.protocolName());
}

void MainWindowLogic::displayAbortError(const QString& text)
{
    state_.errorPanelText = text;
    state_.errorEntries.append(text);
    // At most 101 entries: the oldest go first.
    while (state_.errorEntries.size() > kMaxErrorEntries + 1) state_.errorEntries.removeFirst();
    changed();
}

void MainWindowLogic::activateMsgBox()
{
    if (form.showRelayWindow) form.showRelayWindow();
}

void MainWindowLogic::DoDummyRead()
{
    if (connect_) connect_->DoDummyRead();
}

bool MainWindowLogic::DummyFuncActive() const
{
    return connect_ && connect_->DummyFuncActive();
}

void MainWindowLogic::VerbindungTrennen(bool linkLost)
{
    testConectTimer_.stop();
    if (!connect_) {
        app_.gConnectionKind = connectionkind::kOffline;
        return;
    }
    // A disconnect while the connect runs ends that connect.
    if (connect_->connecting())
        connect_->cancel();
    else
        connect_->VerbindungTrennen(linkLost);
    aktualisiereMenu();
}

QString MainWindowLogic::ActiveForm() const
{
    return form.activeChildName ? form.activeChildName() : QString();
}

} // namespace qoma::gui
