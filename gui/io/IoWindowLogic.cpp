/*
 * Runs the fixed IO window without any widgets: it loads and polls the drive's signals, turns
 * force choices into drive writes and keeps the result in state_ for the view. Form_Load reads the
 * force words once; from then on the copies held here are changed bit by bit and written whole.
 * Each timer tick polls the signals through refreshIO, and onChange tells the view to redraw. On
 * closing, Form_QueryUnload may ask for the forcing to be taken back before Form_Unload stops the
 * timer and empties the state.
 */
#include "io/IoWindowLogic.h"

#include "core/AppState.h"
#include "core/SettingsKeys.h"
#include "core/services/MessageService.h"
#include "core/services/ObjectAccessServices.h"
#include "io/DriveForcing.h"
#include "io/IoNames.h"
#include "io/IoStrings.h"
#include "params/ParaListe.h"
#include "params/TypedValue.h"
#include "params/parameter.h"

#include <QSettings>

#include <algorithm>
#include <limits>
#include <optional>

namespace qoma::gui {
namespace {

constexpr char kLeftKey[] = "Windows/frmIO_Left";
constexpr char kTopKey[] = "Windows/frmIO_Top";
// Bits 0 to 5 are the inputs whose function text depends on who controls the drive.
constexpr int kFunctionRows = 6;
// Bits from here on are outputs: bit 9 takes the second output pin text, 2231.
constexpr int kFirstOutputBit = 8;
// What the input rows show until the first poll, as designed.
constexpr std::array<const char*, kFunctionRows> kDesignFunctions{"REF ( - )",    "LIMN (F_RESET)", "LIMP ( ENABLE)",
                                                                  "HALT ( HALT)", "PWRR_B",         "PWRR_A"};

// Returned straight from the constructor, which works although QSettings cannot be copied.
QSettings userSettings(const AppState& state)
{
    return QSettings(QString::fromLatin1(settings::kOrganisation), state.gAppName);
}

// Channels count from 0 here and from 1 in the drive's names: channel 0 gives ANALOG_VALSC1.
QString channelName(const QString& prefix, int channel)
{
    return prefix + QString::number(channel + 1);
}

// The answer is hexadecimal text: "1F" gives 31. Empty or unreadable text gives 0, so 0 alone does
// not prove that the drive answered.
quint32 bitsOf(const QString& hex)
{
    bool ok = false;
    const quint32 bits = hex.toUInt(&ok, 16);
    return ok ? bits : 0;
}

} // namespace

IoWindowLogic::IoWindowLogic(AppState& app, ParaListe& list, ObjectAccessServices& access, PollTimer& timer,
                             DriveForcing& forcing)
    : app_(app), list_(list), access_(access), timer_(timer), forcing_(forcing)
{
}

void IoWindowLogic::changed()
{
    if (onChange) onChange();
}

bool IoWindowLogic::knows(const QString& name) const
{
    qint16 index = 0;
    qint16 subindex = 0;
    return list_.getIndexSubindex(name, index, subindex);
}

// An unknown name gives 0 without any access to the drive. Pass answered wherever the value may
// later be written back, to tell an empty answer from a real 0.
quint32 IoWindowLogic::read(const QString& name, bool* answered)
{
    qint16 index = 0;
    qint16 subindex = 0;
    if (!list_.getIndexSubindex(name, index, subindex)) {
        if (answered) *answered = false;
        return 0;
    }
    const QString answer = access_.readObject(index, subindex, QString());
    if (answered) *answered = !answer.isEmpty();
    return bitsOf(answer);
}

// Sends decimal text, although answers are read as hexadecimal. A name the list does not know is
// passed over silently.
void IoWindowLogic::write(const QString& name, qint64 value)
{
    qint16 index = 0;
    qint16 subindex = 0;
    if (!list_.getIndexSubindex(name, index, subindex)) return;
    access_.writeObject(index, subindex, QString::number(value));
}

// Rows are found by their bit, not by their place in the array; a bit without a row gives null.
IoWindowLogic::DigitalRow* IoWindowLogic::row(int bit)
{
    for (DigitalRow& r : state_.rows)
        if (r.bit == bit) return &r;
    return nullptr;
}

// The order matters: rows and channels are set up first, then the force words are read, and only
// then is the forcing shown, since that step looks up the rows and may write to the drive.
void IoWindowLogic::Form_Load()
{
    state_ = State{};
    state_.caption = app_.str(iostr::kInputsOutputs);
    const QSettings settings = userSettings(app_);
    state_.left = settings.value(QString::fromLatin1(kLeftKey), 0).toInt();
    state_.top = settings.value(QString::fromLatin1(kTopKey), 0).toInt();
    for (std::size_t i = 0; i < kRowBits.size(); ++i) {
        DigitalRow& r = state_.rows[i];
        r.bit = kRowBits[i];
        const bool output = r.bit >= kFirstOutputBit;
        r.pin = app_.str(output ? iostr::kFirstOutputPin + (r.bit - kFirstOutputBit)
                                : iostr::kFirstInputPin + r.bit);
        // select refuses any row without this flag.
        r.forceable = std::find(kForceableBits.begin(), kForceableBits.end(), r.bit) != kForceableBits.end();
        if (output)
            r.function = app_.str(r.bit == kFirstOutputBit ? iostr::kNoFault : iostr::kActive);
        else
            r.function = QString::fromLatin1(kDesignFunctions[static_cast<std::size_t>(r.bit)]);
    }
    for (int c = kChannels - 1; c >= 0; --c) {
        Channel& ch = state_.channels[static_cast<std::size_t>(c)];
        ch.pin = app_.str(iostr::kFirstAnaloguePin + c);
        ch.name = channelName(QStringLiteral("ANA"), c);
        const QString value = channelName(ionames::kAnalogueValue, c);
        qint16 index = 0;
        qint16 subindex = 0;
        // Decides for the whole life of the window whether the channel is polled, forced or shown.
        anaAvail_[static_cast<std::size_t>(c)] = list_.getIndexSubindex(value, index, subindex);
        ch.visible = anaAvail_[static_cast<std::size_t>(c)];
        if (const parameter* p = ch.visible ? list_.getParameter(index, subindex) : nullptr) ch.unit = p->einheit;
    }
    state_.analogueFrameVisible = anaAvail_[0] || anaAvail_[1];
    bool maskRead = false;
    bool valueRead = false;
    ioForceMsk_ = static_cast<quint16>(read(ionames::kFixedForceMask, &maskRead));
    ioForceVal_ = static_cast<quint16>(read(ionames::kFixedForceValue, &valueRead));
    // Both words are needed: with one missing, writing the pair back would change the forcing.
    forceWordsRead_ = maskRead && valueRead;
    for (int c = kChannels - 1; c >= 0; --c) {
        const auto i = static_cast<std::size_t>(c);
        if (!anaAvail_[i]) continue;
        bool switchRead = false;
        bool setValueRead = false;
        anaForceAct_[i] = static_cast<quint16>(read(channelName(ionames::kAnalogueForceOn, c), &switchRead));
        anaSollWert_[i] = static_cast<qint16>(read(channelName(ionames::kAnalogueForceValue, c), &setValueRead));
        anaForcingRead_[i] = switchRead && setValueRead;
        // The cast restores the sign of a 16-bit value: "FFF6" is 65526 unsigned and shows as -10.
        anaIstText_[i] = QString::number(static_cast<qint16>(read(channelName(ionames::kAnalogueValue, c))));
    }
    state_.loaded = true;
    showForcingState();
    showForcing();
    changed();
}

void IoWindowLogic::show()
{
    // Loads once; after Form_Unload has emptied the state, the next call loads afresh.
    if (!state_.loaded) Form_Load();
    state_.visible = true;
    if (!timer_.isActive()) timer_.start();
    changed();
}

void IoWindowLogic::showForcingState()
{
    // The options show the forcing just read, and each one selected writes
    // its words back as a click does (the same words, then a poll). A force
    // word or set value the load could not read counts as 0 and is not
    // written back: it would turn a signal forced to 1 into one forced to 0,
    // or a channel's set value into 0, in the drive (corrupted data). The
    // option then only shows what was read.
    for (int bit : kForceableBits) {
        if (!((ioForceMsk_ >> bit) & 1U)) continue;
        const DigForce option = ((ioForceVal_ >> bit) & 1U) ? DigForce::High : DigForce::Low;
        if (forceWordsRead_)
            select(bit, option);
        else
            row(bit)->option = option;
    }
    for (int c = 0; c < kChannels; ++c) {
        const auto i = static_cast<std::size_t>(c);
        if (!anaAvail_[i]) continue;
        state_.channels[i].actual = anaIstText_[i];
        // Has to be filled before the option is selected, because selecting On sends the number in
        // this text at once.
        state_.channels[i].setValue = QString::number(anaSollWert_[i]);
        // A switch value other than 0 or 1 selects nothing, and the channel's option stays as it
        // was.
        const std::optional<AnaForce> option = anaForceAct_[i] == 0   ? std::optional(AnaForce::Off)
                                               : anaForceAct_[i] == 1 ? std::optional(AnaForce::On)
                                                                      : std::nullopt;
        if (!option) continue;
        // Looks at the set value's read as well as the switch's, since On writes both.
        if (anaForcingRead_[i])
            selectAnalogue(c, *option);
        else
            state_.channels[i].option = *option;
    }
}

void IoWindowLogic::showForcing()
{
    // What the options show, whichever window is the active one.
    bool forced = false;
    for (const DigitalRow& r : state_.rows) forced = forced || (r.forceable && r.option != DigForce::Off);
    for (std::size_t i = 0; i < state_.channels.size(); ++i)
        forced = forced || (anaAvail_[i] && state_.channels[i].option != AnaForce::Off);
    forcing_.shown(forced);
    // Built anew from the plain title each time, so the suffix is never added twice.
    state_.caption = app_.str(iostr::kInputsOutputs) + (forced ? app_.str(iostr::kForceIsActive) : QString());
}

void IoWindowLogic::Timer1_Timer()
{
    if (state_.visible) refreshIO();
}

// Polls signals, control source and actual values. It leaves options and set values alone, so a
// poll cannot undo a choice or overwrite a number being entered.
void IoWindowLogic::refreshIO()
{
    const auto signalWord = static_cast<quint16>(read(ionames::kFixedSignals));
    const auto control = static_cast<quint16>(read(ionames::kActiveControl));
    for (std::size_t i = 0; i < state_.rows.size(); ++i) {
        DigitalRow& r = state_.rows[i];
        r.high = (signalWord >> r.bit) & 1U;
        r.signal = r.high ? QStringLiteral("1") : QStringLiteral("0");
        if (r.bit < kFunctionRows) {
            // Control 0 blanks the text. With control 1, bit 3 shows text 3313; with 2 or more it
            // shows 3319.
            if (control == 0)
                r.function.clear();
            else
                r.function = app_.str((control == 1 ? iostr::kFunctionsByTool : iostr::kFunctionsByFieldbus) + r.bit);
        }
    }
    for (int c = 0; c < kChannels; ++c) {
        const auto i = static_cast<std::size_t>(c);
        if (!anaAvail_[i]) continue;
        state_.channels[i].actual =
            QString::number(static_cast<qint16>(read(channelName(ionames::kAnalogueValue, c))));
    }
    showForcing();
    changed();
}

// Changes one signal's bits in both force words, then writes and polls. Choosing the option
// already shown ends at once without a write.
void IoWindowLogic::select(int bit, DigForce option)
{
    DigitalRow* r = row(bit);
    if (!r || !r->forceable || r->option == option) return;
    r->option = option;
    const auto mask = static_cast<quint16>(1U << bit);
    // For bit 2 the mask is 4: High sets 4 in both words, Low clears it in the value and sets it
    // in the mask, and Off clears it in the mask only. The value bit has no effect while its mask
    // bit is 0.
    if (option == DigForce::High) {
        ioForceVal_ |= mask;
        ioForceMsk_ |= mask;
    } else if (option == DigForce::Low) {
        ioForceVal_ &= static_cast<quint16>(~mask);
        ioForceMsk_ |= mask;
    } else {
        ioForceMsk_ &= static_cast<quint16>(~mask);
    }
    updateForcing();
}

void IoWindowLogic::clickForce(int bit, DigForce option)
{
    select(bit, option);
    // Reported even when nothing was selected, so that the view's button returns to the option
    // held here.
    changed();
}

// Off writes only the switch; On also writes the set value from the box. As with the digital
// options, repeating the current one writes nothing.
void IoWindowLogic::selectAnalogue(int channel, AnaForce option)
{
    if (channel < 0 || channel >= kChannels) return;
    const auto i = static_cast<std::size_t>(channel);
    if (!anaAvail_[i] || state_.channels[i].option == option) return;
    state_.channels[i].option = option;
    anaForceAct_[i] = option == AnaForce::On ? 1 : 0;
    sendAnaForceAct(channel);
    if (option == AnaForce::On) enterSetValue(channel);
}

void IoWindowLogic::clickAnalogueForce(int channel, AnaForce option)
{
    selectAnalogue(channel, option);
    // Needed here because an analogue choice does not poll, while a digital one reaches
    // showForcing through refreshIO.
    showForcing();
    changed();
}

void IoWindowLogic::sendAnaForceAct(int channel)
{
    if (channel < 0 || channel >= kChannels) return;
    write(channelName(ionames::kAnalogueForceOn, channel), anaForceAct_[static_cast<std::size_t>(channel)]);
}

// Only keeps the text. The drive gets it from enterSetValue, called on its own or when forcing is
// switched on.
void IoWindowLogic::editSetValue(int channel, const QString& text)
{
    if (channel < 0 || channel >= kChannels) return;
    state_.channels[static_cast<std::size_t>(channel)].setValue = text;
}

void IoWindowLogic::enterSetValue(int channel)
{
    if (channel < 0 || channel >= kChannels) return;
    // The box is read by the number its text begins with, rounded halves to
    // even, a text without one as 0 (12.5 writes 12, 7mV 7), through the one
    // check of typed values: a value the object's type and 32 bits cannot
    // hold is refused, told, and nothing is written. The description's limits
    // are the drive's to apply.
    const QString name = channelName(ionames::kAnalogueForceValue, channel);
    TypedValueRule rule;
    if (const parameter* p = list_.getParameterByName(name)) rule = typedValueRule(*p);
    rule.leadingNumber = true;
    // Narrows the rule and never widens it: the tighter of the type's range and the signed 32-bit
    // range holds.
    rule.minimum = std::max<double>(rule.minimum, std::numeric_limits<qint32>::min());
    rule.maximum = std::min<double>(rule.maximum, std::numeric_limits<qint32>::max());
    const auto value = typedValue(app_, state_.channels[static_cast<std::size_t>(channel)].setValue, rule);
    if (!value) return;
    write(name, static_cast<qint64>(*value));
}

void IoWindowLogic::updateForcing()
{
    // The value goes first so that the right level is already in place when the mask turns forcing
    // on. The other way round, a signal could be forced to its old level for a moment.
    write(ionames::kFixedForceValue, ioForceVal_);
    write(ionames::kFixedForceMask, ioForceMsk_);
    refreshIO();
}

// Each option that is not yet Off is taken back with its own write; those already Off cost no
// traffic.
void IoWindowLogic::forcenReset()
{
    for (int bit : kForceableBits) select(bit, DigForce::Off);
    for (int c = 0; c < kChannels; ++c) selectAnalogue(c, AnaForce::Off);
    showForcing();
    changed();
}

// True keeps the window open, false lets it close.
bool IoWindowLogic::Form_QueryUnload()
{
    // Offline (a lost link unloads the window) the window goes without the
    // question: an OK would reset nothing in the drive, yet the window would
    // close as if the forcing had been taken back (a failure reported as
    // success).
    if (!forcing_.active() || app_.gConnectionKind == 0) return false;
    const int answer = app_.messages ? app_.messages->show(MessageIcon::None, app_.str(iostr::kWarningTitle),
                                                           app_.str(iostr::kForceActive), MessageButtons::OkCancel)
                                     : answer::kCancel;
    if (answer != answer::kOk) return true;
    forcenReset();
    // Writes both words once more even when every digital option was already Off and the reset had
    // nothing to send.
    updateForcing();
    // Closing is allowed only once the forcing is no longer reported as active.
    return forcing_.active();
}

void IoWindowLogic::Form_Unload(bool minimised, int left, int top)
{
    // A minimised window leaves the position saved earlier untouched.
    if (!minimised) {
        QSettings settings = userSettings(app_);
        settings.setValue(QString::fromLatin1(kLeftKey), QString::number(left));
        settings.setValue(QString::fromLatin1(kTopKey), QString::number(top));
    }
    timer_.stop();
    // Also clears the loaded mark, which makes the next show read the drive again.
    state_ = State{};
}

} // namespace qoma::gui
