/*
 * Runs the auto-tuning frame on two sets of values: atGeraet_, as read from the drive, and
 * atDialog_, as set in the panel. initialise reads the drive, copies the first set into the second
 * and fills the shown state. The entry, list and gain handlers then change atDialog_, and Run
 * writes it to the drive. From then on statusStep, called at each poll, follows the running bit,
 * and at the end of a run it reads the controller parameters back and allows Run again.
 */
#include "operation/AutoTuningLogic.h"

#include "core/AppState.h"
#include "core/NumberReading.h"
#include "operation/PanelDrive.h"
#include "params/ParaListe.h"
#include "params/parameter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace qoma::gui {
namespace {

// entryField hands out references to some of these names, so they must be lasting objects and not
// temporaries.
const QString kAutotune = QStringLiteral("ATUNE_AUTOTUNE");
const QString kRotsense = QStringLiteral("ATUNE_ROTSENSE");
const QString kSpeedtol = QStringLiteral("ATUNE_SPEEDTOL");
const QString kRotspeed = QStringLiteral("ATUNE_ROTSPEED");
const QString kPosrange = QStringLiteral("ATUNE_POSRANGE");
const QString kOptimize = QStringLiteral("ATUNE_OPTIMIZE");
const QString kProgress = QStringLiteral("ATUNE_PROGRESS");
const QString kAutostat = QStringLiteral("ATUNE_AUTOSTAT");
const QString kCoupling = QStringLiteral("ATUNE_COUPLING");
const QString kSpeedGain = QStringLiteral("CTRL1_KPN");

QString percentText(double value)
{
    return QStringLiteral(" ") + commandNumberText(value) + QStringLiteral("%");
}

} // namespace

// An empty result means that nothing is missing. CTRL1_KPN is on the list because
// readControllerGroup finds the controller group through it.
QStringList AutoTuningLogic::missingParameters() const
{
    QStringList missing;
    for (const QString& name :
         {kAutotune, kRotsense, kSpeedtol, kRotspeed, kPosrange, kOptimize, kProgress, kAutostat, kCoupling, kSpeedGain})
        if (!drive_.find(name)) missing << name;
    return missing;
}

QString AutoTuningLogic::displayText(const parameter* p) const
{
    return shownValue(p);
}

void AutoTuningLogic::initialise()
{
    drive_.read(kAutotune);
    const std::pair<const QString*, double AutoTuneWerte::*> pairs[] = {
        {&kRotsense, &AutoTuneWerte::valATdir},   {&kSpeedtol, &AutoTuneWerte::valATnTol},
        {&kRotspeed, &AutoTuneWerte::valATnRef},  {&kPosrange, &AutoTuneWerte::valATdism},
        {&kOptimize, &AutoTuneWerte::valATgain},  {&kProgress, &AutoTuneWerte::valATstate},
        {&kAutostat, &AutoTuneWerte::valATstatus}, {&kCoupling, &AutoTuneWerte::valATmech}};
    for (const auto& [name, field] : pairs) {
        // A parameter that can't be read leaves its field as it was.
        if (parameter* p = drive_.read(*name)) {
            atGeraet_.*field = p->wertGeraet;
            p->wertUser = p->wertGeraet;
        }
    }
    const AppState& app = drive_.app();
    // The lists must be filled before AtGeraetToAtDialog below, which checks the drive's values
    // against their lengths.
    state_.directions.clear();
    for (int id = 3558; id <= 3563; ++id) state_.directions << app.str(id);
    state_.mechanics.clear();
    for (int id = 3564; id <= 3568; ++id) state_.mechanics << app.str(id);
    if (const parameter* p = drive_.find(kSpeedtol)) state_.toleranceUnit = p->einheit;
    if (const parameter* p = drive_.find(kRotspeed)) state_.referenceSpeedUnit = p->einheit;
    if (const parameter* p = drive_.find(kPosrange)) state_.travelRangeUnit = p->einheit;
    AtGeraetToAtDialog();
    // The drive's gain counts as already sent, so setting the same gain again writes nothing.
    gainSent_ = atDialog_.valATgain;
}

