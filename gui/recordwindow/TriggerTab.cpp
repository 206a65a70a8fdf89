// The trigger tab: the trigger type with the value fields it uses, the delay
// in milliseconds turned into recorder ticks, the filter.
#include "recordwindow/RecordWindowLogic.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/GuiError.h"
#include "params/TypedValue.h"
#include "recordwindow/TriggerTabRules.h"

namespace qoma::gui {

namespace {
// The run-time error of a text that is no number.
constexpr int kTypeMismatch = 13;

// A level or a mask goes to a 32-bit trigger object, signed or not, which
// holds every value from -2^31 to 2^32-1 as its 32 bits; one beyond is
// refused, not cut (corrupted data). The trigger signal's decimals, unit and
// range do not apply: the field's value reaches the object as read. A field
// is read by the number its text begins with (12abc is 12, a text without
// one 0), kept with its fraction as the link hands it on; masks and bit
// patterns also as "0x" and the hexadecimal digits after it (0xFFFF is
// 65535).
TypedValueRule triggerValueRule(int slope)
{
    TypedValueRule rule;
    rule.minimum = -2147483648.0;
    rule.maximum = 4294967295.0;
    rule.leadingNumber = true;
    rule.keepFraction = true;
    if (slope == kBinaryOr || slope == kBinaryAnd) {
        rule.form = TypedForm::Hexadecimal;
        rule.hexPrefix = true;
    }
    return rule;
}

// The filter goes to a 16-bit object.
TypedValueRule filterRule()
{
    TypedValueRule rule;
    rule.minimum = 0;
    rule.maximum = 65535;
    return rule;
}

// The delay is typed in milliseconds, read by the number its text begins
// with (abc is 0), kept with its fraction (1.1 ms is 5 ticks of 250 µs),
// within the delay parameter's limits.
TypedValueRule delayRule(const parameter& delay)
{
    TypedValueRule rule;
    rule.minimum = delay.wertMin;
    rule.maximum = delay.wertMax;
    rule.unit = delay.einheit;
    rule.leadingNumber = true;
    rule.keepFraction = true;
    return rule;
}

} // namespace

void RecordWindowLogic::takeTriggerFields(int slope, bool fromVal1, bool fromVal2)
{
    if (slope < 0) return;
    TriggerWerte& d = rec_.gTrigger.Dialog;
    // A text the checker refuses (one the 32-bit object cannot hold, or whose
    // reading would take another number than the one written) leaves its
    // field's value as it gave it last.
    const TriggerFieldValues before{d.valVal1, d.valVal2, d.valMask1, d.valMask2};
    const TypedValueRule rule = triggerValueRule(slope);
    const auto take = [&](const QString& text, double TriggerFieldValues::*target, TriggerFieldValues& into) {
        if (!target) return;
        into.*target = checkTypedValue(app_, text, rule).value.value_or(before.*target);
    };
    const TriggerFieldTargets targets = triggerFieldTargets(slope);
    TriggerFieldValues v;
    take(state_.txtVal1, targets.first, v);
    take(state_.txtVal2, targets.second, v);
    const bool window = slope == 6 || slope == 7;
    const bool edge = slope >= 0 && slope <= 3;
    if (window) {
        if (fromVal1) d.valVal1 = v.valVal1;
        if (fromVal2) d.valVal2 = v.valVal2;
        d.valMask1 = 0;
        d.valMask2 = 0;
    } else if (edge && !fromVal1) {
        d.valVal2 = 0;
        d.valMask1 = 0;
        d.valMask2 = 0;
    } else {
        d.valVal1 = v.valVal1;
        d.valVal2 = v.valVal2;
        d.valMask1 = v.valMask1;
        d.valMask2 = v.valMask2;
    }
}

bool RecordWindowLogic::triggerFieldsTyped()
{
    // What is armed is what the checker returns for the fields the trigger
    // type uses; a text it refuses is named and arms nothing.
    TriggerWerte& d = rec_.gTrigger.Dialog;
    const int slope = d.valSlope;
    const TypedValueRule rule = triggerValueRule(slope);
    const auto typed = [&](const QString& text) { return typedValue(app_, text, rule); };
    const TriggerFieldTargets targets = triggerFieldTargets(slope);
    TriggerFieldValues v;
    if (targets.first) {
        const std::optional<double> value = typed(state_.txtVal1);
        if (!value) return false;
        v.*targets.first = *value;
    }
    if (targets.second) {
        const std::optional<double> value = typed(state_.txtVal2);
        if (!value) return false;
        v.*targets.second = *value;
    }
    const std::optional<double> filter = typedValue(app_, state_.txtFilter, filterRule());
    if (!filter) return false;
    if (targets.first) {
        d.valVal1 = v.valVal1;
        d.valVal2 = v.valVal2;
        d.valMask1 = v.valMask1;
        d.valMask2 = v.valMask2;
    }
    d.valFilter = *filter;
    return true;
}

void RecordWindowLogic::cbSlope_Click(int entry)
{
    guarded(app_, QStringLiteral("frmAufzeichnung"), QStringLiteral("cbSlope_Click"), [this, entry] {
        TriggerWerte& d = rec_.gTrigger.Dialog;
        d.valSlope = qint16(entry);
        if (entry >= 0 && entry < state_.cbSlope.items.size()) state_.cbSlope.index = entry;
        const std::optional<double> filter = checkTypedValue(app_, state_.txtFilter, filterRule()).value;
        if (!filter) throw GuiError(kTypeMismatch, QStringLiteral("Type mismatch"));
        d.valFilter = *filter;
        if (entry < 0) return;
        takeTriggerFields(entry, true, true);
        const TriggerDisplay display = triggerDisplay(entry);
        state_.val2Shown = display.val2Shown;
        state_.unitVal1Shown = display.unit1Shown;
        state_.unitVal2Shown = display.unit2Shown;
        if (display.labelVal1) state_.labelVal1 = str(display.labelVal1);
        if (display.labelVal2) state_.labelVal2 = str(display.labelVal2);
        if (display.labelVal) state_.labelVal = str(display.labelVal);
        changed();
    });
}

void RecordWindowLogic::txtVal1_Change(const QString& text)
{
    state_.txtVal1 = text;
    takeTriggerFields(rec_.gTrigger.Dialog.valSlope, true, false);
    changed();
}

void RecordWindowLogic::txtVal2_Change(const QString& text)
{
    state_.txtVal2 = text;
    takeTriggerFields(rec_.gTrigger.Dialog.valSlope, false, true);
    changed();
}

void RecordWindowLogic::txtFilter_Change(const QString& text)
{
    state_.txtFilter = text;
    if (const std::optional<double> filter = checkTypedValue(app_, text, filterRule()).value)
        rec_.gTrigger.Dialog.valFilter = *filter;
    changed();
}

void RecordWindowLogic::txtDelay_LostFocus()
{
    // A text the checker refuses (beyond the limits, "1,5") is replaced by the
    // delay taken before, which the field shows again, in ticks of the
    // timebase now chosen.
    std::optional<double> milliseconds =
        checkTypedValue(app_, state_.txtDelay, delayRule(globals_.gDelayParam)).value;
    // The limits hold the delay as read, its fraction kept (-8000.5 lies
    // beyond -8000), as the parameter's own text road holds them.
    if (milliseconds && !withinLimits(globals_.gDelayParam, *milliseconds)) milliseconds.reset();
    takeDelay(milliseconds.value_or(globals_.gDelayParam.wertUser));
}

void RecordWindowLogic::takeDelay(double milliseconds)
{
    TriggerWerte& d = rec_.gTrigger.Dialog;
    globals_.gDelayParam.wertUser = milliseconds;
    state_.txtDelay = globals_.gDelayParam.getValueAsString().trimmed();
    d.valDelayMsec = milliseconds;
    // A timebase of 0 has no ticks: the delay keeps the ticks it had.
    if (const auto ticks = delayTicks(d.valDelayMsec, d.valTimebase)) {
        d.valDelayTicks = *ticks;
        d.valDelay = *ticks;
    }
    state_.labelDelay = state_.labelDelay.left(5) + QLatin1Char(' ') + QString::number(d.valDelay, 'f', 0);
    changed();
}

} // namespace qoma::gui
