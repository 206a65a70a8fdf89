/*
 * Reads the drive's status objects, turns them into the status box's lamp, texts and switches, and
 * sets the timers of the windows that depend on them. StatusAktualisieren runs the steps in order:
 * the drive state and the access flag come first, because the switches are derived from both. Two
 * reads decide about the link: an empty status word or stop fault that was not a refusal ends it
 * as lost, while other failed reads do not. The command switches rely on the two flags kept here,
 * so these are as fresh as the last completed poll.
 */
#include "mainwindow/DriveStatusPoll.h"

#include "core/AppState.h"
#include "core/DebugOut.h"
#include "core/ErrorTexts.h"
#include "core/PollTick.h"
#include "core/StringIds.h"
#include "core/services/ObjectAccessServices.h"
#include "link/OwnLink.h"
#include "mainwindow/MainWindowStrings.h"
#include "mainwindow/StatusBoxStrings.h"
#include "params/ParaListe.h"
#include "params/parameter.h"

namespace qoma::gui {
namespace {

const QString kPlace = QStringLiteral("frmMain.StatusAktualisieren()");
constexpr qint16 kStdIndex = 28;
constexpr qint16 kStatusWordSub = 2;
constexpr qint16 kStopFaultSub = 5;
// The drive state is the low four bits of the status word, 0 to 15.
constexpr quint32 kStateMask = 0xF;
constexpr quint32 kHaltBit = 1u << 8;
// States 0 to 4 show as disabled, 5 to 7 as enabled and 8 to 15 as a fault.
constexpr quint32 kFirstEnabledState = 5;
constexpr quint32 kFirstFaultState = 8;
const QString kNoStopFault = QStringLiteral("00000000");
// A motor type whose eight decimal digits begin so shows the reference position.
const QString kReferencePositionMotors = QStringLiteral("99");
constexpr int kMotorTypeDigits = 8;

// The address comes from the parameter list by name; the numbers inside the shown text take no
// part in the lookup.
struct NamedObject {
    const char* name;
    const char* shown; // as the debugger lines name it
};
constexpr NamedObject kAccessInfo{"MAND_ACCESSINFO", "MAND.ACCESSINFO(1.12)"};
constexpr NamedObject kAccessExclusive{"MAND_ACCESSEXCL", "MAND.ACCESSEXCL(1.13)"};
constexpr NamedObject kActiveDeviceControl{"DEVICE_ACTIVEDEVCTRL", "DEVICE.ACTIVEDEVCTRL(5.12)"};
constexpr NamedObject kMotorType{"DEVICE_MOTTYPE", "DEVICE.MOTTYPE(5.13)"};
constexpr NamedObject kReferencePosition{"MONC_PREFUSR", "MONC.PREFUSR(30.12)"};
constexpr NamedObject kActualPosition{"MONC_PACTUSR", "MONC.PACTUSR(30.13)"};

// An answer of up to 8 hexadecimal digits as its unsigned bits (0 for an
// unreadable one, as an empty status word decodes).
quint32 bitsOf(const QString& answer)
{
    bool ok = false;
    // Keeps the last eight digits so that the number fits 32 bits: "0000000237" is read as 0x237.
    // The conversion reports failure through ok, which gives 0.
    const quint32 bits = answer.right(8).toUInt(&ok, 16);
    return ok ? bits : 0;
}

} // namespace

// An interval of 0 or less means stop, so callers can express "hidden" or "offline" as a number. A
// timer already running is not started again, as the poll calls this repeatedly.
void setTimerInterval(PollTimer& timer, int milliseconds)
{
    if (milliseconds <= 0) {
        timer.stop();
        return;
    }
    timer.setInterval(milliseconds);
    if (!timer.isActive()) timer.start();
}

DriveStatusPoll::DriveStatusPoll(AppState& state, QString& statusWordString)
    : app_(state), statusWordString_(statusWordString), texts_(state)
{
    // The design captions.
    box_.enableText = app_.str(str::kPowerDisabled);
    box_.accessText = app_.str(str::kAccessCaption);
    box_.deviceInterfaceText = app_.str(str::kDeviceInterfaceCaption);
    box_.positionText = app_.str(str::kPositionCaption);
    box_.haltText = app_.str(str::kHaltCaption);
    box_.stopEnabled = true;
}

void DriveStatusPoll::setDrive(ParaListe* list, ObjectAccessServices* access)
{
    list_ = list;
    access_ = access;
}

void DriveStatusPoll::showNotConnected()
{
    // The lamp, its label and the switches; the other labels keep the last
    // drive's texts.
    box_.lamp = PowerLamp::NotConnected;
    box_.enableText = app_.str(str::kPowerDisabled);
    box_.commandOn = false;
    box_.powerOn = false;
    box_.powerSwitchEnabled = false;
    changed();
}

void DriveStatusPoll::changed()
{
    if (onChange) onChange();
}

void DriveStatusPoll::debug(const QString& text) const
{
    Util::debugOut(app_, text, kPlace);
}

bool DriveStatusPoll::linkClosed() const
{
    return app_.gConnectionKind == connectionkind::kOffline;
}

bool DriveStatusPoll::refused() const
{
    // Turned away by another exchange on the link: the next tick reads again.
    return access_ && access_->lastAccessRefused();
}

// Without a link object the answer is empty, like that of a failed read, and refused() is then
// false, so an empty status word is treated as a lost link.
QString DriveStatusPoll::read(qint16 index, qint16 subindex)
{
    return access_ ? access_->readObject(index, subindex, QString()) : QString();
}

// Gives nullopt both for a name the list does not know and for an empty answer. Callers then leave
// their field or flag untouched, so the last good value stays.
std::optional<QString> DriveStatusPoll::readNamed(const char* name, const char* shown)
{
    const QString shownName = QLatin1String(shown);
    qint16 index = 0, subindex = 0;
    if (!list_ || !list_->getIndexSubindex(QLatin1String(name), index, subindex)) {
        debug(shownName + QStringLiteral(" not in ParamterList"));
        return std::nullopt;
    }
    const QString answer = read(index, subindex);
    if (answer.isEmpty()) {
        debug(QStringLiteral("Error reading ") + shownName);
        return std::nullopt;
    }
    return answer;
}

// Publishes what the box holds before the disconnect handler runs. The link may be gone
// afterwards, so callers return at once.
void DriveStatusPoll::lostLink(const QString& text)
{
    debug(text);
    changed();
    if (disconnect) disconnect(true);
}

void DriveStatusPoll::StatusAktualisieren()
{
    // An unset callback counts as visible. While the window is hidden nothing is read, and
    // bDeviceEnabled and bExclusiveAccess keep their last values.
    if (windowVisible && !windowVisible()) return;
    // A tick inside a running access (an own link's wait lets events run)
    // waits for the next one: the link would refuse its reads, and a refused
    // read taken for a lost link would end a link that is up (a plainly
    // wrong result).
    if (linkBusy(app_)) return;
    // Offline only the state text is emptied here; the lamp and the switches are set by
    // showNotConnected.
    if (linkClosed()) {
        box_.stateText.clear();
        return changed();
    }
    statusWordString_ = read(kStdIndex, kStatusWordSub);
    if (statusWordString_.isEmpty()) {
        // A refused read ends this tick with the box unchanged and without a notification.
        if (!refused()) lostLink(QStringLiteral("Error reading STD.STATUSWORD (28.2)"));
        return;
    }
    // A disconnect run while a read waited (an own link lets events run):
    // the later reads take the offline road of the device link.
    const quint32 word = bitsOf(statusWordString_);
    // This sets bDeviceEnabled and showAccess sets bExclusiveAccess; showSwitches needs both, so
    // it must come after them.
    showDriveState(word);
    showAccess();
    showDeviceInterface();
    showSwitches();
    // Unlike the power switch and the fault reset, Stop does not depend on exclusive access.
    box_.stopEnabled = true;
    const QString stopFault = read(kStdIndex, kStopFaultSub);
    if (stopFault.isEmpty()) {
        // The state and switches gathered so far are published; the position, stop fault and halt
        // texts keep their last values until a later tick.
        if (refused()) return changed();
        lostLink(QStringLiteral("Error reading STD.STOPFAULT(28.5)"));
        return;
    }
    showPosition();
    showStopFault(stopFault);
    box_.haltText = texts_.halt(word & kHaltBit);
    setWindowTimers();
    changed();
}

void DriveStatusPoll::showDriveState(quint32 word)
{
    // For 0x0237 the mask leaves 7, enabled. For 0x0108 it leaves 8, a fault, and bit 8 sets the
    // halt text separately.
    const quint32 state = word & kStateMask;
    bDeviceEnabled = state >= kFirstEnabledState && state < kFirstFaultState;
    if (bDeviceEnabled) {
        box_.lamp = PowerLamp::Enabled;
        box_.enableText = app_.str(str::kPowerEnabled);
    } else if (state < kFirstEnabledState) {
        box_.lamp = PowerLamp::Disabled;
        box_.enableText = app_.str(str::kPowerDisabled);
    } else {
        box_.lamp = PowerLamp::Fault;
        box_.enableText = app_.str(str::kFault);
    }
    box_.stateText = texts_.driveState(state);
}

void DriveStatusPoll::showAccess()
{
    if (const auto info = readNamed(kAccessInfo.name, kAccessInfo.shown)) {
        // The low byte tells whether access is exclusive, the next byte selects the channel:
        // 0x0301 gives channel 3 with the exclusive text in front, 0x0300 channel 3 alone.
        const quint32 bits = bitsOf(*info);
        const QString channel = texts_.accessChannel((bits >> 8) & 0xFF);
        box_.accessText = (bits & 0xFF) == 1 ? app_.str(str::kExclusive) + channel : channel;
    }
    // The flag comes from a different object than the text above. A failed read keeps the old
    // flag, so one missed answer does not switch the controls off.
    if (const auto exclusive =
            readNamed(kAccessExclusive.name, kAccessExclusive.shown))
        bExclusiveAccess = bitsOf(*exclusive) == 1;
}

void DriveStatusPoll::showDeviceInterface()
{
    if (const auto value =
            readNamed(kActiveDeviceControl.name, kActiveDeviceControl.shown))
        box_.deviceInterfaceText = texts_.deviceInterface(bitsOf(*value));
}

void DriveStatusPoll::showSwitches()
{
    box_.commandOn = bExclusiveAccess;
    box_.powerSwitchEnabled = bExclusiveAccess;
    box_.faultResetEnabled = bExclusiveAccess;
    // A drive enabled while this program holds no exclusive access shows its lamp as enabled but
    // the power switch as off.
    box_.powerOn = bExclusiveAccess && bDeviceEnabled;
    // Touched only where it is used: touching the panel loads it.
    if (!windows_.operationPanel || (!bExclusiveAccess && !app_.gSetupComplete)) return;
    OperationPanelStatus* panel = &windows_.operationPanel();
    if (bExclusiveAccess) {
        // With exclusive access the dialogs are released only while the power stage is off and the
        // mode tabs are visible.
        if (!bDeviceEnabled && panel->modeTabsVisible()) panel->DialogeEnable(true, true);
        setTimerInterval(panel->IstwerteTimer(), kActualValueMilliseconds);
        return;
    }
    // The link can be closed here although the tick began online, as a read above may have let a
    // disconnect run; 0 then stops the timer.
    setTimerInterval(panel->IstwerteTimer(), linkClosed() ? 0 : kActualValueMilliseconds);
    panel->DialogeEnable(true, true);
    // Reached only without exclusive access and after setup is complete, so the panel is not
    // hidden from a user who is commanding the drive.
    if (panel->bHideAfterLoad()) {
        panel->hideAfterLoad();
        if (windows_.maximiseParameterWindow) windows_.maximiseParameterWindow();
    }
}

void DriveStatusPoll::showPosition()
{
    qint16 index = 0, subindex = 0;
    QString motorType;
    if (list_ && list_->getIndexSubindex(QLatin1String(kMotorType.name), index, subindex))
        motorType = read(index, subindex);
    else
        debug(QLatin1String(kMotorType.shown) + QStringLiteral(" not in ParamterList"));
    // The hexadecimal answer becomes eight decimal digits: "05E69EC0" is 99000000 and matches the
    // prefix. The padding matters for small numbers: 999 becomes "00000999" and does not match,
    // though the bare number would.
    const QString digits =
        QString::number(bitsOf(motorType)).rightJustified(kMotorTypeDigits, QLatin1Char('0'));
    // An unknown or unread motor type falls back to the actual position.
    const NamedObject& shown =
        !motorType.isEmpty() && digits.startsWith(kReferencePositionMotors) ? kReferencePosition : kActualPosition;
    parameter* p = nullptr;
    if (list_ && list_->getIndexSubindex(QLatin1String(shown.name), index, subindex))
        p = list_->getParameter(index, subindex);
    // Without the entry there is no short name to show, so the label is emptied; a failed read
    // further down keeps the name and shows dashes.
    if (!p) {
        box_.positionText.clear();
        debug(QLatin1String(shown.shown) + QStringLiteral(" not in ParamterList"));
        return;
    }
    const QString answer = read(index, subindex);
    if (answer.isEmpty()) {
        box_.positionText = p->ShortName + QStringLiteral("= ---");
        debug(QStringLiteral("Error reading ") + QLatin1String(shown.shown));
        return;
    }
    // The bits are taken as a signed 32-bit number: "FFFFFFFE" shows as "=-2". A value of zero or
    // more gets a space where the sign would stand, so "0000000A" shows as "= 10".
    const auto value = static_cast<qint32>(bitsOf(answer));
    box_.positionText = p->ShortName + u'=' + (value >= 0 ? QStringLiteral(" ") : QString()) + QString::number(value);
}

void DriveStatusPoll::showStopFault(const QString& answer)
{
    if (answer != kNoStopFault) {
        // The last four digits are the key for the error text: "0000A300" looks up "A300".
        box_.stopFaultText = Util::getErrorText(app_, QStringView(answer).right(4));
        box_.stopFaultShown = true;
    } else {
        box_.stopFaultText.clear();
        box_.stopFaultShown = false;
    }
}

void DriveStatusPoll::setWindowTimers()
{
    // The use flag is tested before the accessor is called, so a window not in use is not asked
    // for.
    if (app_.gUseIoFlex && windows_.ioFlexWindow) {
        PolledWindowStatus& io = windows_.ioFlexWindow();
        setTimerInterval(io.pollTimer(), io.isVisible() ? kWindowPollMilliseconds : 0);
    }
    if (app_.gUseCapture && windows_.captureWindow) {
        CaptureWindowStatus& capture = windows_.captureWindow();
        if (capture.isVisible()) {
            setTimerInterval(capture.pollTimer(), kWindowPollMilliseconds);
        } else {
            // While the window is hidden its combo boxes are brought up to date from here at each
            // poll, and its own timer is stopped.
            capture.UpdateCaptureComboBoxes();
            setTimerInterval(capture.pollTimer(), 0);
        }
    }
}

} // namespace qoma::gui
