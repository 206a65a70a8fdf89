// The window's set-up rebuilt from a recording loaded with a parameter file:
// the timebase, the recorded signals, the trigger source, type, values, delay
// and filter, and the file's tune sets.
#include "recordwindow/RecordWindowLogic.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/GuiError.h"
#include "core/ValueConversions.h"
#include "params/ParaListe.h"
#include "recorder/RecorderNumbers.h"
#include "recordwindow/TriggerTabRules.h"

#include <cmath>

namespace qoma::gui {

namespace {

const QString kModule = QStringLiteral("ModuleAufzeichnung");

} // namespace

void RecordWindowLogic::GetOrsaSignalsToListbox()
{
    guarded(app_, kModule, QStringLiteral("GetOrsaSignalsToListbox"), [this] {
        if (rec_.gSignalsFromFile) {
            rec_.gRecording.removeSignals();
            state_.listSignale.clear();
            const int channels = rec_.gOrsaParam.channelCount();
            for (int i = 1; i <= channels; ++i) {
                // A channel beyond the file's signals or the four slots ends it here.
                if (i > kRecorderSlots || i > rec_.gFileSignals.size())
                    throw GuiError(9, QStringLiteral("Subscript out of range"));
                const cntrlParamPtr file =
                    rec_.gFileSignals[i - 1] ? rec_.gFileSignals[i - 1] : std::make_shared<cntrlParam>();
                rec_.gRecording.AddSignal();
                cntrlParam& slot = *rec_.gRecording.Signals[i - 1];
                slot.SigPar = GetSignalParamByIndexSubindex(file->Index, file->subindex);
                if (!slot.SigPar) slot.SigPar = std::make_shared<cntrlParam>();
                slot.SigPar->Index = file->Index;
                slot.SigPar->subindex = file->subindex;
                slot.SigPar->datentyp = file->datentyp;
                slot.SigPar->ShortName = file->ShortName;
                state_.listSignale << slot.SigPar->ShortName;
            }
        }
        const qsizetype n = state_.listSignale.size();
        if (n > 0) {
            const double perSignal = std::nearbyint(rec_.gRecording.Samples.wert / double(n));
            if (perSignal > 32767) throw GuiError::overflow();
            state_.labelSamplesWert = signedNumberText(perSignal);
        } else {
            state_.labelSamplesWert = QStringLiteral("0");
        }
        changed();
    });
}

void RecordWindowLogic::GetOrsaTriggerToListbox()
{
    guarded(app_, kModule, QStringLiteral("GetOrsaTriggerToListbox"), [this] {
        globals_.gTriggerAddressText.clear();
        const dWord& field = rec_.gOrsaParam.Trigger(1);
        const double hiValue = Util::hexToValue(field.getHighWd(), u"UINT16");
        const double loValue = Util::hexToValue(field.getLowWd(), u"UINT16");
        if (hiValue > 32767 || loValue > 32767) throw GuiError::overflow();
        const qint16 hi = qint16(hiValue);
        const qint16 lo = qint16(loValue);
        cntrlParam& trigger = rec_.gTrigger.Trigger;
        trigger.SigPar = GetSignalParamByIndexSubindex(hi, lo);
        if (!trigger.SigPar) trigger.SigPar = std::make_shared<cntrlParam>();
        if (trigger.SigPar->subindex != 0 && trigger.SigPar->Index != 0) {
            trigger.SigPar->Index = hi;
            trigger.SigPar->subindex = lo;
            const int entry = int(state_.cbTrigger.items.indexOf(trigger.SigPar->ShortName, 1));
            if (entry >= 1) {
                selectCombo(state_.cbTrigger, entry);
                cbTrigger_Click(entry);
            }
        } else if (lo < 1 || hi < 1) {
            selectCombo(state_.cbTrigger, 0);
            cbTrigger_Click(0);
        } else {
            trigger.SigPar->Index = hi;
            trigger.SigPar->subindex = lo;
            globals_.gTriggerAddressText = QStringLiteral("%1.%2").arg(hi).arg(lo);
            state_.cbTrigger.index = -1;
            changed();
        }
    });
}

bool RecordWindowLogic::InitWithOrsaData()
{
    // A failure ends the rebuild with its box, and the recording is not
    // drawn. Lost data mended: nothing crosses into the file's load, which
    // would end there and leave the file's error memory, monitor rows and
    // motion sequence unread, for a later save to drop.
    return guarded(app_, QStringLiteral("frmAufzeichnung"), QStringLiteral("InitWithOrsaData"),
                   [this] { rebuildFromRecord(); });
}

void RecordWindowLogic::rebuildFromRecord()
{
    const orsaParam& record = rec_.gOrsaParam;
    Recording& recording = rec_.gRecording;
    Trigger& trigger = rec_.gTrigger;
    recording.InitAll();
    trigger.InitAll();
    if (generatorUsable()) {
        rec_.gTuning.InitAll(list_);
        GetTuneConfigurationToTuneDialog();
    }

    recording.Timebase.wert = record.SampleTime.getDouble(QStringLiteral("UINT32"));
    const int timebase = recording.GetTimebaseIndex(recording.Timebase.wert);
    selectCombo(state_.cbTimebase, timebase);
    cbTimebase_Click(timebase);
    GetOrsaSignalsToListbox();
    GetOrsaTriggerToListbox();

    trigger.Filter.wert = record.TrigFilter.getDouble(QStringLiteral("UINT16"));
    trigger.Trigger.SigPar->subindex = qint16(Util::hexToValue(record.Trigger(1).getLowWd(), u"UINT16"));
    trigger.Trigger.SigPar->Index = qint16(Util::hexToValue(record.Trigger(1).getHighWd(), u"UINT16"));
    // Plainly wrong result mended: the delay and the trigger values are
    // signed in the drive; read unsigned, a delay of -10 samples would show
    // as 65526 and arm a delay far beyond the recording.
    trigger.Delay.wert = record.Delay.getDouble(QStringLiteral("INT16"));
    trigger.Slope.wert = record.TrigOp.getDouble(QStringLiteral("UINT16"));
    trigger.Mask1.strWert = record.Mask(1).getSwoapWd();
    trigger.Mask2.strWert = record.Mask(2).getSwoapWd();
    // Plainly wrong result mended: a level is a value of the trigger signal,
    // signed unless the signal is unsigned; taken unsigned, a level of -100
    // would show as 4294967196.
    const QString levelType = triggerLevelType();
    trigger.Value.wert = record.Vals(1).getDouble(levelType);
    trigger.Level1.wert = trigger.Value.wert;
    trigger.Level2.wert = record.Vals(2).getDouble(levelType);
    const double mask2 = record.Mask(2).getDouble(QStringLiteral("UINT32"));
    if (trigger.Slope.wert > 4)
        trigger.Slope.wert += 1;
    else if (trigger.Slope.wert == 4 && mask2 == 0 && trigger.Level2.wert == 0)
        trigger.Slope.wert = 5;
    state_.txtFilter = QString::number(trigger.Filter.wert, 'f', 0);
    const int slope = int(trigger.Slope.wert);
    if (slope < 0 || slope >= state_.cbSlope.items.size()) throw GuiError(380, QStringLiteral("Invalid property value"));
    selectCombo(state_.cbSlope, slope);
    cbSlope_Click(slope);
    const double valTimebase = trigger.Dialog.valTimebase;
    state_.txtDelay = signedNumberText(trigger.Delay.wert * valTimebase / 1000);
    const double points = record.PointsPerChan.getDouble(QStringLiteral("UINT16"));
    state_.labelSamplesWert = signedNumberText(points);
    state_.lblDauer = signedNumberText(points * valTimebase) + QStringLiteral(" µsec");
    // Plainly wrong result mended: the boxes take the recorded objects the
    // way the trigger type arms them (Binary OR mask 2 and level 2, Binary
    // AND mask 1 and level 1, the windows both levels), bit patterns
    // hexadecimal with their "0x". Filled by entry number alone, Binary AND
    // would re-arm the levels as its mask and value, a mask without "0x"
    // would read as a number, and Out Window would keep a stale second level.
    const auto hex = [](const dWord& field) { return QStringLiteral("0x") + field.getSwoapWd(); };
    if (slope == kBinaryOr) {
        txtVal1_Change(hex(record.Mask(2)));
        txtVal2_Change(hex(record.Vals(2)));
    } else if (slope == kBinaryAnd) {
        txtVal1_Change(hex(record.Mask(1)));
        txtVal2_Change(hex(record.Vals(1)));
    } else if (slope == 6 || slope == 7) {
        txtVal1_Change(signedNumberText(trigger.Level1.wert));
        txtVal2_Change(signedNumberText(trigger.Level2.wert));
    } else {
        txtVal1_Change(signedNumberText(trigger.Value.wert));
    }
    if (!globals_.gTriggerAddressText.isEmpty()) cbTrigger_Change(globals_.gTriggerAddressText);
    changed();
}

} // namespace qoma::gui
