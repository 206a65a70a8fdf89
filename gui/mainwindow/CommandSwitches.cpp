/*
 * Turns clicks on the status box's switches into writes to the drive and leaves the displayed
 * outcome to the status poll. Taking access claims it first and asks afterwards, withdrawing the
 * claim on a refusal; giving it back asks first and releases the claim last. Both wait in a loop
 * that lets events run, so further clicks can arrive inside a handler, and a lock for each of the
 * two option switches turns those away. Until setDrive has supplied a link, every write fails.
 */
#include "mainwindow/CommandSwitches.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/StringIds.h"
#include "core/Wait.h"
#include "core/services/MessageService.h"
#include "core/services/ObjectAccessServices.h"
#include "core/services/SafetyConfirmation.h"
#include "link/OwnLink.h"
#include "mainwindow/DriveStatusPoll.h"
#include "mainwindow/StatusBoxStrings.h"
#include "params/ParaListe.h"

#include <QElapsedTimer>

namespace qoma::gui {
namespace {

constexpr char kAccessExclusive[] = "MAND_ACCESSEXCL";
constexpr char kControlWordName[] = "STD_CTRLWORD";
constexpr char kModeStatusWord[] = "DCOM_STATUSWORD";
constexpr char kStatusWordName[] = "STD_STATUSWORD";
constexpr qint16 kControlWordIndex = 28;
constexpr qint16 kControlWordSub = 1;
// Bit 14 is 0x4000: a status of 0x4237 counts as at rest, 0x0237 does not.
constexpr quint32 kAtRestBit = 1u << 14;

// Control word commands.
constexpr int kDisable = 1;
// Each command is one bit written alone, so switching on takes two writes, 2 and then 64, not one
// write of 66.
constexpr int kSwitchOn = 2;
constexpr int kQuickStop = 4;
constexpr int kFaultReset = 8;
constexpr int kSetHalt = 32;
constexpr int kEnableOperation = 64;

const QString kForm = QStringLiteral("frmMain");

} // namespace

CommandSwitches::CommandSwitches(AppState& state, DriveStatusPoll& poll) : app_(state), poll_(poll) {}

void CommandSwitches::setDrive(ParaListe* list, ObjectAccessServices* access)
{
    list_ = list;
    access_ = access;
}

// Looks the name up anew on each call, so a list replaced through setDrive takes effect at once. A
// missing list or entry gives nullopt, which write() turns into a failed write, so callers may
// pass the result on unchecked.
std::optional<std::pair<qint16, qint16>> CommandSwitches::address(const char* name) const
{
    qint16 index = 0, subindex = 0;
    if (!list_ || !list_->getIndexSubindex(QLatin1String(name), index, subindex)) return std::nullopt;
    return std::pair{index, subindex};
}

// An empty answer from the link counts as failure. The value goes out as decimal text,
// kEnableOperation as "64".
bool CommandSwitches::write(const std::optional<std::pair<qint16, qint16>>& object, int value)
{
    if (!object || !access_) return false;
    return !access_->writeObject(object->first, object->second, QString::number(value)).isEmpty();
}

// Uses the fixed address 28.1, so the power switch, Stop and Reset need no entry in the parameter
// list.
bool CommandSwitches::writeControlWord(int value)
{
    return write(std::pair{kControlWordIndex, kControlWordSub}, value);
}

void CommandSwitches::ActiveOption_Click(int index)
{
    // Set before the lock is tested, so even a click turned away leaves it true; an answer other
    // than OK to the release question clears it.
    app_.gReleaseConfirmed = true;
    if (activeLock_) return;
    activeLock_ = true;
    const bool ran = guarded(app_, kForm, QStringLiteral("ActiveOption_Click"), [&] {
        if (index == 1) {
            // The flag is the poll's last reading. If access is already as asked, the lambda ends
            // without a write or a poll.
            if (poll_.bExclusiveAccess) return;
            takeAccess();
        } else {
            if (!poll_.bExclusiveAccess) return;
            giveBackAccess();
        }
        // Also reached after a declined confirmation or a failed write, so the switch falls back
        // to what the drive reports.
        poll_.StatusAktualisieren();
    });
    (void)ran; // a failure was shown; the lock goes either way
    activeLock_ = false;
}

void CommandSwitches::takeAccess()
{
    const auto exclusive = address(kAccessExclusive);
    if (!write(exclusive, 1)) return;
    const bool confirmed = app_.gDeveloperMode || (confirmation_ && confirmation_->confirmSafety());
    if (!confirmed) {
        // The claim was written before the question; without this 0 the drive would stay claimed
        // although the user declined.
        write(exclusive, 0);
        return;
    }
    const auto control = address(kControlWordName);
    if (!control) return;
    write(control, kSetHalt);
    // Nothing else would end this wait: a drive that never reports the
    // motor at rest, or a link lost under it (the reads then answer from the
    // parameter list), would hold the program in it until it is killed (a
    // hang only a kill ends). It ends at the link's loss or after its bound.
    if (const auto status = address(kModeStatusWord)) waitForAtRest(*status, true);
}

void CommandSwitches::giveBackAccess()
{
    if (!app_.gDeveloperMode) {
        // Without a message service the answer counts as Cancel: access is kept, just as when the
        // user declines.
        const int answer = app_.messages ? app_.messages->show(MessageIcon::None, app_.str(str::kWarningLine),
                                                               app_.str(str::kReleaseQuestion), MessageButtons::OkCancel)
                                         : answer::kCancel;
        if (answer != answer::kOk) {
            app_.gReleaseConfirmed = false;
            return;
        }
    }
    // Power goes off while the claim is still held. The power switch has its own lock, so this
    // nested call is not turned away by activeLock_.
    if (poll_.bDeviceEnabled) EnableOption_Click(0);
    const auto control = address(kControlWordName);
    if (!control) return;
    write(control, kQuickStop);
    write(control, kEnableOperation);
    const auto status = address(kStatusWordName);
    if (!status) return;
    // Ends when the drive reports the motor at rest or the link is gone (a
    // disconnect, also one the user asks for meanwhile).
    waitForAtRest(*status, false);
    write(address(kAccessExclusive), 0);
}

void CommandSwitches::waitForAtRest(const std::pair<qint16, qint16>& object, bool bounded)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (true) {
        Util::letEventsRun();
        if (app_.gConnectionKind == connectionkind::kOffline) return;
        // A failed read is not taken for a motor at rest; the loop simply reads again.
        const auto bits = access_ ? access_->readValue(object.first, object.second) : std::nullopt;
        if (bits && (*bits & kAtRestBit)) return;
        // Tested after the read, so even a bound of 0 gives the drive one chance to answer.
        if (bounded && elapsed.elapsed() >= handshakeTimeoutMilliseconds) return;
    }
}

