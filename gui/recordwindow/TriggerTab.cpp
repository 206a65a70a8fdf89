// The trigger tab: the trigger type with the value fields it uses, the delay
// in milliseconds turned into recorder ticks, the filter.
#include "recordwindow/RecordWindowLogic.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/GuiError.h"
#include "params/TypedValue.h"
#include "recordwindow/TriggerTabRules.h"

#include <QLocale>
#include <QRegularExpression>

namespace qoma::gui {

namespace {
// The run-time error of a text that is no number.
constexpr int kTypeMismatch = 13;
} // namespace

void RecordWindowLogic::takeTriggerFields(int slope, bool fromVal1, bool fromVal2)
{
    if (slope < 0) return;
    const TriggerFieldsRead read = triggerFieldValues(slope, state_.txtVal1, state_.txtVal2);
    // A hexadecimal text wider than 32 bits: the field becomes "0", which is read again.
    if (read.val1Failed) {
        txtVal1_Change(QStringLiteral("0"));
        return;
    }
    if (read.val2Failed) {
        txtVal2_Change(QStringLiteral("0"));
        return;
    }
    TriggerWerte& d = rec_.gTrigger.Dialog;
    const TriggerFieldValues& v = read.values;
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
    // A level or mask goes to a 32-bit trigger object as typed: a text that
    // is no whole number would be armed as 0 or by its leading digits.
    TypedValueRule rule;
    rule.minimum = -2147483648.0;
    rule.maximum = 4294967295.0;
    static const QRegularExpression kHex(QStringLiteral("^0x[0-9a-fA-F]{1,8}$"));
    const int slope = rec_.gTrigger.Dialog.valSlope;
    const bool binary = slope == kBinaryOr || slope == kBinaryAnd;
    const bool both = binary || slope == 6 || slope == 7;
    for (const QString* text : {&state_.txtVal1, &state_.txtVal2}) {
        if (text == &state_.txtVal2 && !both) break;
        if (binary && kHex.match(text->trimmed()).hasMatch()) continue;
        if (!typedValue(app_, *text, rule)) return false;
    }
    return true;
}

void RecordWindowLogic::cbSlope_Click(int entry)
{
    guarded(app_, QStringLiteral("frmAufzeichnung"), QStringLiteral("cbSlope_Click"), [this, entry] {
        TriggerWerte& d = rec_.gTrigger.Dialog;
        d.valSlope = qint16(entry);
        if (entry >= 0 && entry < state_.cbSlope.items.size()) state_.cbSlope.index = entry;
        bool ok = false;
        const double filter = QLocale().toDouble(state_.txtFilter.trimmed(), &ok);
        if (!ok) throw GuiError(kTypeMismatch, QStringLiteral("Type mismatch"));
        d.valFilter = filter;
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
    rec_.gTrigger.Dialog.valFilter = fieldNumber(text);
    changed();
}

void RecordWindowLogic::txtDelay_LostFocus()
{
    TriggerWerte& d = rec_.gTrigger.Dialog;
    globals_.gDelayParam.setValueAsString(state_.txtDelay);
    state_.txtDelay = globals_.gDelayParam.getValueAsString().trimmed();
    d.valDelayMsec = globals_.gDelayParam.wertUser;
    // A timebase of 0 has no ticks: the delay keeps the ticks it had.
    if (const auto ticks = delayTicks(d.valDelayMsec, d.valTimebase)) {
        d.valDelayTicks = *ticks;
        d.valDelay = *ticks;
    }
    state_.labelDelay = state_.labelDelay.left(5) + QLatin1Char(' ') + QString::number(d.valDelay, 'f', 0);
    changed();
}

} // namespace qoma::gui
