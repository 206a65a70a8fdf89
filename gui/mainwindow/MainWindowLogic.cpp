/*
 * Holds the main window's behaviour apart from its widgets: commands, timers and the connect
 * command change state_, and changed() tells the form through onChange to draw it again. Most
 * changes of the connection end in aktualisiereMenu, which gathers the inputs from the application
 * state, the parameter list and the drive and works out the menu states from them. The load sets
 * up the component log first, then the window, then the protocol or an automatic connect. A close
 * asks MDIForm_QueryUnload first, and MDIForm_Unload then saves the placement and unloads the
 * child windows. Callbacks left unset are skipped.
 */
#include "mainwindow/MainWindowLogic.h"

#include "core/PollTick.h"
#include "core/AppState.h"
#include "core/DebugOut.h"
#include "core/NumberReading.h"
#include "core/ProtocolNames.h"
#include "core/ProtocolSetting.h"
#include "core/SettingsKeys.h"
#include "core/StringIds.h"
#include "core/ValueConversions.h"
#include "core/VersionText.h"
#include "core/services/CommunicationManagerServices.h"
#include "core/services/MessageService.h"
#include "core/services/ObjectAccessServices.h"
#include "core/services/RecordingWindowChild.h"
#include "link/OwnLink.h"
#include "mainwindow/ConnectCommand.h"
#include "mainwindow/MainWindowSettings.h"
#include "mainwindow/MainWindowStrings.h"
#include "mainwindow/MenuEntries.h"
#include "params/ParaListe.h"
#include "params/parameter.h"

#include <QSettings>

#include <utility>

