#include "mainwindow/ConnectCommand.h"

#include "core/AppState.h"
#include "core/FlagScope.h"
#include "core/ErrorTexts.h"
#include "core/services/MessageService.h"
#include "core/StringIds.h"
#include "core/Wait.h"
#include "link/ComponentTexts.h"
#include "link/ConnectSteps.h"
#include "link/OwnLink.h"
#include "core/services/MainWindowServices.h"
#include "mainwindow/MainWindowStrings.h"

namespace qoma::gui {

namespace {

constexpr int kProgressTimerMilliseconds = 1000;
const QString kLineBreak = QStringLiteral("\r\n");
} // namespace

QString connectErrorText(const AppState& state, HRESULT hr, const QString& description)
{
    const auto code = static_cast<quint32>(hr);
    if (code == componenterror::kDialogCancelled) return {};
    const QString number = QString::number(code - componenterror::kBase, 16).toUpper();
    QString lead;
    switch (code) {
        case componenterror::kInterfaceNotOpened:
        case componenterror::kNoHardware:
        case componenterror::kHardwareNotOpened:
            lead = state.str(str::kInterfaceNotInitialised) + kLineBreak;
            break;
        case componenterror::kNoAnswer:
        case componenterror::kDeviceNotConnected:
            lead = state.str(str::kNoConnectionTimeout) + kLineBreak;
            break;
        default:
            break;
    }
    return lead + number + kLineBreak + description;
}

ConnectCommand::ConnectCommand(AppState& state, Schicht4& link, ConnectSteps& steps)
    : state_(state), link_(link), steps_(steps)
{
    // The component's node guard found the device gone: the main window's
    // disconnect, the release of command access first.
    link_.onNodeGuardTimeout = [this](LONG) {
        if (state_.gMainForm)
            state_.gMainForm->VerbindungTrennen(true);
        else
            VerbindungTrennen(true);
    };
    // Until the window that fetches a missing description file exists, the
    // connect names the file it did not find.
    if (!steps_.chooseMissingDatabase) {
        steps_.chooseMissingDatabase = [this](const MissingDatabase& missing) {
            if (state_.messages)
                state_.messages->show(MessageIcon::Critical, state_.gAppName,
                                      state_.str(str::kDescriptionFileMissing) + missing.expectedPath,
                                      MessageButtons::Ok);
            return QString();
        };
    }
}

void ConnectCommand::mnuConnect_Click()
{
    if (connecting_) return;
    if (!state_.gUseComponent) {
        if (showSerialDialog) {
            showSerialDialog();
            refreshMenus();
            return;
        }
        if (state_.messages)
            state_.messages->show(MessageIcon::None, state_.gAppName, state_.str(str::kOwnLinksNotAvailable),
                                  MessageButtons::Ok);
        return;
    }
    FlagScope running(connecting_);
    cancelled_ = false;
    connectThroughComponent();
}

void ConnectCommand::connectThroughComponent()
{
    ComponentDialog dialog;
    dialog.forceShow = state_.gForceComDialog && !state_.gAutoConnect;
    dialog.dontShow = state_.gAutoConnect;
    const ComponentConnectResult connected = link_.connectComponent(dialog);
    if (!connected.ok()) {
        const QString text = connectErrorText(state_, connected.hr, connected.description);
        if (!text.isEmpty() && state_.messages)
            state_.messages->show(MessageIcon::None, state_.gAppName, text, MessageButtons::Ok);
        disconnectLink(false);
        return;
    }
    // The drive is connected; what failed beside it (the component's
    // settings not saved) is said once: unsaid, the settings the user gave
    // would be gone at the next connect without a word (lost data).
    if (!connected.description.isEmpty() && state_.messages)
        state_.messages->show(MessageIcon::Warning, state_.gAppName, connected.description, MessageButtons::Ok);

    // The interface guards its devices when its node guarding is on.
    LONG guardStatus = 0;
    if (link_.gFieldbusInterface) link_.gFieldbusInterface->get_nodeGuardStatus(&guardStatus);
    state_.gNodeGuarding = guardStatus != 0;
    MainWindowServices* window = state_.gMainForm;
    if (window) window->aktualisiereMenu();
    state_.gParameterListValid = false;
    state_.gSetupComplete = false;
    const ComponentIdentity identity = identify(link_.gFieldbusInterface.get(), link_.gFieldbusDevice.get());
    if (window) {
        window->showStatus(QStringLiteral("Connected: ") + identity.nameToOpen + QStringLiteral(",#") +
                           QString::number(identity.uniqueId) + u',' + identity.communicationParameters);
        ProgressSink& progress = window->frmPrgrss();
        progress.show();
        progress.resetBar();
        progress.startProgressTimer(kProgressTimerMilliseconds);
        progress.SetProgressKonst1(0);
        progress.setProductCode(u' ' + identity.vendorName.trimmed() + QStringLiteral(" - ") +
                                identity.productCode.trimmed() + QStringLiteral(" - ") +
                                identity.deviceVersion.trimmed() + u' ');
    }
    Util::letEventsRun();
    if (cancelled_) {
        // Cancelled before the drive was told anything.
        link_.releaseDevice();
        unloadProgress();
        refreshMenus();
        return;
    }
    state_.gConnectionKind = connectionkind::kModbus;
    if (!runSteps()) return;

    if (window) {
        window->unloadAll(false);
        QString added = u',' + identity.productCode.trimmed() + u',' + identity.deviceVersion.trimmed();
        if (!state_.gDatabaseVersion.isEmpty()) added += u',' + state_.gDatabaseVersion;
        window->showStatusAdd(added);
    }
    state_.gParameterListValid = true;
    state_.gSetupComplete = true;
    // The connect has ended: the refresh offers Disconnect again.
    connecting_ = false;
    refreshMenus();
}

bool ConnectCommand::runSteps()
{
    // A failed connect closes the link before it says why: nothing polls
    // the drive behind the box, and the box is the one message (left up, the
    // link's failing reads would bring their boxes back behind it, for good:
    // a hang only a kill ends).
    if (!steps_.openDeviceAccess()) {
        disconnectLink(false);
        unloadProgress();
        if (state_.messages)
            state_.messages->show(MessageIcon::None, state_.gAppName, state_.str(str::kNoConnectionTimeout),
                                  MessageButtons::Ok);
        return false;
    }
    // Each step may let events run, in which the user may cancel or the
    // guard may find the link gone; the next step then does not run.
    const bool done = !ended() && steps_.readDeviceParameters() && !ended() && steps_.acknowledgeStartupMessages() &&
                      !ended() && steps_.startNodeGuarding() && !ended();
    if (done) return true;
    // Ended by a cancel or a lost link, the link is closed and told already.
    if (!ended()) disconnectLink(false);
    unloadProgress();
    return false;
}

bool ConnectCommand::ended() const
{
    return cancelled_ || state_.gConnectionKind != connectionkind::kModbus || !link_.gFieldbusDevice;
}

void ConnectCommand::cancel(bool linkLost)
{
    if (!connecting_ || cancelled_) return;
    cancelled_ = true;
    if (state_.gConnectionKind != connectionkind::kOffline) VerbindungTrennen(linkLost);
}

void ConnectCommand::VerbindungTrennen(bool linkLost)
{
    const qint16 kind = state_.gConnectionKind;
    if ((kind == connectionkind::kCan || kind == connectionkind::kProfibus) && disconnectOwnFieldbus) {
        disconnectOwnFieldbus(linkLost);
        return;
    }
    if (kind != connectionkind::kOwnRs485 && kind != connectionkind::kModbus) return;
    if (!link_.gFieldbusDevice && disconnectSerial) {
        // The link is one of the program's own.
        disconnectSerial(linkLost);
    } else {
        disconnectLink(linkLost);
    }
}

void ConnectCommand::disconnectLink(bool linkLost)
{
    const qint16 kind = state_.gConnectionKind;
    if (kind != connectionkind::kOwnRs485 && kind != connectionkind::kModbus) return;
    if (state_.gMainForm) state_.gMainForm->TestConectTimer().stop();
    if (!linkLost) steps_.closeDeviceAccess();
    link_.releaseDevice();
    state_.gConnectionKind = connectionkind::kOffline;
    state_.gNodeGuarding = false;
    if (state_.gMainForm) state_.gMainForm->showStatus(QString::fromUtf16(kNotConnected));
    refreshMenus();
    // The windows of the drive that went (error memory, device information, ...) go with it.
    if (state_.gMainForm) state_.gMainForm->unloadAll(false);
    // As after the serial links' disconnect, the parameter window is drawn
    // offline (the next connect labels its address column anew).
    steps_.drawParameterWindowOffline();
}

void ConnectCommand::DoDummyRead()
{
    const qint16 kind = state_.gConnectionKind;
    if ((kind == connectionkind::kCan || kind == connectionkind::kProfibus) && testOwnFieldbus) {
        FlagScope active(dummyFuncActive_);
        testOwnFieldbus();
        return;
    }
    if (kind != connectionkind::kOwnRs485 && kind != connectionkind::kModbus && kind != connectionkind::kProfibus)
        return;
    FlagScope active(dummyFuncActive_);
    // A read the link turned away (another exchange ran) is no lost link:
    // taken for one, it would end a link that is up (a plainly wrong result).
    if (link_.readObject(connectobj::kIdentityIndex, connectobj::kHandshake, QString()).isEmpty() &&
        !link_.lastAccessRefused())
        VerbindungTrennen(true);
}

void ConnectCommand::unloadProgress()
{
    if (state_.gMainForm) state_.gMainForm->frmPrgrss().unload();
}

void ConnectCommand::refreshMenus()
{
    if (state_.gMainForm) state_.gMainForm->aktualisiereMenu();
}

} // namespace qoma::gui
