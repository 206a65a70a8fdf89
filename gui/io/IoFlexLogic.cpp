#include "io/IoFlexLogic.h"

#include "core/AppState.h"
#include "core/Wait.h"
#include "core/services/MessageService.h"
#include "io/DriveForcing.h"
#include "io/IoFlexCaptions.h"
#include "io/IoNames.h"
#include "io/IoStrings.h"
#include "params/ParaListe.h"
#include "params/TypedValue.h"
#include "params/parameter.h"


#include <algorithm>

namespace qoma::gui {
namespace {

const QString kWindowName = QStringLiteral("frmIOflex");
// The progress window's terms while the window builds: its bar shows
// Konst2 x Zahl / Base + Konst1.
constexpr int kProgressTimerMilliseconds = 1000;
constexpr qint32 kProgressStart = 5;
constexpr qint32 kProgressDigitalBase = 35;
constexpr qint32 kProgressFactor = 10;
constexpr qint32 kProgressPerInput = 10;
constexpr qint32 kProgressAfterInputs = 15;
constexpr qint32 kProgressPerOutput = 6;
constexpr qint32 kProgressEndBase = 1000;
constexpr qint32 kProgressEnd = 95;
constexpr int kLastOptionalChannel = 2;

} // namespace

class IoFlexLogic::Running {
public:
    explicit Running(IoFlexLogic& logic) : logic_(logic) { ++logic_.running_; }
    ~Running()
    {
        if (--logic_.running_ == 0 && logic_.unloaded_) logic_.release();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    IoFlexLogic& logic_;
};

IoFlexLogic::IoFlexLogic(AppState& app, ParaListe& list, PollTimer& timer, DriveForcing& forcing)
    : app_(app), list_(list), timer_(timer), forcing_(forcing)
{
}

void IoFlexLogic::changed()
{
    if (onChange) onChange();
}

void IoFlexLogic::progressStep(std::initializer_list<qint32> counts)
{
    if (progress_)
        for (qint32 count : counts) progress_->SetProgressSumCount(count);
    Util::letEventsRun();
}

void IoFlexLogic::Form_Load()
{
    const Running running(*this);
    app_.gIoProgressMode = true;
    progress_ = progressWindow ? progressWindow() : nullptr;
    if (progress_) {
        progress_->show();
        progress_->resetBar();
        progress_->startProgressTimer(kProgressTimerMilliseconds);
        progress_->SetProgressKonst1(kProgressStart);
        progress_->setProductCode(app_.str(iostr::kLoadingInputsOutputs));
        progress_->setProgressText(QString());
        progress_->SetProgressBase(kProgressDigitalBase);
        progress_->SetProgressZahl(0);
        progress_->SetProgressKonst2(kProgressFactor);
    }
    Util::letEventsRun();
    state_ = State{};
    model_.gDigIO.assign(1, DigIO{});
    model_.gAnaIO.assign(1, AnaIO{});
    // A drive without digital rows starts its analogue block at the top,
    // not below the rows of an earlier build.
    mlLastDigBottom_ = 0;
    model_.InitIOFuncParam(list_);
    DigIoParam& w = model_.gDigIoParam();
    w.iAnzIn = 0;
    w.iAnzIO = 0;
    int row = 1;
    buildDigitalPass(true, row);
    if (progress_) progress_->SetProgressKonst1(kProgressAfterInputs);
    w.iAnzOut = 0;
    buildDigitalPass(false, row);
    state_.digHeaderVisible = w.iAnzIO > 0;
    model_.gAnaIOParam().iAnzIn = 0;
    model_.gAnaIOParam().iAnzIO = 0;
    mlAnaHeight_ = 0;
    searchAnalogue();
    state_.warning = app_.str(iostr::kForcingWarning);
    if (progress_) {
        progress_->SetProgressBase(kProgressEndBase);
        progress_->SetProgressKonst1(kProgressEnd);
    }
    state_.anaHeaderTop = mlLastDigBottom_;
    state_.anaHeaderVisible = model_.gAnaIOParam().iAnzIO > 0;
    if (mlAnaHeight_ == 0) mlAnaHeight_ = kAnaLabelHeight;
    state_.innerHeight = state_.anaHeaderTop + mlAnaHeight_;
    // Every row shows off now: the forcing flag follows the rows, and the
    // design caption stays until the first poll.
    showForcing();
    state_.caption = flexcaption::kWindow;
    state_.loaded = true;
    state_.visible = true;
    timer_.setInterval(0);
    timer_.stop();
    app_.gIoProgressMode = false;
    progress_ = nullptr;
    changed();
}

void IoFlexLogic::buildDigitalPass(bool inputs, int& row)
{
    DigIoParam& w = model_.gDigIoParam();
    ioParam& avail = inputs ? w.InAvail : w.OutAvail;
    ioParam& get = inputs ? w.InGet : w.OutGet;
    const bool forceWords = inputs ? (w.InForceCnf.mPar && w.InForceMsk.mPar && w.InForceVal.mPar)
                                   : (w.OutForceCnf.mPar && w.OutForceMsk.mPar && w.OutForceVal.mPar);
    for (int b = 0; b < IoModel::kDigitalBits; ++b) {
        // Only an IO the drive reports, and whose signal word it has.
        const bool reported = avail.mPar && get.mPar && bitOfValue(avail.mPar->wertGeraet, QStringLiteral("UINT16"), b);
        if (reported) buildDigitalRow(inputs, b, forceWords, row);
        if (inputs)
            progressStep({kProgressPerInput});
        else
            progressStep({1, kProgressPerOutput});
    }
}

void IoFlexLogic::buildDigitalRow(bool inputs, int b, bool forceWords, int& row)
{
    DigIoParam& w = model_.gDigIoParam();
    auto& functions = inputs ? model_.gIoFuncIn : model_.gIoFuncOut;
    DigIO& e = model_.digIO(row);
    e.miBit = static_cast<qint16>(b);
    e.mbBit = static_cast<quint8>(b);
    e.mIdIO = static_cast<qint16>(row);
    e.mbIsInput = inputs;
    e.mbIsOutput = !inputs;
    ioParam& function = functions[static_cast<std::size_t>(b + 1)];
    e.mparIOfunc = &function;
    const auto at = function.mObjID.indexOf(ionames::kFuncMarker);
    e.msDigIO = at >= 0 ? function.mObjID.mid(at + ionames::kFuncMarker.size()) : QString();
    e.mbIOfConf = e.mbIOfMask = e.mbIOfVal = forceWords;
    model_.RefreshDigIO(static_cast<qint16>(row));
    if (inputs)
        ++w.iAnzIn;
    else
        ++w.iAnzOut;
    ++w.iAnzIO;
    createDigIORow(row);
    dig(row).optionsVisible = e.mbIOfConf;
    if (progress_)
        progress_->setProgressText(u' ' + flexcaption::kDigitalIo + QStringLiteral("  ") + e.msDigIO +
                                   QStringLiteral("  "));
    ++row;
}

void IoFlexLogic::createDigIORow(int row)
{
    const DigIoParam& w = model_.gDigIoParam();
    DigRow r;
    r.top = (row - 1) * kDigRowHeight + kHeaderHeight + (w.iAnzIn >= 1 && w.iAnzOut >= 1 ? kOutputGap : 0);
    mlLastDigBottom_ = r.top + kDigRowHeight;
    const DigIO& e = model_.digIO(row);
    r.name = e.msDigIO;
    r.function = e.msDigFuncIO;
    // A new row's options start with none chosen; off is chosen as it is
    // loaded, and that row's off event takes back in the drive whatever
    // forcing of a force-configurable IO it holds, before the next row.
    state_.digRows.push_back(r);
    selectDig(row, DigForce::Off);
}

void IoFlexLogic::searchAnalogue()
{
    int n = 0;
    int row = 0;
    AnaIOParam& counts = model_.gAnaIOParam();
    for (;;) {
        ++n;
        ++row;
        AnaIO& a = model_.anaIO(row);
        const QString number = QString::number(n);
        if (a.IstWert.SetParam(list_, ionames::kAnalogueValue + number, 0, true)) {
            a.IdIO = static_cast<qint16>(n);
            a.IsAvail = true;
            if (a.ForcenActiv.SetParam(list_, ionames::kAnalogueForceOn + number, 0, true)) {
                a.ForcenIsAvail = a.SollWert.SetParam(list_, ionames::kAnalogueForceValue + number, 0, true);
            } else {
                a.ForcenIsAvail = false;
            }
            ++counts.iAnzIn;
            ++counts.iAnzIO;
            createAnaIORow(n, row);
        } else {
            --row;
            model_.gAnaIO.resize(static_cast<std::size_t>(row) + 1);
            if (n > kLastOptionalChannel) return;
        }
        if (row >= 1 && row <= static_cast<int>(state_.anaRows.size())) {
            AnaRow& r = ana(row);
            r.optionsVisible = model_.anaIO(row).ForcenIsAvail;
            r.setValueVisible = r.optionsVisible;
            if (progress_) progress_->setProgressText(u' ' + r.name + u' ' + r.function + QStringLiteral("    "));
        }
        progressStep({1, kProgressPerOutput});
    }
}

void IoFlexLogic::createAnaIORow(int channel, int row)
{
    AnaRow r;
    r.top = mlLastDigBottom_ + kHeaderHeight + (row - 1) * kAnaRowHeight;
    mlAnaHeight_ = (row + 1) * kAnaRowHeight + kHeaderHeight;
    const AnaIO& a = model_.anaIO(row);
    r.name = QStringLiteral("ANA") + QString::number(channel);
    if (a.IstWert.mPar) {
        r.actual = a.IstWert.mPar->getValueAsString();
        r.actualUnit = a.IstWert.mPar->einheit;
        r.function = a.IstWert.mPar->ShortName;
    }
    if (a.SollWert.mPar) {
        r.setValue = a.SollWert.mPar->getValueAsString();
        r.setUnit = a.SollWert.mPar->einheit;
    }
    // A new off option starts chosen when the drive's switch of the channel
    // was read as off. Else (on, or not read) none starts chosen, and choosing
    // off switches the channel off in the drive: the row and the drive agree.
    const bool readAsOff =
        !a.ForcenIsAvail || (a.ForcenActiv.holdsDriveValue() && a.ForcenActiv.mPar->wertGeraet == 0);
    r.option = readAsOff ? AnaForce::Off : AnaForce::None;
    state_.anaRows.push_back(r);
    selectAna(row, AnaForce::Off);
}

void IoFlexLogic::show()
{
    const Running running(*this);
    if (!state_.loaded) Form_Load();
    state_.visible = true;
    changed();
}

void IoFlexLogic::hide()
{
    state_.visible = false;
    changed();
}

bool IoFlexLogic::Form_QueryUnload(bool byUser)
{
    const Running running(*this);
    if (forcing_.active() && app_.gConnectionKind != 0) {
        const int answer = app_.messages ? app_.messages->show(MessageIcon::None, app_.str(iostr::kWarningTitle),
                                                               app_.str(iostr::kForceActive), MessageButtons::OkCancel)
                                         : answer::kCancel;
        if (answer == answer::kOk) {
            forcenReset();
            updateForcingIO();
            hide();
        }
        return true;
    }
    if (byUser) {
        hide();
        return true;
    }
    return false;
}

void IoFlexLogic::Form_Unload()
{
    app_.gUseIoFlex = false;
    if (running_ > 0) {
        // A handler still reads through the model's sets: they go once it returns.
        unloaded_ = true;
        return;
    }
    release();
}

void IoFlexLogic::release()
{
    unloaded_ = false;
    model_.release();
    state_ = State{};
    changed();
}

void IoFlexLogic::selectDig(int row, DigForce option)
{
    if (dig(row).option == option) return;
    dig(row).option = option;
    digForceEvent(row, option);
}

void IoFlexLogic::selectAna(int row, AnaForce option)
{
    if (ana(row).option == option) return;
    ana(row).option = option;
    anaForceEvent(row, option);
}

void IoFlexLogic::clickDigForce(int row, DigForce option)
{
    const Running running(*this);
    if (row < 1 || row > static_cast<int>(state_.digRows.size())) return;
    if (!dig(row).optionsVisible || !dig(row).optionsEnabled) return;
    selectDig(row, option);
    showForcing();
    changed();
}

void IoFlexLogic::clickAnaForce(int row, AnaForce option)
{
    const Running running(*this);
    if (row < 1 || row > static_cast<int>(state_.anaRows.size()) || !ana(row).optionsVisible) return;
    selectAna(row, option);
    showForcing();
    changed();
}

void IoFlexLogic::digForceEvent(int row, DigForce option)
{
    DigIO& e = model_.digIO(row);
    // Unloaded meanwhile (a lost link, a connect to another drive): nothing
    // more is read or sent, else this drive's force words could reach the
    // next link's drive (corrupted data).
    if (!e.mbIOfConf || unloaded_) return;
    DigIoParam& w = model_.gDigIoParam();
    if (e.mbIsInput || e.mbIsOutput) {
        ioParam& mask = e.mbIsInput ? w.InForceMsk : w.OutForceMsk;
        ioParam& value = e.mbIsInput ? w.InForceVal : w.OutForceVal;
        // The new words are the drive's with one bit changed: a word whose
        // last read failed (at the build, say) is read again, and when it
        // still cannot be, the direction's words are left as the drive
        // holds them, not overwritten with the bits of a value not the
        // drive's, which would force or release IO nobody chose (corrupted data).
        if (mask.readWhenStale() && value.readWhenStale()) {
            const quint32 bit = 1U << e.miBit;
            const quint32 m = wordPattern(mask.mPar->wertGeraet);
            const quint32 v = wordPattern(value.mPar->wertGeraet);
            mask.mPar->wertUser = option == DigForce::Off ? (m & ~bit) : (m | bit);
            value.mPar->wertUser = option == DigForce::High ? (v | bit) : (v & ~bit);
        }
    }
    updateForcingIO();
}

void IoFlexLogic::anaForceEvent(int row, AnaForce option)
{
    AnaIO& a = model_.anaIO(row);
    if (!a.ForcenIsAvail || !a.ForcenActiv.mPar) return;
    mbAnaForceClick_ = true;
    a.ForcenActiv.mPar->wertUser = option == AnaForce::On ? 1 : 0;
    updateForcingIO();
    mbAnaForceClick_ = false;
}

void IoFlexLogic::enterSetValue(int row, const QString& text)
{
    const Running running(*this);
    if (row < 1 || row > static_cast<int>(state_.anaRows.size())) return;
    ana(row).setValue = text;
    AnaIO& a = model_.anaIO(row);
    if (!a.SollWert.mPar) {
        changed();
        return;
    }
    // The one check of typed values (unsafe input: a text that is no number
    // its type holds is never sent); a refusal is told and nothing is sent.
    const auto value = typedValue(app_, text, typedValueRule(*a.SollWert.mPar));
    if (!value) {
        changed();
        return;
    }
    a.SollWert.mPar->wertUser = *value;
    a.SollWert.mPar->sendToDevice();
    updateForcingIO();
    changed();
}

void IoFlexLogic::updateForcingIO()
{
    if (unloaded_) return;
    const Running running(*this);
    DigIoParam& w = model_.gDigIoParam();
    // Only a word that holds the drive's value: one a failed read left
    // stale would be sent as if it were the drive's, forcing or releasing
    // IO nobody chose (corrupted data).
    for (ioParam* word : {&w.InForceVal, &w.InForceMsk, &w.OutForceVal, &w.OutForceMsk})
        if (word->holdsDriveValue()) word->mPar->sendToDevice();
    const int rows = model_.gAnaIOParam().iAnzIO;
    for (int i = 1; i <= rows; ++i) {
        AnaIO& a = model_.anaIO(i);
        if (a.ForcenIsAvail && a.ForcenActiv.mPar) a.ForcenActiv.mPar->sendToDevice();
    }
    // A hidden window's timer is stopped: it sends without polling.
    if (timer_.isActive() && timer_.interval() > 0) TimerIOflex_Timer();
}

void IoFlexLogic::showSignal(int row)
{
    dig(row).signal = model_.digIO(row).mbIOval ? QStringLiteral("1") : QStringLiteral("0");
}

void IoFlexLogic::TimerIOflex_Timer()
{
    // One poll at a time: a force event raised inside a poll runs no poll of
    // its own. That nested poll would end the outer poll's re-read of the
    // force state, and the rows after the one that raised the event would go
    // on showing off for IO the drive holds forced (a plainly wrong result).
    if (polling_ || !state_.loaded || unloaded_) return;
    const Running running(*this);
    polling_ = true;
    poll();
    polling_ = false;
    changed();
}

void IoFlexLogic::poll()
{
    const QString active = activeFormName ? activeFormName() : QString();
    if (active.isEmpty()) return;
    if (active != kWindowName) mbWasInactive_ = true;
    if (mbWasInactive_ && active == kWindowName) {
        mbWasInactive_ = false;
        mbReadForceCfg_ = true;
    } else {
        mbReadForceCfg_ = false;
    }
    DigIoParam& w = model_.gDigIoParam();
    if (w.InAvail.mPar) {
        w.ReadActualIOParam();
        if (mbReadForceCfg_) w.ReadFocusConfigIOParam();
        const int rows = std::min<int>(w.iAnzIO, static_cast<int>(state_.digRows.size()));
        for (int i = 1; i <= rows && !unloaded_; ++i) {
            DigIO& e = model_.digIO(i);
            const std::size_t bit = static_cast<std::size_t>(e.miBit) + 1;
            if (mbReadForceCfg_ && (e.mbIsInput || e.mbIsOutput)) {
                ioParam& function = (e.mbIsInput ? model_.gIoFuncIn : model_.gIoFuncOut)[bit];
                function.receiveIoFromDevice();
                dig(i).function = function.getIoValueAsString();
            }
            if (e.mbIsOutput) {
                if (w.OutEnable.mPar) w.OutEnable.receiveIoFromDevice();
                dig(i).signalVisible = e.mbDigOutEnable;
                dig(i).optionsEnabled = e.mbDigOutEnable;
            }
            model_.RefreshDigIO(static_cast<qint16>(i));
            showSignal(i);
            if (mbReadForceCfg_ && (e.mbIsInput || e.mbIsOutput)) {
                if (e.mbIOfConf) {
                    ioParam& mask = e.mbIsInput ? w.InForceMsk : w.OutForceMsk;
                    ioParam& value = e.mbIsInput ? w.InForceVal : w.OutForceVal;
                    if (mask.iGetBit(e.miBit, true))
                        selectDig(i, value.iGetBit(e.miBit, true) ? DigForce::High : DigForce::Low);
                    else
                        selectDig(i, DigForce::Off);
                }
                dig(i).optionsVisible = e.mbIOfConf;
            }
        }
    }
    const int anaRows = std::min<int>(model_.gAnaIOParam().iAnzIO, static_cast<int>(state_.anaRows.size()));
    for (int i = 1; i <= anaRows && !unloaded_; ++i) {
        AnaIO& a = model_.anaIO(i);
        if (a.IsAvail && a.IstWert.mPar) {
            a.IstWert.receiveIoFromDevice();
            ana(i).actual = a.IstWert.mPar->getValueAsString();
            if (mbReadForceCfg_ && a.ForcenIsAvail && !mbAnaForceClick_ && a.ForcenActiv.mPar) {
                a.ForcenActiv.receiveIoFromDevice();
                if (a.ForcenActiv.mPar->wertGeraet == 0) selectAna(i, AnaForce::Off);
            }
        }
    }
    // A lost link in one of its reads unloaded the window: it shows no more.
    if (unloaded_) return;
    showForcing();
}

void IoFlexLogic::showForcing()
{
    // What the rows show, whichever window is the active one.
    const bool forced =
        std::any_of(state_.digRows.begin(), state_.digRows.end(), [](const DigRow& r) { return r.option != DigForce::Off; }) ||
        std::any_of(state_.anaRows.begin(), state_.anaRows.end(), [](const AnaRow& r) { return r.option != AnaForce::Off; });
    forcing_.shown(forced);
    state_.caption = app_.str(iostr::kInputsOutputs) + (forced ? app_.str(iostr::kForceIsActive) : QString());
}

void IoFlexLogic::forcenReset()
{
    const Running running(*this);
    DigIoParam& w = model_.gDigIoParam();
    w.ReadIOParam();
    const int rows = std::min<int>(w.iAnzIO, static_cast<int>(state_.digRows.size()));
    // A lost link in one of its reads unloads the window: no row is taken further.
    for (int i = 1; i <= rows && !unloaded_; ++i) {
        model_.RefreshDigIO(static_cast<qint16>(i));
        showSignal(i);
        const DigIO& e = model_.digIO(i);
        if ((e.mbIsInput || e.mbIsOutput) && e.mbIOfConf) selectDig(i, DigForce::Off);
    }
    const int anaRows = std::min<int>(model_.gAnaIOParam().iAnzIO, static_cast<int>(state_.anaRows.size()));
    for (int i = 1; i <= anaRows && !unloaded_; ++i) {
        AnaIO& a = model_.anaIO(i);
        if (!a.IsAvail || !a.IstWert.mPar) continue;
        a.IstWert.receiveIoFromDevice();
        ana(i).actual = a.IstWert.mPar->getValueAsString();
        if (a.ForcenIsAvail) selectAna(i, AnaForce::Off);
    }
    if (unloaded_) return;
    showForcing();
    changed();
}

} // namespace qoma::gui