namespace qoma::gui {
namespace {

const QString kCaption = QStringLiteral("QOMA");
const QString kLogFileName = QStringLiteral("Applikation.log");
// The component could not open its log file: the load goes on without it.
constexpr quint32 kLogFileNotOpened = 0x80040802;
// Three blanks between the status text and the diagnosis text.
const QString kStatusGap = QStringLiteral("   ");
// Status word bit 14: the motor is at a standstill.
constexpr quint32 kStandstillBit = 1u << 14;
const QString kMotionSequenceStart = QStringLiteral("DATSET_START");
const QString kControllerReset = QStringLiteral("PARAM_CTRLRES");
const QString kCurrentFollowing = QStringLiteral("CTRL1_CURRFOL");
constexpr double kCurrentFollowingDefault = 120;

// What unloadAll unloads, in its order: the windows of a connection, then,
// at the program's end only, the windows kept across connections.
constexpr const char* kDriveWindows[] = {
    "frmDeviceInfo", "frmFehlerspeicher", "frmCapture", "frmIOflex", "frmIO", "frmEncoderPositionSet",
    "frmObjAccess",  "frmOperation",      "frmProgress", "frmConfirm", "frmLogin", "frmGdbActual",
    "frmSatzbearbeitung",
};
constexpr const char* kProgramWindows[] = {"frmAufzeichnung", "frmParameter", "frmVerbindSer", "frmVerbindCAN",
                                           "frmVerbindPBDP"};
constexpr char kProgressForm[] = "frmProgress";
constexpr char kRecordingForm[] = "frmAufzeichnung";

QSettings userSettings(const AppState& state)
{
    // QSettings cannot be copied: the object is built directly in the caller's variable, which
    // works only while this stays a single return of a fresh object.
    return QSettings(QString::fromLatin1(settings::kOrganisation), state.gAppName);
}

// The Connect button's tool tip by protocol name.
QString connectToolTip(const AppState& state, const QString& name)
{
    if (name == QStringView(protocol::kModbusRs485)) return state.str(str::kConnectToolTipRs485);
    if (name == QStringView(protocol::kDeviceNetCan)) return state.str(str::kConnectToolTipDeviceNet);
    if (name == QStringView(protocol::kCanOpenPyr)) return state.str(str::kConnectToolTipCanPyr);
    if (name == QStringView(protocol::kCanOpenUvo)) return state.str(str::kConnectToolTipCanUvo);
    if (name == QStringView(protocol::kTarvelinRs485)) return state.str(str::kConnectToolTipTarvelin);
    if (name == QStringView(protocol::kModbusTcp)) return QString::fromUtf16(kConnectToolTipModbusTcp);
    return {};
}

// The pictures the Connect button has: one per protocol, and "lt".
bool isConnectPicture(const QString& key)
{
    // showConnectButton asks here before it touches the button, so a protocol added without an
    // entry in this list never changes the icon, the tool tip or the stored name.
    for (const char16_t* name : {protocol::kTarvelinRs485, protocol::kCanOpenPyr, protocol::kDeviceNetCan,
                                 protocol::kModbusTcp, protocol::kModbusRs485, protocol::kCanOpenUvo, u"lt"})
        if (key == QStringView(name)) return true;
    return false;
}

} // namespace

MainWindowLogic::MainWindowLogic(AppState& state, CommunicationManagerServices& protocol)
    : app_(state),
      protocol_(protocol),
      progress_(state),
      testConectTimer_(kConnectionTestMilliseconds),
      statusTimer_(kStatusPollMilliseconds),
      statusPoll_(state, statusWordString),
      commandSwitches_(state, statusPoll_)
{
    state_.caption = kCaption;
    state_.withComponent = app_.gUseComponent;
    state_.forceComDialog = app_.gForceComDialog;
    // The test read is left out while another one is still active, so that a slow answer does not
    // pile up reads on the link.
    testConectTimer_.setJob(pollTick(app_, [this] {
        if (!DummyFuncActive()) DoDummyRead();
    }));
    statusTimer_.setJob([this] { statusPoll_.StatusAktualisieren(); });
    statusPoll_.windowVisible = [this] { return state_.shown; };
    statusPoll_.disconnect = [this](bool linkLost) { VerbindungTrennen(linkLost); };
    statusPoll_.onChange = [this] { changed(); };
    commandSwitches_.aktualisiereMenu = [this] { aktualisiereMenu(); };
    // No connect command and no parameter list are set yet, so this first refresh gives the form
    // the menu states of a window without a drive.
    aktualisiereMenu();
}

MainWindowLogic::~MainWindowLogic()
{
    // Cleared only if it still points here, so that the end of this object does not wipe the entry
    // of another main window.
    if (app_.gMainForm == this) app_.gMainForm = nullptr;
}

void MainWindowLogic::changed()
{
    if (onChange) onChange();
}

void MainWindowLogic::setConnectCommand(ConnectCommand* command)
{
    // Not owned, and null is allowed: the connect and disconnect paths test it. The refresh
    // follows because the menu states depend on whether a connect command exists.
    connect_ = command;
    aktualisiereMenu();
}

void MainWindowLogic::setDrive(ParaListe* list, ObjectAccessServices* access)
{
    // The poll and the command switches get the same pair, so that all three work on one drive.
    // Nothing is refreshed here; the menu follows at the next aktualisiereMenu.
    list_ = list;
    access_ = access;
    statusPoll_.setDrive(list, access);
    commandSwitches_.setDrive(list, access);
}

void MainWindowLogic::setCommand(const QString& entry, std::function<void()> command)
{
    // A second command for the same entry replaces the first. An empty function counts as no
    // command, both in menuCommand and in entriesWithoutCommand.
    commands_.insert(entry, std::move(command));
}

QStringList MainWindowLogic::entriesWithoutCommand() const
{
    // Entries this logic serves itself.
    static const QStringList own = {
        QLatin1String(menu::kFileExit),          QLatin1String(menu::kConnectRs485),
        QLatin1String(menu::kConnectModbusTcp),  QLatin1String(menu::kConnectCan),
        QLatin1String(menu::kDisconnect),        QLatin1String(menu::kViewToolbar),
        QLatin1String(menu::kWindowCascade),     QLatin1String(menu::kWindowTileHorizontal),
        QLatin1String(menu::kWindowTileVertical), QLatin1String(menu::kWindowArrangeIcons),
        QLatin1String(menu::kHelpAbout),         QLatin1String(menu::kEditUndo),
        QLatin1String(menu::kHelpContents),      QLatin1String(menu::kHelpSearch),
    };
    QStringList missing;
    for (const menu::Menu& m : menu::menuBar())
        for (int i = 0; i < m.count; ++i) {
            const QString name = QLatin1String(m.first[i].name);
            // Menu rows without a name are passed over, as there is nothing to attach a command
            // to. value() gives an empty function for an unknown entry, which tests as false.
            if (m.first[i].name && !own.contains(name) && !commands_.value(name)) missing << name;
        }
    return missing;
}

void MainWindowLogic::MDIForm_Load()
{
    prepareLoad();
    // A component that cannot be created, or refuses its data path or log,
    // ends the load here.
    if (!startComponentLog()) return;
    loadWindowPart();
    // Started only after the window part is set up, and before a possible automatic connect. A
    // load that ended early leaves the poll stopped.
    statusTimer_.start();
    restoreProtocolOrConnect();
}

void MainWindowLogic::prepareLoad()
{
    app_.gWaitCursorEnabled = true;
    Util::debugOut(app_, QStringLiteral("VersionInfo: QOMA.exe(") + Util::versionString(app_) + u')');
    state_.withComponent = app_.gUseComponent;
    state_.forceComDialog = app_.gForceComDialog;
    changed();
    // Set before the component log is started and before any connect, for code that reaches the
    // component through the application state. The pointer does not own it.
    app_.gCommunicationManager = &protocol_;
}

bool MainWindowLogic::startComponentLog()
{
    const ComponentFailure failure = protocol_.startComponentLog(app_.programFolder, kLogFileName);
    // A log file that did not open passes as success. Any other failure is shown with its code in
    // upper-case hex and ends the load; without a message service it ends without a box.
    if (failure.failed() && failure.code != kLogFileNotOpened) {
        if (app_.messages)
            app_.messages->show(MessageIcon::Critical, app_.str(str::kError),
                                QStringLiteral("Error in frmMain MDIForm_Load\n") +
                                    QString::number(failure.code, 16).toUpper() + u'\n' + failure.description,
                                MessageButtons::Ok);
        return false;
    }
    return true;
}

void MainWindowLogic::loadWindowPart()
{
    app_.gSetupComplete = false;
    restorePlacement();
    // Only the text "False", in upper or lower case, hides the toolbar. A missing value reads as
    // "True", and any other text shows it as well.
    state_.toolbarVisible =
        userSettings(app_).value(QString::fromLatin1(settings::kToolbar), QStringLiteral("True")).toString().compare(
            QStringLiteral("False"), Qt::CaseInsensitive) != 0;
    aktualisiereMenu();
    testConectTimer_.stop();
    buildNodeGuardWarning();
    app_.gIoProgressMode = false;
    progress_.load();
    // Puts the hint into the error panel and also into the error list, so the list starts with
    // this one entry after a load.
    displayAbortError(app_.str(str::kUseDoubleClickToClear));
}

void MainWindowLogic::restoreProtocolOrConnect()
{
    // This branch returns before updateConnectButton, which would store the protocol name as the
    // one to restore at the next start.
    if (app_.gAutoConnect) {
        protocol_.setProtocolName(app_.gAutoProtocol);
        protocol_.setLastSettingsPath(app_.gAutoConfigPath);
        // The load ends with the connect: the Connect button keeps its picture.
        if (connect_)
            mnuConnect_Click();
        else
            showStatus(app_.str(str::kAutoConnectNotBuilt) + app_.gAutoProtocol);
        return;
    }
    const QString stored = Util::loadProtocolName(app_);
    // With nothing stored the choice falls to Modbus RS485. updateConnectButton reads the name
    // back from the component, so it must be set there first.
    protocol_.setProtocolName(stored.isEmpty() ? QString::fromUtf16(protocol::kModbusRs485) : stored);
    updateConnectButton();
}

void MainWindowLogic::restorePlacement()
{
    QSettings settings = userSettings(app_);
    // The fallback is turned into text as well, so a stored and a missing value take the same way
    // through readNumber.
    const auto read = [&settings](const char* key, double fallback) {
        return Util::readNumber(settings.value(QString::fromLatin1(key), QString::number(fallback)).toString());
    };
    state_.placement.left = read(settings::kMainLeft, kDefaultPlacement.left);
    state_.placement.top = read(settings::kMainTop, kDefaultPlacement.top);
    state_.placement.width = read(settings::kMainWidth, kDefaultPlacement.width);
    state_.placement.height = read(settings::kMainHeight, kDefaultPlacement.height);
    changed();
}

void MainWindowLogic::savePlacement(const Placement& current)
{
    QSettings settings = userSettings(app_);
    settings.setValue(QString::fromLatin1(settings::kMainLeft), QString::number(current.left));
    settings.setValue(QString::fromLatin1(settings::kMainTop), QString::number(current.top));
    settings.setValue(QString::fromLatin1(settings::kMainWidth), QString::number(current.width));
    settings.setValue(QString::fromLatin1(settings::kMainHeight), QString::number(current.height));
    // Written out at once, so the placement does not depend on how the rest of the program's end
    // goes.
    settings.sync();
    state_.placement = current;
}

void MainWindowLogic::buildNodeGuardWarning()
{
    // Emptied first, so that a second load does not append the text again. Each piece gets its own
    // line end: "a|b" becomes two lines, both closed by a line feed.
    nodeGuardWarning_.clear();
    for (const QString& piece : app_.str(str::kNodeGuardWarning).split(u'|')) nodeGuardWarning_ += piece + u'\n';
}

bool MainWindowLogic::MDIForm_QueryUnload()
{
    // True keeps the window open. Without forced signals the close disconnects and looks whether
    // command access was given back; with forced signals it only asks for their reset.
    bool cancel = false;
    const bool forced = !app_.gNoForcing && app_.gConnectionKind != connectionkind::kOffline;
    if (!forced) {
        // The user may refuse to give back command access: the window stays,
        // and with the motor running the operation panel comes to the front.
        app_.gReleaseConfirmed = true;
        // A refused release clears gReleaseConfirmed, which is why it is set to true beforehand
        // and read afterwards. An old false would otherwise cancel this close.
        VerbindungTrennen(false);
        cancel = !app_.gReleaseConfirmed;
    } else if (!forcingReleased()) {
        cancel = true;
    }
    if (app_.gConnectionKind != connectionkind::kOffline) {
        // An unread status word decodes as 0: the motor counts as running.
        const auto word = static_cast<quint32>(Util::hexToValue(statusWordString, u"UINT32"));
        // Reached with the link still up. Bit 14 is 0x4000: a word of 0x4237 has it set and lets
        // the close go on, 0x0237 does not, so the window stays and the operation panel is brought
        // up.
        if (!(word & kStandstillBit)) {
            if (closing.showOperationPanel)
                closing.showOperationPanel();
            else
                menuCommand(QLatin1String(menu::kFktBetriebsarten));
            cancel = true;
        }
    }
    // With signals forced and reset on OK, the close takes no disconnect.
    return cancel;
}

bool MainWindowLogic::forcingReleased()
{
    // Nothing forced, or no link to force over, needs no question.
    if (app_.gNoForcing || app_.gConnectionKind == connectionkind::kOffline) return true;
    // Without a message service nobody can agree, so the answer counts as Cancel and the signals
    // stay as they are.
    const int answer = app_.messages ? app_.messages->show(MessageIcon::None, app_.str(str::kWarning),
                                                           app_.str(str::kForceActive), MessageButtons::OkCancel)
                                     : answer::kCancel;
    if (answer != answer::kOk) return false;
    if (closing.resetForcing) closing.resetForcing();
    // The flag is read again instead of taking the OK as success: if the reset did not take
    // effect, or no reset is attached, the caller still sees forced signals.
    return app_.gNoForcing;
}

void MainWindowLogic::MDIForm_Unload(const Placement& current, bool minimised)
{
    // A minimised window's position is no use for the next start, so the last saved placement is
    // kept.
    if (!minimised) savePlacement(current);
    // The named windows go first, because the progress and recording windows have their own
    // unload; the sweep after it takes whatever child is left.
    unloadAll(true);
    // The area goes with the window, and every child still in it.
    if (form.closeChildWindows) form.closeChildWindows([](const QString&) { return true; });
    if (programEnds) programEnds();
}

void MainWindowLogic::mnuConnect_Click()
{
    if (connect_) {
        connect_->mnuConnect_Click();
        // The connect may have failed or been cancelled. Only with a link does the motion sequence
        // entry follow the drive, shown if the list both knows the name and holds the parameter.
        if (app_.gConnectionKind != connectionkind::kOffline) {
            qint16 index = 0, subindex = 0;
            setDatasetVisible(list_ && list_->getIndexSubindex(kMotionSequenceStart, index, subindex) &&
                              list_->getParameter(index, subindex));
        }
    }
    aktualisiereMenu();
}

void MainWindowLogic::mnuFileExit_Click()
{
    // Evaluated before and after the disconnect, which can change both the forcing flag and the
    // connection kind.
    const auto forcedOnLink = [this] { return !app_.gNoForcing && app_.gConnectionKind != connectionkind::kOffline; };
    const bool forcedBefore = forcedOnLink();
    VerbindungTrennen(false);
    // The disconnect has asked about the forced signals: still forced on the
    // link, that answer keeps the program, and the close request would only
    // ask the same question a second time.
    if (forcedBefore && forcedOnLink()) return;
    if (form.close) form.close();
}

void MainWindowLogic::mnuConnectProtocol_Click(const QString& protocolName)
{
    // Set on the component first, because the button and the stored name are both taken from
    // there. The choice is stored before the connect, so it is kept even if the connect fails.
    protocol_.setProtocolName(protocolName);
    updateConnectButton();
    mnuConnect_Click();
}

void MainWindowLogic::menuCommand(const QString& entry)
{
    if (const auto command = commands_.value(entry)) {
        command();
        return;
    }
    // The menu text is stripped of its access key mark and trailing dots for the status bar:
    // "&Options..." is shown as "Options".
    QString text = app_.str(menu::textOf(entry));
    text.remove(u'&');
    if (text.endsWith(QStringLiteral("..."))) text.chop(3);
    showStatus(app_.str(str::kNotAvailableYet) + text);
}

void MainWindowLogic::mnuViewToolbar_Click()
{
    state_.toolbarVisible = !state_.toolbarVisible;
    QSettings settings = userSettings(app_);
    settings.setValue(QString::fromLatin1(settings::kToolbar),
                      state_.toolbarVisible ? QStringLiteral("True") : QStringLiteral("False"));
    settings.sync();
    changed();
}

void MainWindowLogic::checkWithNexolink_Click(bool checked)
{
    app_.gUseComponent = checked;
    state_.withComponent = checked;
    changed();
}

void MainWindowLogic::checkForceComParameterDialog_Click(bool checked)
{
    app_.gForceComDialog = checked;
    state_.forceComDialog = checked;
    changed();
}

void MainWindowLogic::mnuConnectionOptions_Click()
{
    // The Shift press is used up by this click, so the next one without Shift opens the ordinary
    // options command again.
    if (app_.gComponentProtocolDialog && toolbarShiftPressed_) {
        toolbarShiftPressed_ = false;
        const std::optional<QString> chosen = protocol_.selectProtocolInDialog();
        // Cancelled or failed: the command ends quietly.
        if (!chosen) return;
        protocol_.setProtocolName(*chosen);
    } else {
        menuCommand(QLatin1String(menu::kConnectionOptions));
    }
    updateConnectButton();
}

void MainWindowLogic::mnuHelpAbout_Click()
{
    if (form.showAbout) form.showAbout();
}

void MainWindowLogic::Show()
{
    // Set before the form shows itself, since the status poll asks this flag through
    // windowVisible.
    state_.shown = true;
    changed();
    if (form.show) form.show();
}

// An unset pointer or callback counts as false, so the menu can be worked out at any time, with or
// without a drive.
MenuInputs MainWindowLogic::menuInputs()
{
    MenuInputs in;
    in.connected = app_.gConnectionKind != connectionkind::kOffline;
    in.connectCommands = connect_ != nullptr;
    in.connecting = connect_ && connect_->connecting();
    in.listValid = list_ && !list_->paraGruppenListe.isEmpty() && app_.gParameterListValid;
    in.enableActive = EnableActive();
    in.faultsFromFile = errorMemoryFromFile.held && errorMemoryFromFile.held();
    in.recordedData = recordedData && recordedData();
    in.deviceExtHelp = deviceExtHelpFile && !deviceExtHelpFile().isEmpty();
    // knows and readDriveValue stay empty without a list or drive access and must be tested before
    // a call. They use list_ and access_ at the time of the call, so the inputs must not be kept
    // beyond a change of drive.
    if (list_) {
        in.knows = [this](const QString& name) {
            qint16 index = 0, subindex = 0;
            return list_->getIndexSubindex(name, index, subindex);
        };
    }
    if (list_ && access_) {
        in.readDriveValue = [this](const QString& name) -> std::optional<quint32> {
            qint16 index = 0, subindex = 0;
            if (!list_->getIndexSubindex(name, index, subindex)) return std::nullopt;
            return access_->readValue(index, subindex);
        };
    }
    return in;
}

void MainWindowLogic::aktualisiereMenu()
{
    const MenuInputs in = menuInputs();
    // The previous states go in as well, so the refresh can build on what was set before.
    state_.menus = refreshMenuStates(in, state_.menus);
    // No device's or file's values to show: the parameter window goes out of sight.
    if (!in.listValid && hideParameterWindow) hideParameterWindow();
    if (!in.connected) statusPoll_.showNotConnected();
    if (state_.menus.dropFaultsFromFile && errorMemoryFromFile.drop) errorMemoryFromFile.drop();
    // knows is set only with a list, so list_ needs no test of its own inside. A default of 0 is
    // replaced by 120; any other value stays, which makes repeated refreshes harmless.
    if (in.connected && in.knows && in.knows(kControllerReset) && in.knows(kCurrentFollowing)) {
        if (parameter* p = list_->getParameterByName(kCurrentFollowing); p && p->wertDefault == 0)
            p->wertDefault = kCurrentFollowingDefault;
    }
    changed();
}

void MainWindowLogic::unloadAll(bool progExit)
{
    for (const char* name : kDriveWindows) unloadChild(QLatin1String(name));
    // A disconnect that leaves the program running keeps the windows that are used across
    // connections.
    if (!progExit) return;
    for (const char* name : kProgramWindows) unloadChild(QLatin1String(name));
}

void MainWindowLogic::unloadChild(const QString& name)
{
    // The progress and recording windows are reached through their own objects; the others are
    // found among the form's children by name.
    if (name == QLatin1String(kProgressForm)) {
        progress_.unload();
    } else if (name == QLatin1String(kRecordingForm)) {
        if (recordingWindow_) recordingWindow_->unload();
    } else if (form.closeChildWindows) {
        form.closeChildWindows([&name](const QString& child) { return child == name; });
    }
}

void MainWindowLogic::showStatus(const QString& text)
{
    state_.statusText = text;
    state_.statusWritten = true;
    changed();
}

void MainWindowLogic::showStatusAdd(const QString& text)
{
    // Appended as it stands, so a separator has to be part of the text.
    state_.statusText += text;
    state_.statusWritten = true;
    changed();
}

void MainWindowLogic::showStatusDiag(const QString& text)
{
    state_.diagnosisText = text;
    state_.statusWritten = true;
    changed();
}

QString MainWindowLogic::statusPanelText() const
{
    // Until a first text is written the panel shows the fixed not-connected text. Afterwards the
    // two texts are joined, and with no diagnosis the three blanks stay at the end.
    if (!state_.statusWritten) return QString::fromUtf16(kNotConnected);
    return state_.statusText + kStatusGap + state_.diagnosisText;
}

void MainWindowLogic::setTheIfxPathname(const QString& fileName)
{
    app_.gParameterFileName = fileName;
    // With a file name of "a.par" the caption reads "QOMA - [a.par]". An empty name brings back
    // the plain caption and disables saving.
    state_.caption = fileName.isEmpty() ? kCaption : kCaption + QStringLiteral(" - [") + fileName + u']';
    state_.fileSaveEnabled = !fileName.isEmpty();
    changed();
}

bool MainWindowLogic::showConnectButton()
{
    const QString name = protocol_.protocolName();
    // A name without a picture leaves the button as it was.
    if (!isConnectPicture(name)) return false;
    state_.connectIcon = name;
    state_.connectToolTip = connectToolTip(app_, name);
    changed();
    return true;
}

void MainWindowLogic::updateConnectButton()
{
    // A name without a picture is not stored either.
    if (showConnectButton()) Util::saveProtocolName(app_, protocol_.protocolName());
}

void MainWindowLogic::displayAbortError(const QString& text)
{
    state_.errorPanelText = text;
    state_.errorPictureShown = true;
    AddError(text);
}

void MainWindowLogic::AddError(const QString& text)
{
    // At most 101 entries after the append: the oldest go first.
    while (state_.errorEntries.size() > kMaxErrorEntries) state_.errorEntries.removeFirst();
    state_.errorEntries.append(text);
    changed();
}

void MainWindowLogic::clearAbortErrorDisplay()
{
    state_.errorPanelText.clear();
    state_.errorPictureShown = false;
    changed();
}

void MainWindowLogic::ErrorList_DblClick()
{
    // No changed() of its own is needed, as clearing the display reports both changes together.
    state_.errorEntries.clear();
    clearAbortErrorDisplay();
}

void MainWindowLogic::sbStatusBar_PanelDblClick(const QString& panelText)
{
    // The panel is recognised by its text, so a double click on a panel with another text leaves
    // the error in place.
    if (panelText == state_.errorPanelText) clearAbortErrorDisplay();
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
    // Without a connect command there is no link to close, so only the window's own side is set
    // back to offline.
    if (!connect_) {
        hideRecordingWindow();
        testConectTimer_.stop();
        app_.gConnectionKind = connectionkind::kOffline;
        return;
    }
    // A disconnect while the connect runs (the window's close, a lost link) ends that connect.
    if (connect_->connecting()) {
        hideRecordingWindow();
        testConectTimer_.stop();
        connect_->cancel(linkLost);
    } else {
        // Unsafe input: a disconnect with signals forced would leave the
        // forced outputs in force on the drive with nothing on screen
        // showing them once the link is closed. The user is asked, as at the
        // close, and resets them first, or the link stays.
        if (!linkLost && !forcingReleased()) return;
        hideRecordingWindow();
        const qint16 kind = app_.gConnectionKind;
        // Only these two kinds of connection give back command access first. The flag is set to
        // true before, since StautsPannelBeenden may do nothing and would leave an old refusal
        // standing.
        if (kind == connectionkind::kOwnRs485 || kind == connectionkind::kModbus) {
            app_.gReleaseConfirmed = true;
            StautsPannelBeenden();
            // Refused: the link stays up, and so does its connection test.
            // The component's device stays referenced as well: released, the
            // status poll would read nothing from a link that is up and end
            // it as lost (a plainly wrong result).
            if (!app_.gReleaseConfirmed) return;
        }
        // Stopped only now, past the last point where the link can stay up, and before the close,
        // so that no test read runs into a closing link.
        testConectTimer_.stop();
        connect_->VerbindungTrennen(linkLost);
    }
    // Reached after a cancelled connect and after a finished disconnect. The returns above for a
    // refusal leave the connection as it was and need no menu refresh.
    aktualisiereMenu();
}

void MainWindowLogic::hideRecordingWindow()
{
    if (recordingWindow_) recordingWindow_->hideWindow();
}

void MainWindowLogic::StautsPannelBeenden()
{
    // Without command access held there is nothing to give back, and gReleaseConfirmed stays true
    // for the caller.
    if (statusPoll_.bExclusiveAccess) commandSwitches_.ActiveOption_Click(0);
}

QString MainWindowLogic::ActiveForm() const
{
    return form.activeChildName ? form.activeChildName() : QString();
}

void MainWindowLogic::setConnectRs485Enabled(bool enabled)
{
    // Changes this one entry in place, without reading the drive or working out the whole menu
    // again.
    state_.menus.entries.insert(QLatin1String(menu::kConnectRs485), enabled);
    changed();
}

void MainWindowLogic::setDatasetVisible(bool visible)
{
    // Kept apart from the menu states, so the menu refresh does not overwrite it.
    state_.datasetVisible = visible;
    changed();
}

} // namespace qoma::gui
