// The tune tab as far as the window's load and the value transfer need it:
// the tune type with its stored sets, the signal type, autostart, and the
// amplitude, offset and period fields.
#include "recordwindow/RecordWindowLogic.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "recorder/RecorderNumbers.h"

namespace qoma::gui {

namespace {

const QString kForm = QStringLiteral("frmAufzeichnung");

// A field's number; a text that is no number becomes "0".
double takeNumber(QString& field, const QString& text)
{
    field = text;
    const auto number = decimalNumber(text);
    if (number) return *number;
    field = QStringLiteral("0");
    return 0;
}

} // namespace

void RecordWindowLogic::showTuneSet()
{
    const TuneWerte& d = rec_.gTuning.Dialog;
    state_.txtAmp = signedNumberText(d.valAmplitude);
    state_.txtOffset = signedNumberText(d.valOffset);
    state_.txtPeriod = signedNumberText(d.valPeriod);
    state_.txtCount = signedNumberText(d.valCount);
    state_.txtRange = signedNumberText(d.valRange);
    const int signal = rec_.gTuning.GetSignalIndex(QStringLiteral("0x%1").arg(qint64(d.valSignalType), 4, 16, QLatin1Char('0')));
    state_.cbTuneSignal.index = signal;
    changed();
}

void RecordWindowLogic::cbTuneTyp_Click(int entry)
{
    guarded(app_, kForm, QStringLiteral("cbTuneTyp_Click"), [this, entry] {
        if (entry < 0 || entry > 2) return;
        Tuning& tuning = rec_.gTuning;
        state_.cbTuneTyp.index = entry;
        state_.labelUnitAmp = str(3430 + entry);
        state_.labelUnitOffset = str(3430 + entry);
        const bool autostart = tuning.Dialog.valAutoStart != 0;
        if (autostart) {
            RemoveAllSignal();
            for (qint16 channel = 1; channel <= 3; ++channel) {
                const auto signal = GetSignalParamByObjID(Tuning::getChannelObjID(entry + 1, channel));
                if (signal) state_.listSignale << signal->ShortName;
            }
        }
        if (tuning.actTune >= 1 && tuning.actTune <= kTuneSets)
            rec_.gTuneSets[tuning.actTune - 1].SetTuneWerte(tuning.Dialog);
        tuning.actTune = entry + 1;
        tuning.Dialog.SetTuneWerte(rec_.gTuneSets[entry]);
        showTuneSet();
        rec_.gRecording.Samples.readPar(link_);
        rec_.gRecording.Samples.strWertToWert();
        refreshSamplesText();
    });
}

void RecordWindowLogic::cbTuneSignal_Click(int entry)
{
    guarded(app_, kForm, QStringLiteral("cbTuneSignal_click"), [this, entry] {
        state_.cbTuneSignal.index = entry;
        rec_.gTuning.Dialog.valSignalType = rec_.gTuning.getSignalTypeVal(qint16(entry));
        changed();
    });
}

void RecordWindowLogic::optionAutostart_Click(int option)
{
    guarded(app_, kForm, QStringLiteral("optionAutostart_Click"), [this, option] {
        state_.optionAutostart = option;
        rec_.gTuning.Dialog.valAutoStart = option;
        rec_.gTuning.Autostart = option;
        if (option == 0) {
            state_.buttonStartVisible = true;
            state_.caption = str(2381);
        } else {
            state_.buttonStartVisible = false;
            cbTuneTyp_Click(state_.cbTuneTyp.index);
            state_.caption = str(2381) + str(3615);
        }
        changed();
    });
}

void RecordWindowLogic::txtAmp_Change(const QString& text)
{
    rec_.gTuning.Dialog.valAmplitude = takeNumber(state_.txtAmp, text);
    changed();
}

void RecordWindowLogic::txtOffset_Change(const QString& text)
{
    rec_.gTuning.Dialog.valOffset = takeNumber(state_.txtOffset, text);
    changed();
}

void RecordWindowLogic::txtPeriod_Change(const QString& text)
{
    rec_.gTuning.Dialog.valPeriod = takeNumber(state_.txtPeriod, text);
    changed();
}

bool RecordWindowLogic::takeTunePanelIntoActiveSet()
{
    Tuning& tuning = rec_.gTuning;
    if (tuning.actTune < 1 || tuning.actTune > kTuneSets) return true;
    const auto amplitude = decimalNumber(state_.txtAmp);
    const auto count = decimalNumber(state_.txtCount);
    const auto offset = decimalNumber(state_.txtOffset);
    const auto period = decimalNumber(state_.txtPeriod);
    if (!amplitude || !count || !offset || !period) return false;
    TuneWerte& set = rec_.gTuneSets[tuning.actTune - 1];
    set.valAmplitude = *amplitude;
    set.valCount = *count;
    set.valOffset = *offset;
    set.valPeriod = *period;
    tuning.Range.setStringToWert(state_.txtRange);
    set.valRange = tuning.Range.wert;
    set.valSignalType = tuning.getSignalTypeVal(qint16(state_.cbTuneSignal.index));
    return true;
}

} // namespace qoma::gui
