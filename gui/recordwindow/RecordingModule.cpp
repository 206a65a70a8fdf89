// The recording module's procedures on the window: the typed addresses
// applied to recorder objects, the catalogue lookups, the delay field's
// parameter, the signal and trigger lists filled from the drive and read back
// into the recorder's slots, and the window's values into the recorder model.
#include "recordwindow/RecordWindowLogic.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/GuiError.h"
#include "core/ValueConversions.h"
#include "recordwindow/TriggerTabRules.h"

namespace qoma::gui {

namespace {

// Handed to guarded together with each procedure's own name, so an error raised in this module is
// reported under both.
const QString kModule = QStringLiteral("ModuleAufzeichnung");

// Run-time errors of the module's procedures.
constexpr int kInvalidProcedureCall = 5;
// Thrown explicitly where a list line has no recorder slot or the slope has no code, because the
// plain index operators used here do not report a bad index.
constexpr int kSubscriptOutOfRange = 9;

// The parser's error: a number beyond 16 bits, or a text it cannot split.
GuiError parseError(bool overflow)
{
    return overflow ? GuiError::overflow() : GuiError(kInvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
}

// The recorded object's address in a slot's value text: the index in the last
// four digits, the subindex in the first four, each 16 bits signed.
std::pair<qint16, qint16> addressOfValueText(const QString& text)
{
    // The digits are read unsigned first and then reinterpreted, so FFFF becomes -1; reading them
    // straight into a signed 16-bit number would fail above 7FFF.
    const auto word = [](QStringView digits) { return qint16(quint16(digits.toUInt(nullptr, 16))); };
    // Padding restores the leading zeros that a value text may lack, otherwise the two halves
    // would overlap. "36064" becomes "00036064", which gives index 0x6064 (24676) and subindex 3.
    const QString padded = text.rightJustified(8, QLatin1Char('0'));
    return {word(QStringView(padded).right(4)), word(QStringView(padded).left(4))};
}

} // namespace

// Common end of both parsers, with three outcomes: a failed parse raises its error and returns
// false, a text that is simply no address returns false without an error, and a good one fills the
// target. Index, subindex and name change only in the last case.
bool RecordWindowLogic::applyAddress(const ParsedAddress& parsed, cntrlParam& target, const QString& procedure)
{
    if (parsed.failed) {
        // The error is thrown inside guarded, under the calling parser's name, so callers have
        // only the false result to deal with.
        guarded(app_, kModule, procedure, [&parsed] { throw parseError(parsed.overflow); });
        return false;
    }
    if (!parsed.ok) return false;
    target.Index = parsed.index;
    target.subindex = parsed.subindex;
    target.ShortName = parsed.shortName;
    return true;
}

bool RecordWindowLogic::ParseSignalToParam(const QString& text, cntrlParam& target)
{
    const ParsedAddress parsed = parseSignalAddress(text);
    // The data type is taken before the outcome is known, so it can change in the target even when
    // the call returns false.
    if (parsed.datentyp) target.datentyp = *parsed.datentyp;
    return applyAddress(parsed, target, QStringLiteral("ParseSignalToParam"));
}

bool RecordWindowLogic::ParseTriggerToParam(const QString& text, cntrlParam& target)
{
    return applyAddress(parseTriggerAddress(text), target, QStringLiteral("ParseTriggerToParam"));
}

// The three lookups scan the catalogue in order and return the first match, or null. The result is
// the catalogue's own entry and not a copy, so a change made through a slot's SigPar shows up
// everywhere that entry is used.
cntrlParamPtr RecordWindowLogic::GetSignalParamByObjID(const QString& objId) const
{
    for (const auto& entry : rec_.gSignalCatalogue)
        if (entry->ObjID == objId) return entry;
    return nullptr;
}

cntrlParamPtr RecordWindowLogic::GetSignalParamByShortName(const QString& name) const
{
    for (const auto& entry : rec_.gSignalCatalogue)
        if (entry->ShortName == name) return entry;
    return nullptr;
}

cntrlParamPtr RecordWindowLogic::GetSignalParamByIndexSubindex(qint16 index, qint16 subindex) const
{
    for (const auto& entry : rec_.gSignalCatalogue)
        if (entry->Index == index && entry->subindex == subindex) return entry;
    return nullptr;
}

// Describes the delay field as a whole number of milliseconds from -8000 to 8000, starting at 0.
// It belongs to the window; the value meant for the recorder is gTrigger.Delay, which
// getTiggeringValues sets.
void RecordWindowLogic::initDelayParam()
{
    parameter& p = globals_.gDelayParam;
    p.Index = 0;
    p.subindex = 0;
    p.datentyp = QStringLiteral("INT16");
    p.ShortName.clear();
    p.nachkomma = 0;
    p.darstmodus = darst::kScaled;
    p.einheit = QStringLiteral("ms");
    p.wertMin = -8000;
    p.wertMax = 8000;
    p.wertDefault = 0;
    p.wertGeraet = 0;
    p.wertUser = 0;
}

// Reads each recorder slot from the drive and appends a line for every slot in use. Lines already
// in listSignale are kept, so a caller wanting only the drive's signals has to start with an empty
// list.
void RecordWindowLogic::GetSignalsToListbox()
{
    guarded(app_, kModule, QStringLiteral("GetSignalsToListbox"), [this] {
        for (int i = 0; i < kRecorderSlots; ++i) {
            rec_.gRecording.AddSignal();
            cntrlParam& slot = *rec_.gRecording.Signals[i];
            slot.readPar(link_);
            slot.strWertToWert();
            if (slot.wert == 0) continue;
            const auto [index, subindex] = addressOfValueText(slot.strWert);
            cntrlParamPtr known = GetSignalParamByIndexSubindex(index, subindex);
            if (!known) {
                // An object missing from the catalogue still gets a parameter of its own, holding
                // just the address, so the slot's signal is not lost.
                slot.SigPar = std::make_shared<cntrlParam>();
                slot.SigPar->Index = index;
                slot.SigPar->subindex = subindex;
                state_.listSignale << unknownSignalText(index, subindex);
            } else {
                slot.SigPar = known;
                state_.listSignale << known->ShortName;
            }
        }
        refreshSamplesText();
    });
}

void RecordWindowLogic::GetTriggerSignalsToComboBox()
{
    guarded(app_, kModule, QStringLiteral("GetTriggerSignalsToComboBox"), [this] {
        cntrlParam& trigger = rec_.gTrigger.Trigger;
        trigger.readPar(link_);
        trigger.strWertToWert();
        // Without a trigger signal in the drive the combo box stays as it is.
        if (trigger.wert == 0) return;
        const auto [index, subindex] = addressOfValueText(trigger.strWert);
        cntrlParamPtr known = GetSignalParamByIndexSubindex(index, subindex);
        if (known) {
            trigger.SigPar = known;
            // A catalogue signal that the trigger list does not offer is still kept as SigPar;
            // only the selection in the combo box is left alone.
            const int entry = int(state_.cbTrigger.items.indexOf(known->ShortName));
            if (entry >= 0) {
                selectCombo(state_.cbTrigger, entry);
                cbTrigger_Click(entry);
            }
        } else {
            trigger.SigPar = std::make_shared<cntrlParam>();
            trigger.SigPar->Index = index;
            trigger.SigPar->subindex = subindex;
            // No list entry fits, so the selection is cleared and the address is shown as decimal
            // text, for example "24676.3". The dot is what makes getTiggeringValues try a text as
            // an address first.
            state_.cbTrigger.index = -1;
            cbTrigger_Change(QStringLiteral("%1.%2").arg(index).arg(subindex));
        }
    });
}

// Rebuilds the recorder's slots from the list box. All slots are removed and added again first, so
// a signal taken off the list leaves nothing behind in its slot.
void RecordWindowLogic::GetListboxToSiganls()
{
    guarded(app_, kModule, QStringLiteral("GetListboxToSiganls"), [this] {
        Recording& recording = rec_.gRecording;
        recording.removeSignals();
        for (int i = 0; i < kRecorderSlots; ++i) recording.AddSignal();
        recording.InitSignals();
        for (int i = 0; i < state_.listSignale.size(); ++i) {
            // Surplus lines end the procedure here, after the slots before them have been filled.
            if (i >= kRecorderSlots) throw GuiError(kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            const QString& line = state_.listSignale[i];
            cntrlParam& slot = *recording.Signals[i];
            // A colon as the fourth character marks a typed address; any other line is looked up
            // as a short name. keepAcrossReload applies the same test, so the two must change
            // together.
            if (line.size() >= 4 && line[3] == QLatin1Char(':')) {
                slot.SigPar = std::make_shared<cntrlParam>();
                ParseSignalToParam(line, *slot.SigPar);
            } else {
                slot.SigPar = GetSignalParamByShortName(line);
                // An unknown name gets an empty parameter, because SigPar is dereferenced just
                // below.
                if (!slot.SigPar) slot.SigPar = std::make_shared<cntrlParam>();
            }
            // The slot's value is the address of the signal to record, converted with the slot's
            // own data type and not the signal's.
            slot.wert = Util::hexToValue(slot.SigPar->GetSixIxAsHexString(), slot.datentyp);
        }
    });
}

// Returns 0 both for the first entry and for a text not in the list; isTriggerTextInList can tell
// the two apart for the current text.
int RecordWindowLogic::GetTriggerSignalIndex(const QString& text) const
{
    const int entry = int(state_.cbTrigger.items.indexOf(text));
    return entry < 0 ? 0 : entry;
}

bool RecordWindowLogic::isTriggerTextInList() const
{
    return state_.cbTrigger.items.contains(state_.cbTrigger.text);
}

// Copies the tune values from the model to the dialog; getTuneValues goes the other way.
void RecordWindowLogic::getDialogValue()
{
    guarded(app_, kModule, QStringLiteral("getDialogValue"), [this] {
        Tuning& t = rec_.gTuning;
        t.Dialog.valTuneType = t.TuneType.wert;
        t.Dialog.valAutoStart = t.Autostart;
        t.Dialog.valAmplitude = t.Amplitude.wert;
        t.Dialog.valOffset = t.Offset.wert;
        t.Dialog.valPeriod = t.Period.wert;
        t.Dialog.valSignalType = t.SignalType.wert;
        t.Dialog.valCount = t.count.wert;
        t.Dialog.valRange = t.Range.wert;
    });
}

void RecordWindowLogic::getRecordingValues()
{
    guarded(app_, kModule, QStringLiteral("getRecordingValues"), [this] {
        GetListboxToSiganls();
        // The chosen time base is kept among the trigger's dialog values, although it belongs to
        // the recording.
        rec_.gRecording.Timebase.wert = rec_.gTrigger.Dialog.valTimebase;
    });
}

void RecordWindowLogic::getTiggeringValues()
{
    guarded(app_, kModule, QStringLiteral("getTiggeringValues"), [this] {
        Trigger& trigger = rec_.gTrigger;
        TriggerWerte& d = trigger.Dialog;
        // A copy, so the text being examined stays the same when cbTrigger_Change runs further
        // down.
        const QString t = d.valTriggerText;
        const auto byShortName = [&] {
            trigger.Trigger.SigPar = GetSignalParamByShortName(t);
            if (!trigger.Trigger.SigPar) trigger.Trigger.SigPar = std::make_shared<cntrlParam>();
        };
        if (!t.contains(QLatin1Char('.'))) {
            byShortName();
        } else {
            // Parsed into a fresh parameter, so a refused text leaves the present trigger signal
            // untouched.
            auto typed = std::make_shared<cntrlParam>();
            if (ParseTriggerToParam(t, *typed)) {
                // An address wins over a name: a list entry containing a dot is looked up by name
                // only if it does not parse as an address.
                trigger.Trigger.SigPar = typed;
            } else if (state_.cbTrigger.items.contains(t)) {
                byShortName();
            } else {
                state_.cbTrigger.index = -1;
                cbTrigger_Change(str(3450));
                if (!trigger.Trigger.SigPar) trigger.Trigger.SigPar = std::make_shared<cntrlParam>();
            }
        }
        trigger.Trigger.wert = Util::hexToValue(trigger.Trigger.SigPar->GetSixIxAsHexString(), trigger.Trigger.datentyp);
        trigger.Level1.wert = d.valVal1;
        trigger.Level2.wert = d.valVal2;
        trigger.Mask1.wert = d.valMask1;
        trigger.Mask2.wert = d.valMask2;
        // Checked before it is used as an index. When this throws, signal, levels and masks are
        // already set, while slope, delay and filter keep their former values.
        if (d.valSlope < 0 || d.valSlope >= qint16(kSlopeCodes.size()))
            throw GuiError(kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        trigger.Slope.wert = kSlopeCodes[d.valSlope];
        // Typing alone does not convert the delay, so the field is treated as left before valDelay
        // is read; d refers to the live dialog values and sees the result.
        txtDelay_LostFocus();
        trigger.Delay.wert = d.valDelay;
        trigger.Filter.wert = d.valFilter;
    });
}

void RecordWindowLogic::getTuneValues()
{
    guarded(app_, kModule, QStringLiteral("getTuneValues"), [this] {
        Tuning& t = rec_.gTuning;
        t.Amplitude.wert = t.Dialog.valAmplitude;
        t.count.wert = t.Dialog.valCount;
        t.Offset.wert = t.Dialog.valOffset;
        t.Period.wert = t.Dialog.valPeriod;
        t.Range.wert = t.Dialog.valRange;
        t.SignalType.wert = t.Dialog.valSignalType;
        // The tune type comes from actTune and not from the dialog's valTuneType.
        t.TuneType.wert = t.actTune;
        // Autostart runs from model to dialog here too, against the direction of the other values,
        // so the model's setting is the one that counts.
        t.Dialog.valAutoStart = t.Autostart;
    });
}

} // namespace qoma::gui