void AutoTuningLogic::AtGeraetToAtDialog()
{
    // Values without a list entry select none.
    const auto listIndex = [](double value, qsizetype count) {
        // The drive's values count from 1. With the six directions, 3 gives index 2, 0 gives -1,
        // and 7 gives 6, which is past the end and so becomes -1.
        const int index = static_cast<int>(value) - 1;
        return index >= 0 && index < count ? index : -1;
    };
    state_.directionIndex = listIndex(atGeraet_.valATdir, state_.directions.size());
    state_.toleranceText = displayText(drive_.find(kSpeedtol));
    state_.referenceSpeedText = displayText(drive_.find(kRotspeed));
    state_.travelRangeText = displayText(drive_.find(kPosrange));
    gainShown_ = atGeraet_.valATgain;
    state_.gainText = displayText(drive_.find(kOptimize)) + QStringLiteral("%");
    state_.progressText = commandNumberText(atGeraet_.valATstate) + QStringLiteral("%");
    state_.mechanicsIndex = listIndex(atGeraet_.valATmech, state_.mechanics.size());
    // The copy below overwrites every field, so the panel's own status and exec values are saved
    // here and put back after it.
    const double status = atDialog_.valATstatus;
    const double exec = atDialog_.valATexec;
    atDialog_ = atGeraet_;
    atDialog_.valATstatus = status;
    atDialog_.valATexec = exec;
}

// The result refers to the live box text and the live atDialog_ value: assigning through it
// changes the state itself. TravelRange leaves the switch for the last return, so every path
// returns an entry.
AutoTuningLogic::EntryField AutoTuningLogic::entryField(Entry entry)
{
    switch (entry) {
        case Entry::Tolerance:
            return {kSpeedtol, state_.toleranceText, atDialog_.valATnTol};
        case Entry::ReferenceSpeed:
            return {kRotspeed, state_.referenceSpeedText, atDialog_.valATnRef};
        case Entry::TravelRange:
            break;
    }
    return {kPosrange, state_.travelRangeText, atDialog_.valATdism};
}

// Without the parameter in the list the box shows 0 and the value in atDialog_ stays. An accepted
// text is replaced by the parameter's own way of showing the value.
void AutoTuningLogic::entryLeft(Entry entry)
{
    const EntryField e = entryField(entry);
    parameter* p = drive_.find(e.name);
    if (!p) {
        e.text = QStringLiteral("0");
        return;
    }
    // A refused text (one the reading would take for another number, or one
    // its type cannot hold) stays in the box, named in the message; the value
    // that stands is kept, and Run refuses the text again until it is mended.
    const auto value = drive_.takeText(*p, e.text);
    if (!value) return;
    e.field = *value;
    e.text = shownValue(p);
}

void AutoTuningLogic::cbATDir_Click(int index)
{
    state_.directionIndex = index;
    // The reverse of listIndex: entry 0 is stored as 1, and no selection, -1, as 0. The mechanics
    // list works the same way.
    atDialog_.valATdir = index + 1;
}

void AutoTuningLogic::cbATmechanics_Click(int index)
{
    state_.mechanicsIndex = index;
    atDialog_.valATmech = index + 1;
}

void AutoTuningLogic::cbATmechanics_Change()
{
    cbATmechanics_Click(-1);
}

