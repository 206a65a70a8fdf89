/*
 * Keeps the state that the capture window shows and fills it from the drive's capture parameters.
 * Form_Load finds the units, builds a row for each and does a first refresh; after that the timer
 * tick refreshes status, counters and positions, and the selection lists when focus has been
 * elsewhere. A choice by the user is sent and the lists are read back. A read from the drive can
 * end in Form_Unload, which empties the rows, so the loops check the row count again after a read
 * and fetch the row anew.
 */
#include "io/CaptureLogic.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "params/ParaListe.h"
#include "params/parameter.h"

#include <algorithm>
#include <cmath>

namespace qoma::gui {
namespace {

// Besides naming the window to guarded, this is compared with activeFormName, so both must use the
// same spelling.
const QString kForm = QStringLiteral("frmCapture");
// The window keeps its design texts, German as designed: none comes from the string table.
const QString kCaption = QStringLiteral("Schnelle Positionserfassung");
const QString kStatusCaption = QStringLiteral("Status");
const QString kUnitCaption = QStringLiteral("Einheit - CAP"); // the unit's number follows

QString plainNumber(const parameter* p)
{
    // Rounded to a whole number, halves away from zero: 2.5 shows as 3. A unit without this
    // parameter shows an empty text.
    return p ? QString::number(static_cast<qint64>(std::llround(p->wertGeraet))) : QString();
}

QString textOf(const parameter* p)
{
    return p ? p->bezeichnung : QString();
}

// The entry a device value selects, or -1 when it names none. A value the
// list has no entry for (a value list whose values do not start at 0) is no
// error box: the refresh runs on every tick while another window is the
// active one, also while the box waits for its OK, so each tick would open
// one more box over the last, without end (a hang only a kill ends).
int entryOf(const parameter* p, const QStringList& entries)
{
    if (!p) return -1;
    const auto position = std::llround(p->wertGeraet);
    // With three entries, 0 to 2 select one and 3 or -1 give -1. The range is tested on the wide
    // number, before it is narrowed to int.
    return position >= 0 && position < entries.size() ? static_cast<int>(position) : -1;
}

} // namespace

CaptureLogic::CaptureLogic(AppState& app, ParaListe& list, PollTimer& timer) : app_(app), list_(list), timer_(timer)
{
    captions();
}

void CaptureLogic::captions()
{
    state_.caption = kCaption;
    state_.statusCaption = kStatusCaption;
}

void CaptureLogic::changed()
{
    if (onChange) onChange();
}

bool CaptureLogic::Form_Load()
{
    bool found = false;
    guarded(app_, kForm, QStringLiteral("Form_Load"), [this, &found] {
        // Rows of an earlier load must go first, because loadCaptureUC appends. The reset clears
        // the captions too, so they are set again.
        state_ = State{};
        captions();
        inactive_ = false;
        // Without capture units the window stays unloaded, and gUseCapture tells the rest of the
        // program so.
        if (!units_.erzeugeCaptParamListe(list_)) {
            app_.gUseCapture = false;
            return;
        }
        found = true;
        state_.statusText = textOf(units_.gCaptStatusParam);
        state_.statusValue = units_.gCaptStatusParam ? units_.gCaptStatusParam->getValueAsString() : QString();
        int bottom = kStatusTop + kStatusHeight;
        // Units count from 1 and gCaptParamListe is indexed by that same number, while the rows
        // start at 0; row(n) does the shift.
        for (int n = 1; n <= units_.gCaptCount; ++n) {
            loadCaptureUC(n);
            // The lower edge of row n. For two units it is 1655 * 2 + 1095 + 360 = 4765, which is
            // row 2's top of 3310 plus its height of 1455.
            bottom = (kRowHeight + kRowGap) * n + kStatusHeight + kStatusTop;
        }
        state_.innerHeight = kStatusTop + bottom;
        state_.loaded = true;
        app_.gUseCapture = true;
        // The rows must exist by now, as both refreshes go no further than the row count.
        // UpdateCapture leaves the lists alone while inactive_ is false, hence the second call.
        UpdateCapture();
        UpdateCaptureComboBoxes();
    });
    changed();
    return found;
}

void CaptureLogic::loadCaptureUC(int n)
{
    // Any of a unit's parameters may be null; its text then stays empty, its list has no entries,
    // and the measuring unit keeps the default "usr". Must be called for n = 1, 2, 3 in turn,
    // since row n is found by its place.
    const CaptParam& unit = units_.gCaptParamListe.at(static_cast<std::size_t>(n));
    Row r;
    r.caption = kUnitCaption + QString::number(n);
    r.top = kStatusTop + kStatusHeight + (n - 1) * kRowHeight + n * kRowGap;
    r.configText = textOf(unit.mCaptConfig);
    r.switchText = textOf(unit.mCaptActive);
    r.positionText = textOf(unit.mCaptPosition);
    r.positionValue = unit.mCaptPosition ? unit.mCaptPosition->getValueAsString() : QString();
    if (unit.mCaptPosition) r.unit = unit.mCaptPosition->einheit;
    if (unit.mCaptConfig) r.configEntries = unit.mCaptConfig->darstCollDisplay;
    if (unit.mCaptActive) r.switchEntries = unit.mCaptActive->darstCollDisplay;
    r.counterText = textOf(unit.mCaptCounter);
    r.counterValue = unit.mCaptCounter ? unit.mCaptCounter->getValueAsString() : QString();
    state_.rows.push_back(r);
}

void CaptureLogic::show()
{
    // Loads on first use. After hide the rows are still there, so showing again does not search
    // for the units anew.
    if (!state_.loaded && !Form_Load()) return;
    state_.visible = true;
    changed();
}

void CaptureLogic::hide()
{
    state_.visible = false;
    changed();
}

void CaptureLogic::Form_Unload()
{
    // May run in the middle of a refresh, when a read loses the link. units_ is left as it is, so
    // the refresh can still look at its unit on the way out; the rows are gone, and a Row
    // reference held across a read would dangle.
    state_ = State{};
    captions();
    timer_.setInterval(0);
    timer_.stop();
    app_.gUseCapture = false;
    changed();
}

void CaptureLogic::UpdateCapture()
{
    guarded(app_, kForm, QStringLiteral("UpdateCapture"), [this] {
        if (parameter* status = units_.gCaptStatusParam) {
            status->receiveFromDevice();
            state_.statusValue = plainNumber(status);
        }
        // While another window is active the lists follow the drive on each tick; once this one is
        // active they are left alone, so a choice being made is not disturbed.
        if (inactive_) UpdateCaptureComboBoxes();
        // A lost link in a read unloads the window: its rows are gone, and
        // are not written (a crash).
        const auto unloaded = [this](int n) { return n > static_cast<int>(state_.rows.size()); };
        // Taken after the reads above, which may have unloaded the window; the count is then 0 and
        // the loop does not run.
        const int count = std::min<int>(units_.gCaptCount, static_cast<int>(state_.rows.size()));
        for (int n = 1; n <= count; ++n) {
            const CaptParam& unit = units_.gCaptParamListe.at(static_cast<std::size_t>(n));
            if (unit.mCaptCounter) {
                unit.mCaptCounter->receiveFromDevice();
                // Leaves the lambda, not the method, so changed still runs and the view learns
                // that the rows are gone.
                if (unloaded(n)) return;
                row(n).counterValue = plainNumber(unit.mCaptCounter);
            }
            if (unit.mCaptPosition) {
                unit.mCaptPosition->receiveFromDevice();
                if (unloaded(n)) return;
                row(n).positionValue = plainNumber(unit.mCaptPosition);
            }
        }
    });
    changed();
}

void CaptureLogic::UpdateCaptureComboBoxes()
{
    guarded(app_, kForm, QStringLiteral("UpdateCaptureComboBoxes"), [this] {
        // A new number for each refresh tells the view to set the selection again even when the
        // index is the same. It is not reset on unload, so a reloaded window does not repeat the
        // numbers of the last one.
        const unsigned refresh = ++selectionRefreshes_;
        const auto unloaded = [this](int n) { return n > static_cast<int>(state_.rows.size()); };
        const int count = std::min<int>(units_.gCaptCount, static_cast<int>(state_.rows.size()));
        for (int n = 1; n <= count; ++n) {
            const CaptParam& unit = units_.gCaptParamListe.at(static_cast<std::size_t>(n));
            if (unit.mCaptActive) unit.mCaptActive->receiveFromDevice();
            // A lost link in a read unloads the window: its rows are gone.
            if (unloaded(n)) return;
            // A missing parameter gives -1, so the list shows no entry.
            row(n).switchIndex = entryOf(unit.mCaptActive, row(n).switchEntries);
            row(n).switchSelected = refresh;
            if (unit.mCaptConfig) unit.mCaptConfig->receiveFromDevice();
            if (unloaded(n)) return;
            row(n).configIndex = entryOf(unit.mCaptConfig, row(n).configEntries);
            row(n).configSelected = refresh;
        }
    });
    changed();
}

void CaptureLogic::TimerCapture_Timer()
{
    if (!state_.loaded) return;
    guarded(app_, kForm, QStringLiteral("TimerCapture_Timer"), [this] {
        const QString active = activeFormName ? activeFormName() : QString();
        // An empty name, or no activeFormName set, skips the tick without reading the drive.
        if (active.isEmpty()) return;
        if (active != kForm) inactive_ = true;
        // The first tick after the window becomes active again refreshes the lists one last time.
        // The flag is cleared before UpdateCapture, which would otherwise read them a second time.
        if (inactive_ && active == kForm) {
            UpdateCaptureComboBoxes();
            inactive_ = false;
        }
        UpdateCapture();
    });
}

void CaptureLogic::choose(int unit, int position, bool config, const QString& procedure)
{
    guarded(app_, kForm, procedure, [&] {
        // The unit number comes from the view and is checked against the count before it is used
        // as an index.
        if (unit < 1 || unit > units_.gCaptCount) return;
        const CaptParam& u = units_.gCaptParamListe.at(static_cast<std::size_t>(unit));
        parameter* p = config ? u.mCaptConfig : u.mCaptActive;
        if (!p) return;
        // The entry's position from 0 is itself the value sent, matching entryOf, which reads a
        // device value as a position.
        p->wertUser = position;
        p->sendToDevice();
        // Reads the lists back after the write, so they show what the drive now holds, even if it
        // did not take the choice.
        UpdateCaptureComboBoxes();
    });
}

void CaptureLogic::ucCaptureArray_UCComboCapConfReturn(int unit, int position)
{
    choose(unit, position, true, QStringLiteral("ucCaptureArray_UCComboCapConfReturn"));
}

void CaptureLogic::ucCaptureArray_UCComboCapStrReturn(int unit, int position)
{
    choose(unit, position, false, QStringLiteral("ucCaptureArray_UCComboCapStrReturn"));
}

} // namespace qoma::gui
