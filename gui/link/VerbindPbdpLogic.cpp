/*
 * Logs a drive on and off over PROFIBUS-DP. The connect attempt is one blocking sequence over the
 * shared record channel_.gPbdpInterface: a step fills in its fields, makes a call and reads the
 * answer from the same record, so the order of the steps matters. Errors of the library surface
 * either as a non-zero result or as a LinkFailure, which the connect handler turns into a
 * disconnect. InitEnd becomes true at the end of a complete connect, and verbindungTrennenPBDP
 * takes it back together with the log-on flag and the connection kind. The channel sees loaded and
 * InitEnd through callbacks set in the constructor.
 */
#include "link/VerbindPbdpLogic.h"

#include "core/AppState.h"
#include "core/MessageRelay.h"
#include "core/SettingsKeys.h"
#include "core/UserSettings.h"
#include "core/StringIds.h"
#include "core/services/MainWindowServices.h"
#include "core/services/MessageService.h"
#include "link/ConnectSteps.h"
#include "link/DialogInput.h"
#include "link/OwnFieldbusStrings.h"
#include "link/PbdpErrors.h"
#include "link/Schicht4.h"

#include <QSettings>

#include <algorithm>

namespace qoma::gui {

namespace {

constexpr char kSection[] = "VerbPBDP";
const QString kLineBreak = QStringLiteral("\r\n");
const QString kNotConnected = QStringLiteral("Not connected");
constexpr int kHighestStation = DPN_MAX_STATION;
constexpr int kHighestCard = 255;
// One entry for each station from 0 to DPN_MAX_STATION, hence the extra one.
constexpr quint8 kStationTableLength = DPN_MAX_STATION + 1;
constexpr quint8 kDiagnosisLength = 255;
constexpr quint8 kGlobalControlLength = 2;
constexpr quint8 kGlobalControlSlaveState = 4;
constexpr qint32 kPollPasses = 100;
constexpr int kFirmwareAttempts = 4;
constexpr qint16 kFirmwareIndex = 24;
constexpr qint16 kFirmwareSub = 10;
constexpr qint16 kProfibusVersionIndex = 13;
constexpr qint16 kProfibusVersionSub = 12;

QString key(int number)
{
    return dialogSettingKey(kSection, number);
}

} // namespace

// The four callbacks capture this object, so the channel must not invoke them once it is gone.
VerbindPbdpLogic::VerbindPbdpLogic(AppState& state, Schicht4pbdp& channel, Schicht4& objects, ConnectSteps& steps)
    : state_(state), channel_(channel), objects_(objects), steps_(steps)
{
    channel_.verbindungTrennenPBDP = [this](bool linkLost) { verbindungTrennenPBDP(linkLost); };
    channel_.setCaptionState = [this](const QString& text) { setCaptionState(text); };
    channel_.dialogActive = [this] { return loaded; };
    channel_.initEnd = [this] { return InitEnd; };
}

void VerbindPbdpLogic::changed()
{
    if (onChange) onChange();
}

// An empty title falls back to the program name. Without a message service nothing is shown and
// the caller simply goes on.
void VerbindPbdpLogic::plainBox(const QString& text, const QString& title)
{
    if (state_.messages)
        state_.messages->show(MessageIcon::None, title.isEmpty() ? state_.gAppName : title, text, MessageButtons::Ok);
}

void VerbindPbdpLogic::Form_Load()
{
    // Defaults come first, and the stored values replace them as a set: when the card number is
    // missing or empty, the slave address and the main application flag keep their defaults too.
    s_ = State{};
    InitEnd = false;
    loaded = true;
    QSettings settings(QString::fromLatin1(settings::kOrganisation), state_.gAppName);
    if (!settingText(settings, key(1)).isEmpty()) {
        s_.cpNumber = settingText(settings, key(1));
        s_.slaveAddress = settingText(settings, key(2));
        // Text that is no number converts to 0 and so reads as false.
        s_.mainApp = settingText(settings, key(3)).toInt() != 0;
    }
    changed();
}

// The texts are stored as typed. The connect calls this before the range check, so a refused entry
// is back in the field at the next load.
void VerbindPbdpLogic::saveSettings() const
{
    QSettings settings(QString::fromLatin1(settings::kOrganisation), state_.gAppName);
    settings.setValue(key(1), s_.cpNumber);
    settings.setValue(key(2), s_.slaveAddress);
    settings.setValue(key(3), s_.mainApp ? QStringLiteral("1") : QStringLiteral("0"));
}

void VerbindPbdpLogic::AbbruchButton_Click()
{
    // Cleared before the unload, so that the channel's dialogActive already answers no while the
    // form goes away.
    loaded = false;
    if (unload) unload();
}

void VerbindPbdpLogic::setCaptionState(const QString& text)
{
    s_.statusLabel = text;
    changed();
}

// Checks the card first and reports one wrong field at a time. The bounds are what make the later
// narrowing harmless: a card of at most 255 fits the record's quint8 board, and the station stays
// an index inside the station table.
std::optional<VerbindPbdpLogic::Input> VerbindPbdpLogic::inputValid()
{
    const auto card = wholeNumber(s_.cpNumber, 0, kHighestCard);
    if (!card) {
        Util::showMessage(state_, state_.str(str::kInvalidCpNumber), state_.str(str::kErrorTitle), 0);
        return std::nullopt;
    }
    const auto station = wholeNumber(s_.slaveAddress, 0, kHighestStation);
    if (!station) {
        Util::showMessage(state_, state_.str(str::kInvalidSlaveAddress), state_.str(str::kErrorTitle), 0);
        return std::nullopt;
    }
    return Input{*card, *station};
}

// Uses a Reset as the probe. Its result code is ignored, since being able to make the call at all
// is what counts; a LinkFailure alone means no.
bool VerbindPbdpLogic::libraryPresent()
{
    try {
        channel_.call(DpFunction::Reset);
        return true;
    } catch (const LinkFailure& e) {
        Util::showMessage(state_, state_.str(str::kDpDriverMissing) + u'\n' + e.text(), QString(), 0);
        return false;
    }
}

void VerbindPbdpLogic::disconnect()
{
    verbindungTrennenPBDP(false);
}

void VerbindPbdpLogic::ConnectPBDPButton_Click()
{
    state_.gSetupComplete = false;
    saveSettings();
    // Stopped before anything else touches the channel, so that the periodic connection test does
    // not fall into the start-up.
    if (state_.gMainForm) state_.gMainForm->TestConectTimer().stop();
    InitEnd = false;
    channel_.gPbdpLoggedOn = false;
    channel_.clearActivityDots();
    // The slave address indexes the station table: refused before any call.
    const std::optional<Input> input = inputValid();
    if (!input) return;
    channel_.gPbdpSlaveAddress = static_cast<qint16>(input->station);
    dpn_interface& record = channel_.gPbdpInterface;
    // Starts from an empty record so that no field of an earlier attempt reaches the Init. With
    // slave address 3, user_data[3] is the one entry marked as assigned, and the length covers the
    // whole table.
    record = dpn_interface{};
    record.board = static_cast<quint8>(input->card);
    std::fill(record.user_data, record.user_data + kStationTableLength, 0);
    record.user_data[channel_.gPbdpSlaveAddress] = DPN_STATION_ASSIGNED;
    record.length = kStationTableLength;
    record.access = s_.mainApp ? DPN_ACCESS_MAIN : DPN_ACCESS_OTHER;

    if (!libraryPresent()) {
        if (hide) hide();
        return;
    }
    try {
        channel_.call(DpFunction::Reset);
        // Nothing is logged on yet when Init is refused, so the attempt ends without a disconnect
        // and the dialog stays open for another try.
        if (channel_.call(DpFunction::Init) != 0) {
            Util::showMessage(state_,
                              state_.str(str::kDpLogOnError) + kLineBreak + pbdpErrorText(channel_.gPbdpResult),
                              QString(), 0);
            return;
        }
        // Set before the next steps because SetSlvState, SetMasterState and sendGlobalControl
        // refuse to work while gPbdpLoggedOn is false.
        channel_.gPbdpReference = {record.board, record.access};
        channel_.gPbdpLoggedOn = true;
        // A slave that cannot be activated ends the attempt here.
        if (!SetSlvState(true)) return;
        if (!channel_.pbdpReadBusParameters()) return;
        // The && chain fixes the order stop, clear, operate, then global control, and the first
        // failure skips the rest. A program that is not the main application leaves the master's
        // mode alone.
        if (s_.mainApp && !(SetMasterState(kMasterStop) && SetMasterState(kMasterClear) &&
                            SetMasterState(kMasterOperate) && sendGlobalControl())) {
            disconnect();
            return;
        }
        if (!WaitSlaveReady()) {
            disconnect();
            return;
        }
        const int firmware = checkInterfaceFirmware();
        if (firmware != 1) {
            if (firmware == 0)
                Util::showMessage(state_, state_.str(str::kDpFlashMode) + u'\n' + state_.str(str::kDpFlashModeHint),
                                  QString(), 0);
            else
                Util::showMessage(state_,
                                  state_.str(str::kDpWrongFirmware) + u'\n' + state_.str(str::kDpWrongFirmwareHint),
                                  QString(), 0);
            disconnect();
            return;
        }
        // A trial read through the slave: an empty answer means that objects cannot be reached,
        // and the attempt is given up before the connect steps start.
        if (channel_.pbdpReadWriteObj(false, 1, 1, QStringLiteral("00000000"), 0).isEmpty()) {
            disconnect();
            return;
        }
        // Set before the object access and the connect steps begin. Each failure from here to the
        // steps goes through disconnect(), which puts the kind back to offline.
        state_.gConnectionKind = connectionkind::kProfibus;
        objects_.readObject(kProfibusVersionIndex, kProfibusVersionSub, QString());
        if (!steps_.openDeviceAccess() || !steps_.readDeviceParameters() || !steps_.startNodeGuarding()) {
            disconnect();
            return;
        }
        if (!channel_.pbdpCheckDiagnosis()) return;
    } catch (const LinkFailure& e) {
        // A LinkFailure from any call of the sequence ends here. The disconnect can follow even if
        // the library itself has failed, because it catches the failure of its own Reset.
        Util::showMessage(state_, e.text(), QString(), 0);
        disconnect();
        return;
    }
    // Reached after every step has succeeded; gSetupComplete follows once the main window has been
    // updated.
    InitEnd = true;
    if (MainWindowServices* window = state_.gMainForm) {
        window->TestConectTimer().stop();
        window->showStatus(QStringLiteral("Connected: PBDP Slave Adr.:") + s_.slaveAddress);
        window->unloadAll(false);
    }
    state_.gSetupComplete = true;
    if (hide) hide();
}

// Asks for the mode until the record reports it, pausing between attempts. A mode already in force
// needs no call. On failure it shows a message and leaves the disconnect to the caller.
bool VerbindPbdpLogic::SetMasterState(quint8 wanted)
{
    if (!channel_.gPbdpLoggedOn) {
        Util::showMessage(state_, state_.str(str::kDpNotLoggedOn), QString(), 0);
        return false;
    }
    quint8 inForce = channel_.gPbdpInterface.sys_state;
    for (int attempt = 0; inForce != wanted && attempt < masterModeAttempts; ++attempt) {
        channel_.gPbdpInterface.sys_state = wanted;
        // The request was just written into the same field, so it counts as the mode in force only
        // after a successful call; otherwise the request would be taken for its own confirmation.
        if (channel_.call(DpFunction::SetMode) == 0) inForce = channel_.gPbdpInterface.sys_state;
        channel_.delayLoop(kPollPasses);
    }
    if (inForce == wanted) return true;
    Util::showMessage(state_,
                      QStringLiteral("Selected Master State ") + QString::number(wanted) + QStringLiteral(" can not be set"),
                      QString(), 0);
    return false;
}

// When the library refuses the call, this method shows the error and disconnects by itself, so the
// caller only has to return. The first data byte, used for the station table during Init, now
// carries the activation.
bool VerbindPbdpLogic::SetSlvState(bool activate)
{
    if (!channel_.gPbdpLoggedOn) {
        Util::showMessage(state_, state_.str(str::kDpNotLoggedOn), QString(), 0);
        return false;
    }
    dpn_interface& record = channel_.gPbdpInterface;
    record.station = static_cast<quint8>(channel_.gPbdpSlaveAddress);
    record.length = 1;
    record.user_data[0] = activate ? DPN_SLAVE_ACTIVATE : 0;
    if (channel_.call(DpFunction::SetSlvState) == 0) return true;
    Util::showMessage(state_, pbdpErrorText(channel_.gPbdpResult), QString(), 0);
    verbindungTrennenPBDP(false);
    return false;
}

bool VerbindPbdpLogic::sendGlobalControl()
{
    if (!channel_.gPbdpLoggedOn) {
        Util::showMessage(state_, state_.str(str::kDpNotLoggedOn), QString(), 0);
        return false;
    }
    dpn_interface& record = channel_.gPbdpInterface;
    record.station = static_cast<quint8>(channel_.gPbdpSlaveAddress);
    record.user_data[0] = 0;
    record.length = kGlobalControlLength;
    record.slv_state = kGlobalControlSlaveState;
    if (channel_.call(DpFunction::GlobalCtrl) != 0) {
        Util::showMessage(state_,
                          state_.str(str::kDpGlobalControlError) + kLineBreak + pbdpErrorText(channel_.gPbdpResult),
                          QString(), 0);
        verbindungTrennenPBDP(false);
        return false;
    }
    if (InitEnd && record.sys_state != kMasterOperate) {
        Util::showMessage(state_, state_.str(str::kDpReadError) + kLineBreak + state_.str(str::kDpNotOperate),
                          QString(), 0);
        verbindungTrennenPBDP(false);
        return false;
    }
    return true;
}

// Polls the slave's diagnosis until it reports data exchange. The result code is not looked at,
// the state in the record decides.
bool VerbindPbdpLogic::WaitSlaveReady()
{
    const qint64 start = clock();
    for (;;) {
        dpn_interface& record = channel_.gPbdpInterface;
        // Filled in again on each pass, because the record carries the answer as well as the
        // request.
        record.station = static_cast<quint8>(channel_.gPbdpSlaveAddress);
        record.length = kDiagnosisLength;
        channel_.call(DpFunction::SlvDiag);
        if (record.slv_state == DPN_SLV_DATA_EXCHANGE || record.slv_state == DPN_SLV_DATA_EXCHANGE_DIAG) return true;
        // Tested after the diagnosis, so the slave is asked at least once even with a limit of 0.
        // With 5000 ms, an elapsed time of exactly 5000 still polls again and 5001 gives up; the
        // message then names 5 seconds.
        if (clock() - start > slaveReadyMilliseconds) break;
        channel_.delayLoop(kPollPasses);
    }
    plainBox(state_.str(str::kTimeoutAfter) + QString::number(slaveReadyMilliseconds / 1000) +
                 state_.str(str::kSeconds) + kLineBreak + state_.str(str::kDpNotProductive),
             state_.str(str::kError));
    return false;
}

// Either known prefix ends the loop at once. Any other answer, an empty one included, is read
// again, and after four such answers the result is 2.
int VerbindPbdpLogic::checkInterfaceFirmware()
{
    for (int attempt = 0; attempt < kFirmwareAttempts; ++attempt) {
        const QString answer =
            channel_.pbdpReadWriteObj(false, kFirmwareIndex, kFirmwareSub, QStringLiteral("00000000"), 0);
        if (answer.startsWith(QStringLiteral("0340"))) return 0;
        if (answer.startsWith(QStringLiteral("033A"))) return 1;
    }
    return 2;
}

void VerbindPbdpLogic::verbindungTrennenPBDP(bool linkLost)
{
    // Closing the device access needs the link, so it comes before the Reset and is left out when
    // the link is already lost.
    if (!linkLost) steps_.closeDeviceAccess();
    try {
        channel_.call(DpFunction::Reset);
    } catch (const LinkFailure&) {
        // Nothing was logged on through a library that is not there.
    }
    channel_.gPbdpLoggedOn = false;
    MainWindowServices* window = state_.gMainForm;
    if (window) {
        window->showStatus(kNotConnected);
        window->TestConectTimer().stop();
    }
    // Set before the message is shown: a connection test that runs while the box is open finds the
    // link offline and returns.
    state_.gConnectionKind = connectionkind::kOffline;
    plainBox(state_.str(str::kConnectionBroken));
    if (window) {
        window->aktualisiereMenu();
        // The windows of the drive that went (operation panel, IO windows)
        // go with the link, as on every other link, whoever ended it.
        window->unloadAll(false);
    }
    InitEnd = false;
    loaded = false;
    if (unload) unload();
}

void VerbindPbdpLogic::DoDummyRead()
{
    // A test that lands inside a running transaction is no sign of a lost
    // link: taken for one, a live link would be closed as lost (a plainly
    // wrong result).
    if (state_.gConnectionKind != connectionkind::kProfibus || channel_.busy()) return;
    // A refused access is still an answer from the drive, so it does not count as a loss. The kind
    // is checked again after the read because the link may have been ended meanwhile, and a second
    // disconnect would repeat the message.
    if (objects_.readObject(1, 10, QString()).isEmpty() && !objects_.lastAccessRefused() &&
        state_.gConnectionKind == connectionkind::kProfibus)
        verbindungTrennenPBDP(true);
}

} // namespace qoma::gui