// Takes both the button steps and, during a run, the gain read by statusStep. The limits apply
// first: a step up from 150 gives 155, is cut to 150, equals the gain last sent and ends here
// without a write.
void AutoTuningLogic::setATgain(double gain)
{
    gain = std::clamp(gain, kGainMin, kGainMax);
    gainShown_ = gain;
    atDialog_.valATgain = gain;
    state_.gainText = percentText(gain);
    if (gain == gainSent_) return;
    // Written only while Run is enabled; during a run the gain comes from the drive and is just
    // shown.
    if (state_.runEnabled) {
        if (!drive_.write(kOptimize, gain)) {
            // A failed write puts the last sent gain back everywhere. If 100 was sent and 105
            // fails, the shown gain, the parameter's user value, atDialog_ and the text all return
            // to 100.
            gainShown_ = gainSent_;
            if (parameter* p = drive_.find(kOptimize)) p->wertUser = gainSent_;
            atDialog_.valATgain = gainSent_;
            state_.gainText = percentText(gainSent_);
            return;
        }
    }
    state_.gainButtonsEnabled = false;
    gainSent_ = gain;
    readControllerGroup();
    state_.gainButtonsEnabled = true;
}

// The group is looked up by group and subgroup name with a blank between them. The grid is
// refreshed even when no group was found.
void AutoTuningLogic::readControllerGroup()
{
    if (const parameter* gain = drive_.find(kSpeedGain)) {
        const QString name = gain->grpname + QStringLiteral(" ") + gain->subgrpname;
        if (paraGruppe* group = drive_.list().findParamGruppe(name, groupkind::kSubGroup))
            group->receiveFromDevice(false);
    }
    if (refreshParameterGrid) refreshParameterGrid();
}

void AutoTuningLogic::buttonATexec_Click()
{
    // The entries as they stand in their boxes pass the check of typed values
    // first: one refused, nothing is written and no run is started.
    double checked[3] = {};
    const Entry entries[] = {Entry::Tolerance, Entry::ReferenceSpeed, Entry::TravelRange};
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        const EntryField e = entryField(entries[i]);
        parameter* p = drive_.find(e.name);
        // The values are collected first, so a refused travel range leaves the accepted tolerance
        // out of atDialog_ too. The first refusal ends the check.
        const auto value = p ? drive_.takeText(*p, e.text) : drive_.typedValue(e.name, e.text);
        if (!value) return;
        checked[i] = *value;
    }
    for (std::size_t i = 0; i < std::size(entries); ++i) entryField(entries[i]).field = checked[i];
    // Every write is made, whatever the ones before answered.
    drive_.write(kRotsense, atDialog_.valATdir);
    drive_.write(kSpeedtol, atDialog_.valATnTol);
    drive_.write(kRotspeed, atDialog_.valATnRef);
    drive_.write(kPosrange, atDialog_.valATdism);
    drive_.write(kOptimize, atDialog_.valATgain);
    drive_.write(kCoupling, atDialog_.valATmech);
    // The start comes last, after the set-up values it is to run with.
    drive_.write(kAutotune, 1);
    // Set at once, not at the next poll; statusStep also takes it as the sign that a run's end is
    // still to be handled.
    state_.runEnabled = false;
}

void AutoTuningLogic::buttonATstop_Click()
{
    drive_.write(kAutotune, 0);
}

void AutoTuningLogic::statusStep()
{
    if (parameter* status = drive_.read(kAutostat)) atGeraet_.valATstatus = status->wertGeraet;
    // The value is rounded to a whole number and its low 32 bits are tested. 8192 has bit 13 set
    // and means running; 8191 does not. If the read failed, the last status is used.
    const auto bits = static_cast<quint32>(static_cast<qint64>(Util::roundHalfEven(atGeraet_.valATstatus)));
    if ((bits >> kRunningBit) & 1u) {
        state_.gainButtonsShown = false;
        if (parameter* gain = drive_.read(kOptimize)) setATgain(gain->wertGeraet);
        state_.runEnabled = false;
    } else {
        // runEnabled is still false at the first poll after a run, so the controller group is read
        // once; setting it true first would skip that read.
        if (!state_.runEnabled) readControllerGroup();
        state_.runEnabled = true;
        state_.gainButtonsShown = true;
    }
    if (parameter* progress = drive_.read(kProgress)) state_.progressText = percentText(progress->wertGeraet);
}

} // namespace qoma::gui
