// The recording window's load: the lists, the recorder's set-up read from the
// drive and shown in the inputs, the chart's zoom factor, the placement.
#include "recordwindow/RecordWindowLogic.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/GuiError.h"
#include "core/NumberReading.h"
#include "core/StringIds.h"
#include "core/ValueConversions.h"
#include "core/services/MessageService.h"
#include "core/SettingsKeys.h"
#include "core/services/PollTimer.h"
#include "params/ParaListe.h"
#include "params/paraGruppe.h"
#include "recorder/RecorderNumbers.h"
#include "recordwindow/ScopeChart.h"
#include "recordwindow/TriggerTabRules.h"

#include <QSettings>

#include <cmath>

namespace qoma::gui {

namespace {

const QString kNoneTrigger = QStringLiteral("none Trigger");
constexpr int kTuneObjectsMissing = 7160;
constexpr double kZoomFactor = 1.2;

void readObject(cntrlParam& object, ObjectAccessServices& link)
{
    object.readPar(link);
    object.strWertToWert();
}

QString plainNumber(double value)
{
    return QString::number(value, 'f', 0);
}

// The run-time error of a list entry that does not exist.
GuiError invalidSelection()
{
    return GuiError(380, QStringLiteral("Invalid property value"));
}

} // namespace

void RecordWindowLogic::Form_Load()
{
    // The pointer returns on every way out of the load, its error's too.
    if (hooks.setBusy) hooks.setBusy(true);
    const bool done = guarded(app_, QStringLiteral("frmAufzeichnung"), QStringLiteral("Form_Load"), [this] { loadSteps(); });
    if (hooks.setBusy) hooks.setBusy(false);
    // The status poll runs from the load on, one that ended early too.
    statTimer_.setInterval(kStatusPollMilliseconds);
    statTimer_.start();
    if (!done) changed();
}

void RecordWindowLogic::loadSteps()
{
    yAxisTitles_ = {QStringLiteral("Y-Axis 1"), QStringLiteral("Y-Axis 2"), QStringLiteral("Y-Axis 3"),
                    QStringLiteral("Y-Axis 4")};
    state_.progressVisible = false;
    rec_.gRecording.InitAll();
    rec_.gTrigger.InitAll();
    rec_.gFastScope.InitAll();
    state_.caption = str(2381);
    state_.tabs = {str(2282), str(2287), str(2299)};
    state_.labelDelay = str(2295);
    state_.labelVal = str(2292);
    chart_.setZoomFactor(kZoomFactor);

    globals_.gTabHidden = {false, false, false};
    takeGeneratorFromList();

    for (int i = 0; i < kTimebaseCount; ++i) rec_.gRecording.gTimebaseStr[i] = str(3410 + i);
    state_.cbSignale.text = str(3450);

    // The catalogue holds exactly the traceable parameters of this load.
    rec_.gSignalCatalogue.clear();
    state_.cbSignale.items.clear();
    for (const auto& group : list_.paraAlleGrpListe) {
        for (const auto& p : group->ParaListe) {
            if (!p->isTraceable) continue;
            // Plainly wrong result mended: signals are chosen by short name,
            // so a slot on a second object of the same name would show that
            // name and be armed with the first object's address. It stays out
            // of the catalogue and shows by its address.
            if (state_.cbSignale.items.contains(p->ShortName)) continue;
            auto entry = std::make_shared<cntrlParam>();
            entry->datentyp = p->datentyp;
            entry->Index = p->Index;
            entry->subindex = p->subindex;
            entry->ObjID = p->ObjID;
            entry->ShortName = p->ShortName;
            entry->Unit = p->einheit;
            entry->wert = p->wertGeraet;
            entry->nachkomma = p->nachkomma;
            rec_.gSignalCatalogue.append(entry);
            state_.cbSignale.items << p->ShortName;
        }
    }

    state_.cbTimebase.items.clear();
    for (const QString& text : rec_.gRecording.gTimebaseStr) state_.cbTimebase.items << text;
    rec_.gRecording.GetTimebaseVal([this](const QString& text) {
        if (app_.messages)
            app_.messages->show(MessageIcon::None, QStringLiteral("Falsche Einheit/Format in Resource Datei"),
                                QStringLiteral("Wrong Timebase Unit in Resource ?=") + text, MessageButtons::Ok);
    });
    const int hundredMs = int(state_.cbTimebase.items.indexOf(str(3418)));
    selectCombo(state_.cbTimebase, hundredMs);
    cbTimebase_Click(hundredMs);

    state_.cbTrigger.items = {kNoneTrigger};
    for (const QString& name : std::as_const(state_.cbSignale.items))
        if (!name.isEmpty()) state_.cbTrigger.items << name;
    cbTrigger_Change(state_.cbTrigger.items.first());

    state_.cbSlope.items.clear();
    for (int id = 3400; id <= 3407; ++id) state_.cbSlope.items << str(id).mid(3);
    selectCombo(state_.cbSlope, 0);
    cbSlope_Click(0);

    if (tuneKnown_) loadTuneTab(rec_.gTuning.actTune == 0);

    readObject(rec_.gRecording.Timebase, link_);
    const int timebase = rec_.gRecording.GetTimebaseIndex(rec_.gRecording.Timebase.wert);
    selectCombo(state_.cbTimebase, timebase);
    cbTimebase_Click(timebase);
    readObject(rec_.gRecording.Samples, link_);
    state_.listSignale.clear();
    GetSignalsToListbox();

    readObject(rec_.gTrigger.Slope, link_);
    initDelayParam();
    GetTriggerSignalsToComboBox();
    for (cntrlParam* object : {&rec_.gTrigger.Level1, &rec_.gTrigger.Level2, &rec_.gTrigger.Mask1,
                               &rec_.gTrigger.Mask2, &rec_.gTrigger.Delay})
        readObject(*object, link_);

    // The drive's delay in ticks shown in milliseconds, rounded down.
    const double ticks = rec_.gTrigger.Delay.wert;
    globals_.gDelayParam.wertUser = std::floor(rec_.gTrigger.Dialog.valTimebase / 1000 * ticks);
    state_.txtDelay = globals_.gDelayParam.getValueAsString().trimmed();
    state_.labelDelay = state_.labelDelay.left(10) + QStringLiteral("  ") + plainNumber(ticks);

    readObject(rec_.gTrigger.Filter, link_);
    state_.filterShown = app_.gExpertMode;

    // The trigger type: a code the list has no entry for cannot be selected,
    // and the load ends there.
    const int code = int(rec_.gTrigger.Slope.wert);
    const auto slope = slopeIndexOfCode(code, rec_.gTrigger.Mask2.wert, rec_.gTrigger.Level2.wert);
    if (!slope) throw invalidSelection();
    rec_.gTrigger.Slope.wert = *slope;
    selectCombo(state_.cbSlope, *slope);
    cbSlope_Click(*slope);
    const bool binaryOr = *slope == kBinaryOr;
    const bool binaryAnd = *slope == kBinaryAnd;
    const Trigger& t = rec_.gTrigger;
    // Masks and bit patterns as the 32 bits they are. Plainly wrong result
    // mended: a level is a value of the trigger signal, signed unless the
    // signal is unsigned; read as the object's unsigned 32 bits, a level of
    // -100 would show as 4294967196.
    const double v1 = binaryOr ? t.Mask2.wert : binaryAnd ? t.Mask1.wert : triggerLevel(t.Level1);
    const double v2 = binaryOr ? t.Level2.wert : binaryAnd ? t.Level1.wert : triggerLevel(t.Level2);
    txtVal1_Change(plainNumber(v1));
    txtVal2_Change(plainNumber(v2));

    if (tuneKnown_) {
        Tuning& tuning = rec_.gTuning;
        for (cntrlParam* object : {&tuning.Amplitude, &tuning.Offset, &tuning.Period, &tuning.SignalType, &tuning.TuneType})
            readObject(*object, link_);
        const double type = std::nearbyint(tuning.TuneType.wert);
        // A tune type the list has no entry for cannot be selected either.
        if (type < 0 || type > 3) throw invalidSelection();
        tuning.actTune = qint32(type);
        if (tuning.actTune > 0) {
            selectCombo(state_.cbTuneTyp, tuning.actTune - 1);
            cbTuneTyp_Click(tuning.actTune - 1);
        }
        readObject(tuning.count, link_);
        readObject(tuning.Range, link_);
        tuning.Autostart = 0;
        getDialogValue();
        if (tuning.actTune > 0) rec_.gTuneSets[tuning.actTune - 1].SetTuneWerte(tuning.Dialog);
        cbTuneTyp_Click(state_.cbTuneTyp.index);
    }

    const int tab = state_.selectedTab;
    tabStrip_Click(tab >= 0 && tab < state_.tabs.size() && !globals_.gTabHidden[std::size_t(tab)] ? tab : 0);

    const QSettings settings(QString::fromLatin1(settings::kOrganisation), app_.gAppName);
    const RecordPlacement defaults;
    state_.placement.left = settings.value(QStringLiteral("Windows/frmAufzeichnung_Left"), defaults.left).toDouble();
    state_.placement.top = settings.value(QStringLiteral("Windows/frmAufzeichnung_Top"), defaults.top).toDouble();
    state_.placement.width = settings.value(QStringLiteral("Windows/frmAufzeichnung_Width"), defaults.width).toDouble();
    state_.placement.height =
        settings.value(QStringLiteral("Windows/frmAufzeichnung_Height"), defaults.height).toDouble();
    changed();
    if (hooks.resizeScope) hooks.resizeScope();

    setInputsEnabled(app_.gConnectionKind != 0);
    globals_.gRecordingWindowLoaded = true;
    changed();
}

QString RecordWindowLogic::triggerLevelType() const
{
    const cntrlParamPtr& signal = rec_.gTrigger.Trigger.SigPar;
    return signal && signal->datentyp == u"UINT32" ? QStringLiteral("UINT32") : QStringLiteral("INT32");
}

double RecordWindowLogic::triggerLevel(const cntrlParam& level) const
{
    return Util::hexToValue(level.strWert, triggerLevelType());
}

bool RecordWindowLogic::generatorUsable() const
{
    qint16 index = 0;
    qint16 subindex = 0;
    return list_.getIndexSubindex(QStringLiteral("MTUNE_START"), index, subindex) &&
           Tuning::missingObjects(list_).isEmpty();
}

void RecordWindowLogic::takeGeneratorFromList()
{
    state_.tuneTabEnabled = true;
    state_.tuneTabReason.clear();
    qint16 index = 0;
    qint16 subindex = 0;
    const bool generator = list_.getIndexSubindex(QStringLiteral("MTUNE_START"), index, subindex);
    const QStringList missing = generator ? Tuning::missingObjects(list_) : QStringList();
    tuneKnown_ = generator && missing.isEmpty();
    if (!generator) {
        globals_.gTabHidden[2] = true;
        state_.tabs.removeLast();
        state_.frameVisible[2] = false;
    } else if (!missing.isEmpty()) {
        // A drive with a generator whose description lacks some of its
        // objects (a file cut short). Plainly wrong result mended: the set-up
        // would stop at the first missing object, the others keeping the
        // names, types and values of the description before, and a stored
        // autostart would start the test signal with those, nothing of them
        // shown. So the window loads without the generator: the tab stays,
        // disabled, saying why, and nothing of it is read, set up or written,
        // nor started with a recording.
        globals_.gTabHidden[2] = true;
        state_.frameVisible[2] = false;
        state_.tuneTabEnabled = false;
        state_.tuneTabReason = str(kTuneObjectsMissing).arg(missing.join(QStringLiteral(", ")));
        rec_.gTuning.Autostart = 0;
        rec_.gTuning.Dialog.valAutoStart = 0;
        // Said as the description's own warning says its gaps: under the
        // same title, naming the same file.
        const QString file = list_.descriptionPath();
        if (missing != globals_.gTuneObjectsMissing && app_.messages)
            app_.messages->show(MessageIcon::Warning, str(str::kWarning),
                                file.isEmpty() ? state_.tuneTabReason
                                               : state_.tuneTabReason + QStringLiteral("\r\n\r\n") + file,
                                MessageButtons::Ok);
    } else {
        rec_.gTuning.InitAll(list_);
    }
    globals_.gTuneObjectsMissing = missing;
}

void RecordWindowLogic::loadTuneTab(bool firstLoad)
{
    state_.cbTuneTyp.items.clear();
    for (int id = 3435; id <= 3437; ++id) state_.cbTuneTyp.items << str(id).mid(3);
    state_.cbTuneSignal.items.clear();
    for (const QString& text : Tuning::signalTypeTexts(app_.strings)) state_.cbTuneSignal.items << text.mid(9);
    Tuning& tuning = rec_.gTuning;
    if (!firstLoad) {
        selectCombo(state_.cbTuneTyp, tuning.actTune - 1);
        cbTuneTyp_Click(tuning.actTune - 1);
    } else {
        txtAmp_Change(tuning.InitDefaultWert(app_.strings, tunefield::kAmplitude));
        txtOffset_Change(tuning.InitDefaultWert(app_.strings, tunefield::kOffset));
        txtPeriod_Change(tuning.InitDefaultWert(app_.strings, tunefield::kPeriod));
        txtRange_Change(tuning.InitDefaultWert(app_.strings, tunefield::kRange).trimmed());
        tuning.actTune = 2;
        tuning.Dialog.valSignalType = Util::readNumber(tuning.InitDefaultWert(app_.strings, tunefield::kSignalType));
        tuning.Dialog.valTuneType = Util::readNumber(tuning.InitDefaultWert(app_.strings, tunefield::kTuneType));
        tuning.Dialog.valAutoStart = Util::readNumber(tuning.InitDefaultWert(app_.strings, tunefield::kAutostart));
        const int signal = int(tuning.Dialog.valSignalType);
        selectCombo(state_.cbTuneSignal, signal);
        cbTuneSignal_Click(signal);
        for (int n = 1; n <= kTuneSets; ++n) {
            rec_.gTuneSets[n - 1].SetTuneWerte(tuning.Dialog);
            rec_.gTuneSets[n - 1].valTuneType = n;
        }
        const int type = int(Util::readNumber(tuning.InitDefaultWert(app_.strings, tunefield::kTuneType))) - 1;
        selectCombo(state_.cbTuneTyp, type);
        cbTuneTyp_Click(type);
    }
    const int autostart = int(Util::readNumber(tuning.InitDefaultWert(app_.strings, tunefield::kAutostart)));
    state_.optionAutostart = autostart;
    optionAutostart_Click(autostart);
}

} // namespace qoma::gui
