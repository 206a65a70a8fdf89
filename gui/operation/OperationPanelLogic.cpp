/*
 * Holds the state of the operation panel and drives it through load, tab switch, poll tick and
 * close. The constructor fills in the design tabs; the load then removes or disables those the
 * connected drive cannot serve and leaves the panel hidden on the empty frame until it is enabled.
 * After that, a tick refreshes the values, the status texts and the frame on view. The frames' own
 * classes work on the same state and drive objects, and a running count tells whether a handler is
 * still active.
 */
#include "operation/OperationPanelLogic.h"

#include "core/PollTick.h"
#include "core/AppState.h"
#include "core/GuiError.h"
#include "core/Guarded.h"
#include "core/NumberReading.h"
#include "core/PositionScaling.h"
#include "core/SettingsKeys.h"
#include "core/services/MotionSequenceServices.h"
#include "operation/StatusDisplay.h"
#include "params/ParaListe.h"
#include "params/parameter.h"

#include <QScopeGuard>
#include <QSettings>

#include <algorithm>

namespace qoma::gui {
namespace {

const QString kForm = QStringLiteral("frmOperation");
constexpr char kLeftKey[] = "Windows/frmOperation_Left";
constexpr char kTopKey[] = "Windows/frmOperation_Top";
const QString kOperating = QStringLiteral("Operating");
const QString kDriveModes = QStringLiteral("DCOM_DRIVEMODES");
// This number and the next must match the first two digits of the keys in kDesignTabs, by which
// the tabs are found.
constexpr int kAutoTuningMode = 9;
constexpr int kMotionSequenceMode = 10;

// The key is mode number, dash, frame number, two digits each. The design caption is shown until a
// load with a drive replaces it by the text with the number in caption.
struct DesignTab {
    const char* key;
    const char* designCaption;
    int caption;
};
// Modes 6, 7 and 8 share frame 6, so the frame number alone does not tell the mode.
constexpr DesignTab kDesignTabs[] = {
    {"01-01", "Punkt-zu-Punkt", 2043},   {"02-02", "Geschw.profil", 2044},   {"03-03", "Referenzierung", 2042},
    {"04-04", "Manuellfahrt", 2041},     {"05-05", "Elektr. Getriebe", 2118}, {"06-06", "Geschw.Regelung", 2163},
    {"07-06", "Stromregelung", 2164},    {"08-06", "Oszillator", 2165},       {"09-07", "Autotuning", 2323},
    {"10-08", "Satzbearbeitung", 2413},
};
// DCOM_DRIVEMODES bit and the mode number of its tab, in the order they are checked.
constexpr std::pair<int, int> kModeBits[] = {{0, 1}, {2, 2}, {5, 3}, {16, 4}, {17, 5}, {18, 7}, {19, 6}, {22, 8}};

int modeOf(const QString& key)
{
    return key.left(2).toInt();
}

int frameOf(const QString& key)
{
    return key.right(2).toInt();
}

// The load and the close request both come here, so the window position is read from the same
// store it was written to.
QSettings userSettings(const AppState& state)
{
    return QSettings(QString::fromLatin1(settings::kOrganisation), state.gAppName);
}

} // namespace

// The frame classes are given drive_ and state_, which therefore have to be declared before them
// in the class. The timer only gets its job here; nothing in the constructor starts it.
OperationPanelLogic::OperationPanelLogic(AppState& state, ParaListe& list, ObjectAccessServices& access,
                                         MotionSequenceServices& sequences, MotionSequenceControl& editor)
    : app_(state),
      list_(list),
      sequences_(sequences),
      drive_(state, list, access),
      motion_(drive_, state_),
      setPoints_(drive_, state_),
      autoTuning_(drive_, state_),
      sequence_(drive_, state_, editor),
      istwerteTimer_(0)
{
    // Going through handle makes a tick count as running, reports its failure under the timer's
    // name and tells the change afterwards.
    istwerteTimer_.setJob(
        pollTick(app_, [this] { handle(QStringLiteral("IstwerteTimer_Timer"), [this] { IstwerteTimer_Timer(); }); }));
    fillDesignTabs();
}

void OperationPanelLogic::fillDesignTabs()
{
    state_.tabs.clear();
    for (const DesignTab& tab : kDesignTabs)
        state_.tabs.append({QString::fromLatin1(tab.key), QString::fromLatin1(tab.designCaption), true, QString()});
    state_.caption = app_.str(2039);
}

void OperationPanelLogic::changed()
{
    if (onChange) onChange();
}

// A count and not a flag, because a handler that lets events run can be overtaken by another, such
// as a timer tick. It is lowered before the change is told, so after the outermost handler a
// listener finds running() false.
void OperationPanelLogic::handle(const QString& procedure, const std::function<void()>& fn)
{
    ++running_;
    guarded(app_, kForm, procedure, fn);
    --running_;
    changed();
}

QString OperationPanelLogic::displayText(const parameter& p) const
{
    return shownValue(&p);
}

void OperationPanelLogic::show()
{
    state_.visible = true;
    changed();
}

void OperationPanelLogic::hide()
{
    state_.visible = false;
    changed();
}

void OperationPanelLogic::Form_Load()
{
    // The load lets events run (the record window it loads reads the drive):
    // an unload meanwhile must not free the panel under it.
    ++running_;
    // The guard also covers the early return below. It lowers the count after the last changed(),
    // so a listener told by the load still finds running() true.
    const auto loadEnds = qScopeGuard([this] { --running_; });
    state_.loaded = true;
    if (app_.gConnectionKind == 0) {
        state_.visible = true; // the design state, shown as it is
        changed();
        return;
    }
    guarded(app_, kForm, QStringLiteral("Form_Load"), [this] {
        // Tabs and table are paired by position, so the captions have to be set before any tab is
        // removed.
        for (int i = 0; i < state_.tabs.size(); ++i) state_.tabs[i].caption = app_.str(kDesignTabs[i].caption);
        const QSettings settings = userSettings(app_);
        state_.left = settings.value(QString::fromLatin1(kLeftKey), 0).toInt();
        state_.top = settings.value(QString::fromLatin1(kTopKey), 0).toInt();
        state_.homingMethods.clear();
        // Both ends count: 22 texts, in the order that homingIndex refers to.
        for (int id = 3165; id <= 3186; ++id) state_.homingMethods << app_.str(id);
        state_.homingIndex = 0;
        // Labels for a drive without a speed limit object; the limit read further down replaces
        // them.
        state_.velocityMaxLabel = QStringLiteral("3000");
        state_.velocityMinLabel = QStringLiteral("-3000");

        // The gear frame writes both objects, so one missing is enough to drop its tab.
        if (!drive_.find(QStringLiteral("GEAR_DENOMINATOR")) || !drive_.find(QStringLiteral("GEAR_NUMERATOR")))
            removeTab(5);
        if (const parameter* position = drive_.find(QStringLiteral("MONC_PACTUSR"))) state_.moveUnit = position->einheit;
        state_.relMoveText = Util::getPositionScaling(app_);

        state_.rows = {};
        erzeugeIstwertListe();
        // With nine names the first six get a row; with four the last two rows keep their default
        // state.
        for (int i = 0; i < std::min<int>(istwertParams_.size(), kRows); ++i) {
            ActualValueRow& row = state_.rows[static_cast<std::size_t>(i)];
            parameter* p = list_.getParameterByName(istwertParams_[i]);
            if (!p) continue;
            row.name = p->ShortName;
            row.unit = p->einheit;
            // A row is shown only if its parameter could be read now. The tick renews the value
            // but not this flag, so a row hidden here stays hidden until the next load.
            row.visible = p->receiveFromDevice();
            if (row.visible) row.value = displayText(*p);
        }

        state_.setPointSources = {app_.str(3188), app_.str(3189)};
        state_.setPointCaption = app_.str(3190);
        // The results are not used here; the calls are made for the reads themselves.
        for (const char* name :
             {"CTRL1_NMAX", "CTRL1_IMAX", "CURCTR_CURRTARGET", "SPDCTR_SPEEDTARGET", "OSCILA_SPEEDTARGET"})
            drive_.read(QString::fromLatin1(name));
        if (const parameter* limit = drive_.read(QStringLiteral("MOTION_SPEEDLIMPROF"))) {
            state_.velocityMaxLabel = displayText(*limit);
            // Negates the number as displayed, not the device value, so both labels have the same
            // scale: "3000" gives -3000.
            state_.velocityMinLabel = commandNumberText(-Util::readNumber(state_.velocityMaxLabel));
            state_.velocityUnit = limit->einheit;
            state_.velocity.maximum = static_cast<int>(Util::roundHalfEven(limit->wertGeraet));
            // The slider range is symmetrical: a device value of 2500.4 gives -2500 to 2500. A
            // limit of 0 leaves the minimum as it was.
            if (state_.velocity.maximum != 0) state_.velocity.minimum = -state_.velocity.maximum;
            state_.speedUnit = limit->einheit;
        }
        setPoints_.cbVorgabe_Click(SetPointModes::kSourceValue);
        state_.analogueWarning = app_.str(3610);

        // Three outcomes: without the tuning object the tab goes, with the object but other
        // parameters missing it stays disabled and gives the reason, otherwise the frame is
        // initialised.
        if (drive_.find(QStringLiteral("ATUNE_AUTOTUNE"))) {
            const QStringList missing = autoTuning_.missingParameters();
            if (missing.isEmpty()) {
                autoTuning_.initialise();
            } else {
                for (OperationTab& tab : state_.tabs) {
                    // Searched by mode because positions shift: once the gear tab is gone, auto
                    // tuning is at position 7 instead of 8.
                    if (modeOf(tab.key) != kAutoTuningMode) continue;
                    tab.enabled = false;
                    tab.reason = QStringLiteral("Auto tuning needs parameters this drive does not have: ") +
                                 missing.join(QStringLiteral(", "));
                }
            }
        } else {
            removeTab(kAutoTuningMode);
        }

        // Kept for the tick too, which leaves out the acknowledge refresh when the drive has no
        // motion sequences.
        noMotionSequence_ = !sequences_.IsSatzverarbeitung();
        if (noMotionSequence_) {
            removeTab(kMotionSequenceMode);
        } else {
            drive_.read(QStringLiteral("DATSET_ACTNUM"));
            drive_.read(QStringLiteral("DATSET_NEXTNUM"));
            sequence_.resetRecordBox();
        }

        if (const parameter* modes = drive_.read(kDriveModes)) {
            // Modes 9 and 10 are not in this table; the checks above have already decided them.
            for (const auto& [bit, mode] : kModeBits) entferneTab(bit, mode, modes);
        } else {
            // Without the list of offered modes no mode can be trusted to exist.
            for (const auto& [bit, mode] : kModeBits) removeTab(mode);
            state_.noTabsReason = QStringLiteral("The drive does not say which operating modes it offers "
                                                 "(%1 is not in its parameter list): no operating-mode tabs.")
                                      .arg(kDriveModes);
        }
        // Does not overwrite the more exact reason given when the mode list itself is missing.
        if (state_.tabs.isEmpty() && state_.noTabsReason.isEmpty())
            state_.noTabsReason = QStringLiteral("The drive offers none of the operating modes of this window.");
        // Counts in the remaining tabs, so it is set after the last removal.
        state_.selectedTab = 0;

        // Without the check, as the strip may already be off and the call would then return before
        // showing the empty frame.
        DialogeEnable(false, false);
        bHideAfterLoad = true;
        state_.visible = false;
    });
    changed();
}

// Keeps names instead of pointers. List order decides which parameters get a row, as only the
// first kRows are shown.
void OperationPanelLogic::erzeugeIstwertListe()
{
    istwertParams_.clear();
    for (const auto& group : list_.paraAlleGrpListe)
        for (const auto& p : group->ParaListe)
            if (p->operateMonitor == kOperating) istwertParams_ << p->ObjID;
}

// A mode whose tab is already gone is no error: the gear tab may be dropped for its missing
// objects and again for its mode bit.
void OperationPanelLogic::removeTab(int modeNumber)
{
    for (int i = 0; i < state_.tabs.size(); ++i) {
        if (modeOf(state_.tabs[i].key) == modeNumber) {
            state_.tabs.removeAt(i);
            return;
        }
    }
}

void OperationPanelLogic::entferneTab(int bit, int modeNumber, const parameter* driveModes)
{
    // The step through a signed 64-bit number keeps the bit pattern of a negative value: -1
    // becomes 32 set bits. A value of 5 has bits 0 and 2 set, so modes 1 and 2 stay and mode 3, on
    // bit 5, is removed.
    const auto bits = static_cast<quint32>(static_cast<qint64>(Util::roundHalfEven(driveModes->wertGeraet)));
    if (!((bits >> bit) & 1u)) removeTab(modeNumber);
}

void OperationPanelLogic::showFrame(int frame)
{
    state_.visibleFrame = frame;
}

void OperationPanelLogic::OpmTabStrip_Click(int position)
{
    // Also reached with no tabs left, when selectedTab 0 points at nothing. Mode and frame number
    // then keep their old values and no mode is entered.
    if (position < 0 || position >= state_.tabs.size()) {
        showFrame(opframe::kEmpty);
        return;
    }
    state_.selectedTab = position;
    const OperationTab& tab = state_.tabs[position];
    // The key "07-06" gives mode 7 and frame 6, shown as visibleFrame 5, since frames count from 1
    // in the key and from 0 in the state.
    state_.modeNumber = modeOf(tab.key);
    state_.frameNumber = frameOf(tab.key);
    // A disabled tab shows the empty frame with its reason.
    showFrame(tab.enabled && state_.frameNumber >= 1 && state_.frameNumber <= 8 ? state_.frameNumber - 1
                                                                                  : opframe::kEmpty);
    // Runs for a disabled tab as well, after the mode number it belongs to has been set.
    setPoints_.enterMode();
}

// The unload goes ahead only if the program asks for it and the motor is at rest or no drive is
// connected.
bool OperationPanelLogic::Form_QueryUnload(bool userClose, bool minimised, int left, int top)
{
    // The position is stored even if the close is cancelled below; that of a minimised window is
    // not, so the last normal one is kept.
    if (!minimised) {
        state_.left = left;
        state_.top = top;
        QSettings settings = userSettings(app_);
        settings.setValue(QString::fromLatin1(kLeftKey), QString::number(left));
        settings.setValue(QString::fromLatin1(kTopKey), QString::number(top));
    }
    const quint32 word = statusWordBits(statusWordString ? statusWordString() : QString());
    if (app_.gConnectionKind != 0 && !statusBit(word, statusbit::kAtRest)) return true; // the motor runs
    // The user's close only hides the panel, which stays loaded and can be shown again.
    if (userClose) {
        hide();
        return true;
    }
    return false;
}

void OperationPanelLogic::DialogeEnable(bool setFlag, bool check)
{
    // Enabled: the mode frames are offered (a disabled tab may still show the empty frame).
    if (check && state_.tabStripVisible == setFlag) return;
    state_.tabStripVisible = setFlag;
    if (setFlag) {
        state_.haltSetEnabled = state_.haltClearEnabled = state_.continueEnabled = true;
        // Selecting the current tab again brings back the frame that the empty one had replaced.
        // The three halt buttons are all on until the next tick sets them by the halt bit.
        OpmTabStrip_Click(state_.selectedTab);
    } else {
        showFrame(opframe::kEmpty);
        state_.haltSetEnabled = state_.haltClearEnabled = state_.continueEnabled = false;
    }
    changed();
}

void OperationPanelLogic::DialogeEnableAlt(bool setFlag, bool check)
{
    if (check && state_.controlsEnabled == setFlag) return;
    state_.controlsEnabled = setFlag;
    changed();
}

// Most boxes only store their text, which is checked when a command uses it. The record box runs a
// handler at once, and that handler tells the change.
void OperationPanelLogic::textChanged(TextBox box, const QString& text)
{
    switch (box) {
    case TextBox::Speed: state_.speedText = text; break;
    case TextBox::RelMove: state_.relMoveText = text; break;
    case TextBox::AbsMove: state_.absMoveText = text; break;
    case TextBox::SetPosition: state_.setPositionText = text; break;
    case TextBox::Numerator: state_.numeratorText = text; break;
    case TextBox::Denominator: state_.denominatorText = text; break;
    case TextBox::Velocity: state_.velocityText = text; break;
    case TextBox::SetPoint: state_.setPointText = text; break;
    case TextBox::Tolerance: state_.toleranceText = text; break;
    case TextBox::ReferenceSpeed: state_.referenceSpeedText = text; break;
    case TextBox::TravelRange: state_.travelRangeText = text; break;
    case TextBox::Record:
        handle(QStringLiteral("txtPosition_Change"), [this, text] { sequence_.txtPosition_Change(text); });
        return;
    }
}

void OperationPanelLogic::IstwerteTimer_Timer()
{
    // A read may find the link lost, which closes the connection: the rest
    // of the tick reads nothing over the closed link.
    const auto linkOpen = [this] { return state_.visible && app_.gConnectionKind != 0; };
    // A hidden panel reads nothing from the drive either.
    if (!linkOpen()) return;
    drive_.read(QStringLiteral("STD_UZ"));
    if (!linkOpen()) return;
    drive_.read(QStringLiteral("STD_TLE"));
    for (int i = 0; i < std::min<int>(istwertParams_.size(), kRows); ++i) {
        if (!linkOpen()) return;
        if (parameter* p = list_.getParameterByName(istwertParams_[i])) {
            // The result is not looked at: the row shows whatever value the parameter holds after
            // the attempt.
            p->receiveFromDevice();
            state_.rows[static_cast<std::size_t>(i)].value = displayText(*p);
        }
    }
    if (!linkOpen()) return;
    // Taken from the status poll, not read here, so the texts below are as old as that poll's last
    // word.
    const quint32 word = statusWordBits(statusWordString ? statusWordString() : QString());
    state_.modeName = operatingModeName(app_, statusModeNumber(word));
    state_.warningText = app_.str(statusBit(word, statusbit::kWarning) ? 3590 : 2278);
    state_.referenceText = app_.str(statusBit(word, statusbit::kReferenceValid) ? 2279 : 3591);
    state_.caption = statusBit(word, statusbit::kAtRest) ? app_.str(2039) : app_.str(2039) + app_.str(3594);
    if (state_.tabStripVisible) {
        const bool halt = statusBit(word, statusbit::kHalt);
        // Setting the halt is offered only while it is off, clearing and continuing only while it
        // is on.
        state_.haltSetEnabled = !halt;
        state_.haltClearEnabled = state_.continueEnabled = halt;
        if (!noMotionSequence_) sequence_.refreshAcknowledge();
    }
    // These two frames do work in the tick only while they are on view.
    if (state_.visibleFrame == opframe::kAutoTuning) autoTuning_.statusStep();
    if (state_.visibleFrame == opframe::kMotionSequence) sequence_.refreshFrame();
}

} // namespace qoma::gui
