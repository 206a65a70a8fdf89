// The tune tab: the control loop to tune with one set of test-signal values
// per loop, the signal form, amplitude, offset, period, count and range, and
// autostart, which prepares the recording (signals, trigger, delay, timebase)
// for the loop and starts the test signal with the recording.
#include "recordwindow/RecordWindowLogic.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/GuiError.h"
#include "core/NumberReading.h"
#include "core/ValueConversions.h"
#include "params/ParaListe.h"
#include "params/TypedValue.h"
#include "recorder/RecorderNumbers.h"

#include <cmath>

namespace qoma::gui {

namespace {

const QString kForm = QStringLiteral("frmAufzeichnung");
const QString kModule = QStringLiteral("ModuleAufzeichnung");
constexpr int kUnitTexts = 3430;

// A test-signal field's rule: the number its text begins with (12abc is 12,
// a text without one 0), kept with its fraction as the link hands it on,
// within what its object's type holds; a value beyond it would reach the
// generator as another (corrupted data).
TypedValueRule tuneRule(const ParaListe& list, const cntrlParam& object)
{
    TypedValueRule rule;
    if (const parameter* p = list.getParameter(object.Index, object.subindex)) rule = typedValueRule(*p);
    rule.decimals = 0;
    rule.form = TypedForm::Number;
    rule.leadingNumber = true;
    rule.keepFraction = true;
    return rule;
}

// The field shows what is typed; its value changes only to one the checker
// takes ("1,5" would be 1 for one and a half, "0x10" 0 for sixteen).
void takeChecked(const AppState& app, QString& field, const QString& text, const TypedValueRule& rule, double& value)
{
    field = text;
    if (const std::optional<double> checked = checkTypedValue(app, text, rule).value) value = *checked;
}

} // namespace

bool RecordWindowLogic::autostartOn() const
{
    return state_.optionAutostart == 1;
}

double RecordWindowLogic::CalcSamplingRate() const
{
    const double samples = rec_.gRecording.Samples.wert;
    const double period = rec_.gTuning.Dialog.valPeriod;
    if (samples == 0) return 0;
    switch (int(rec_.gTuning.Dialog.valTuneType)) {
    case 1:
    case 2: return 2 * period * 3 * 1000 / samples;
    case 3: return 2 * period * 4 * 1000 / samples;
    default: return 0;
    }
}

void RecordWindowLogic::selectTuneTimebase()
{
    rec_.gRecording.CalcWert = CalcSamplingRate();
    const int entry = rec_.gRecording.GetTimebaseIndex(rec_.gRecording.CalcWert);
    selectCombo(state_.cbTimebase, entry);
    cbTimebase_Click(entry);
}

void RecordWindowLogic::refreshDialogValue()
{
    guarded(app_, kModule, QStringLiteral("refreshDialogValue"), [this] {
        const TuneWerte d = rec_.gTuning.Dialog;
        txtAmp_Change(signedNumberText(d.valAmplitude));
        txtOffset_Change(signedNumberText(d.valOffset));
        txtPeriod_Change(signedNumberText(d.valPeriod));
        const int signal =
            Tuning::GetSignalIndex(app_.strings, QStringLiteral("0x") + Util::valueToHex(d.valSignalType, 4));
        selectCombo(state_.cbTuneSignal, signal);
        cbTuneSignal_Click(signal);
        txtCount_Change(signedNumberText(d.valCount));
        rec_.gTuning.Range.wert = d.valRange;
        state_.txtRange = rec_.gTuning.Range.getWertAsString(QLocale::c());
        changed();
    });
}

void RecordWindowLogic::cbTuneTyp_Click(int entry)
{
    guarded(app_, kForm, QStringLiteral("cbTuneTyp_Click"), [this, entry] {
        if (entry < 0 || entry > 2) return;
        Tuning& tuning = rec_.gTuning;
        const int type = entry + 1;
        state_.cbTuneTyp.index = entry;
        state_.labelUnitAmp = str(kUnitTexts + entry);
        state_.labelUnitOffset = str(kUnitTexts + entry);
        if (autostartOn()) {
            // The loop's signals replace the list; a drive that records none
            // of them leaves it empty.
            RemoveAllSignal();
            for (qint16 channel = 1; channel <= (type == 3 ? 4 : 3); ++channel) {
                if (state_.cbSignale.items.isEmpty()) break;
                if (const auto signal = GetSignalParamByObjID(Tuning::getChannelObjID(type, channel)))
                    state_.listSignale << signal->ShortName;
            }
        }
        // No type active yet (the drive reported tune type 0): there is no
        // set to keep. Plainly wrong result mended: keeping it would fail for
        // good, so no tune type could ever be chosen.
        if (tuning.actTune >= 1 && tuning.actTune <= kTuneSets)
            rec_.gTuneSets[tuning.actTune - 1].SetTuneWerte(tuning.Dialog);
        tuning.actTune = type;
        tuning.Dialog.SetTuneWerte(rec_.gTuneSets[entry]);
        refreshDialogValue();
        rec_.gRecording.Samples.readPar(link_);
        rec_.gRecording.Samples.strWertToWert();
        refreshSamplesText();
        if (autostartOn()) {
            setTriggerConfigAutostart();
            selectTuneTimebase();
        }
        changed();
    });
}

void RecordWindowLogic::setTriggerConfigAutostart()
{
    guarded(app_, kModule, QStringLiteral("setTriggerConfigAutostart"), [this] {
        if (state_.cbTrigger.items.size() > 1) {
            const auto reference = GetSignalParamByObjID(QStringLiteral("MTUNE_REFPOSEDGE"));
            if (!reference) throw GuiError(91, QStringLiteral("Object variable or With block variable not set"));
            const int entry = GetTriggerSignalIndex(reference->ShortName);
            selectCombo(state_.cbTrigger, entry);
            cbTrigger_Click(entry);
        }
        if (!state_.cbSlope.items.isEmpty()) {
            selectCombo(state_.cbSlope, 1);
            cbSlope_Click(1);
        }
        const double ticks = Util::roundHalfEven(rec_.gRecording.Samples.wert / 4 * 0.1);
        if (ticks < -32768 || ticks > 32767) throw GuiError::overflow();
        globals_.gDelayParam.wertUser = rec_.gTrigger.Dialog.valTimebase / 1000 * ticks;
        state_.txtDelay = globals_.gDelayParam.getValueAsString();
        txtDelay_LostFocus();
        txtVal1_Change(signedNumberText(1));
        if (rec_.gTuning.Dialog.valPeriod == 0) {
            const int square = Tuning::GetSignalIndex(app_.strings, QStringLiteral("0x0201"));
            selectCombo(state_.cbTuneSignal, square);
            cbTuneSignal_Click(square);
            txtAmp_Change(signedNumberText(0));
            txtOffset_Change(signedNumberText(0));
            state_.txtRange = QStringLiteral("1.0");
            txtFilter_Change(signedNumberText(0));
        }
    });
}

void RecordWindowLogic::cbTuneSignal_Click(int entry)
{
    guarded(app_, kForm, QStringLiteral("cbTuneSignal_click"), [this, entry] {
        state_.cbTuneSignal.index = entry;
        rec_.gTuning.Dialog.valSignalType = rec_.gTuning.getSignalTypeVal(app_.strings, qint16(entry));
        changed();
    });
}

void RecordWindowLogic::optionAutostart_Click(int option)
{
    guarded(app_, kForm, QStringLiteral("optionAutostart_Click"), [this, option] {
        state_.optionAutostart = option;
        if (option == 1) {
            state_.buttonStartVisible = false;
            cbTuneTyp_Click(state_.cbTuneTyp.index);
            state_.caption = str(2381) + str(3615);
        } else {
            state_.buttonStartVisible = true;
            state_.caption = str(2381);
        }
        rec_.gTuning.Dialog.valAutoStart = option;
        rec_.gTuning.Autostart = option;
        changed();
    });
}

void RecordWindowLogic::txtAmp_Change(const QString& text)
{
    takeChecked(app_, state_.txtAmp, text, tuneRule(list_, rec_.gTuning.Amplitude),
                rec_.gTuning.Dialog.valAmplitude);
    changed();
}

void RecordWindowLogic::txtOffset_Change(const QString& text)
{
    takeChecked(app_, state_.txtOffset, text, tuneRule(list_, rec_.gTuning.Offset), rec_.gTuning.Dialog.valOffset);
    changed();
}

void RecordWindowLogic::txtCount_Change(const QString& text)
{
    takeChecked(app_, state_.txtCount, text, tuneRule(list_, rec_.gTuning.count), rec_.gTuning.Dialog.valCount);
    changed();
}

void RecordWindowLogic::txtPeriod_Change(const QString& text)
{
    takeChecked(app_, state_.txtPeriod, text, tuneRule(list_, rec_.gTuning.Period), rec_.gTuning.Dialog.valPeriod);
    if (autostartOn()) selectTuneTimebase();
    changed();
}

bool RecordWindowLogic::takeTypedRange()
{
    // A text setStringToWert refuses leaves the range as it was, and the
    // field shows that again.
    cntrlParam& range = rec_.gTuning.Range;
    const bool taken = range.setStringToWert(state_.txtRange);
    rec_.gTuning.Dialog.valRange = range.wert;
    const QString shown = range.getWertAsString(QLocale::c());
    const bool changedText = shown != state_.txtRange;
    state_.txtRange = shown;
    return taken || changedText;
}

void RecordWindowLogic::txtRange_LostFocus()
{
    takeTypedRange();
    changed();
}

bool RecordWindowLogic::tuneFieldsTyped()
{
    Tuning& tuning = rec_.gTuning;
    // Amplitude, offset, period and count show the drive's own units; the
    // range shows its object's decimals. The first refused is named.
    const auto typed = [this](const QString& text, const cntrlParam& object) {
        return typedValue(app_, text, tuneRule(list_, object));
    };
    const std::optional<double> amplitude = typed(state_.txtAmp, tuning.Amplitude);
    if (!amplitude) return false;
    const std::optional<double> offset = typed(state_.txtOffset, tuning.Offset);
    if (!offset) return false;
    const std::optional<double> period = typed(state_.txtPeriod, tuning.Period);
    if (!period) return false;
    const std::optional<double> count = typed(state_.txtCount, tuning.count);
    if (!count) return false;
    // What the generator gets is what was checked; the range as leaving its
    // field takes it.
    tuning.Dialog.valAmplitude = *amplitude;
    tuning.Dialog.valOffset = *offset;
    tuning.Dialog.valPeriod = *period;
    tuning.Dialog.valCount = *count;
    takeTypedRange();
    changed();
    return true;
}

void RecordWindowLogic::GetTuneConfigurationToTuneDialog()
{
    guarded(app_, kModule, QStringLiteral("GetTuneConfigurationToTuneDialog"), [this] {
        for (int i = 0; i < kTuneSets; ++i) {
            TuneWerte& set = rec_.gTuneSets[i];
            const TuneWerte& loaded = rec_.gFileTuneSets[i];
            set.valAmplitude = loaded.valAmplitude;
            set.valCount = loaded.valCount;
            set.valOffset = loaded.valOffset;
            set.valPeriod = loaded.valPeriod;
            set.valRange = loaded.valRange;
            set.valSignalType = loaded.valSignalType;
            set.valTuneType = loaded.valTuneType;
        }
        const int active = rec_.gTuning.actTune;
        selectCombo(state_.cbTuneTyp, active - 1);
        cbTuneTyp_Click(active - 1);
        if (active < 1 || active > kTuneSets) throw GuiError(9, QStringLiteral("Subscript out of range"));
        const TuneWerte& loaded = rec_.gFileTuneSets[active - 1];
        const auto plain = [](double v) { return QString::number(v, 'g', 15); };
        txtAmp_Change(plain(loaded.valAmplitude));
        txtCount_Change(plain(loaded.valCount));
        txtOffset_Change(plain(loaded.valOffset));
        txtPeriod_Change(plain(loaded.valPeriod));
        rec_.gTuning.Dialog.valRange = loaded.valRange;
        rec_.gTuning.Range.wert = loaded.valRange;
        state_.txtRange = rec_.gTuning.Range.getWertAsString(QLocale::c());
        const int signal =
            Tuning::GetSignalIndex(app_.strings, QStringLiteral("0x") + Util::valueToHex(loaded.valSignalType, 4));
        selectCombo(state_.cbTuneSignal, signal);
        cbTuneSignal_Click(signal);
        changed();
    });
}

bool RecordWindowLogic::takeTunePanelIntoActiveSet()
{
    Tuning& tuning = rec_.gTuning;
    if (tuning.actTune < 1 || tuning.actTune > kTuneSets) return true;
    // Lost data mended: a text that is no number would stop the writer before
    // its first tune section, and the file would be saved without any of the
    // three tune sets. The values the fields last had accepted are saved
    // instead, never a refused text. A range typed and not yet left is taken
    // as leaving its field would.
    if (takeTypedRange()) changed();
    TuneWerte& set = rec_.gTuneSets[tuning.actTune - 1];
    set.valAmplitude = tuning.Dialog.valAmplitude;
    set.valCount = tuning.Dialog.valCount;
    set.valOffset = tuning.Dialog.valOffset;
    set.valPeriod = tuning.Dialog.valPeriod;
    set.valRange = tuning.Dialog.valRange;
    set.valSignalType = tuning.getSignalTypeVal(app_.strings, qint16(state_.cbTuneSignal.index));
    return true;
}

} // namespace qoma::gui