void CommandSwitches::EnableOption_Click(int index)
{
    if (enableLock_) return;
    enableLock_ = true;
    guarded(app_, kForm, QStringLiteral("EnableOption_Click"), [&] {
        if (index != 0) {
            // The enable command follows only if the link answered the switch-on; otherwise
            // EnableActive and the listener are left alone.
            if (writeControlWord(kSwitchOn)) {
                writeControlWord(kEnableOperation);
                EnableActive = true;
                if (powerStageSwitched) powerStageSwitched(true);
            }
        } else {
            writeControlWord(kDisable);
            EnableActive = false;
            if (powerStageSwitched) powerStageSwitched(false);
        }
        poll_.StatusAktualisieren();
        if (aktualisiereMenu) aktualisiereMenu();
    });
    enableLock_ = false;
}

// Takes no lock and asks for no access, so Stop can be sent while another handler is still waiting
// for the motor.
void CommandSwitches::StopButton_Click()
{
    writeControlWord(kQuickStop);
    poll_.StatusAktualisieren();
}

// Whether the reset worked is left to the poll, which goes on showing the fault as long as the
// drive reports it.
void CommandSwitches::FaultResetButton_Click()
{
    writeControlWord(kFaultReset);
    poll_.StatusAktualisieren();
}

} // namespace qoma::gui
