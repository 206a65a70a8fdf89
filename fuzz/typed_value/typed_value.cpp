// Values typed into a field that writes to the drive, as the one checker
// reads them. An input: a byte choosing the object's decimals (0 to 11, or
// 309 when it is 255), a byte choosing its limits (low seven bits: an entry
// of the table below; the high bit: the value divides), then the text in
// UTF-8. A value taken is finite, whole, within the limits, never minus zero
// and never 0 for a divisor; it is the number typed, with no decimal beyond
// the object's dropped, and shown again it reads back as itself. A refusal
// says why and names no empty text; the same text gives the same answer.
#include "core/AppState.h"
#include "params/TypedValue.h"
#include "support/FuzzCheck.h"

#include <QLocale>
#include <QString>

#include <cmath>

using qoma::fuzz::check;
using namespace qoma::gui;

namespace {

struct Limits {
    double minimum;
    double maximum;
};
constexpr Limits kLimits[] = {
    {0, 65535},                      // UINT16
    {-32768, 32767},                 // INT16
    {0, 4294967295.0},               // UINT32
    {-2147483648.0, 2147483647.0},   // INT32
    {-337, 337},                     // a scaled current
    {1, 3000},                       // a speed
    {-2147483648.0, 4294967295.0},   // a trigger level
};

// The device value written as the field shows it: its digits with the
// decimal point put in, exactly.
QString shown(double value, int decimals)
{
    const qint64 whole = static_cast<qint64>(value);
    QString digits = QString::number(whole < 0 ? -whole : whole);
    if (decimals > 0) {
        digits = digits.rightJustified(decimals + 1, u'0');
        digits.insert(digits.size() - decimals, u'.');
    }
    return whole < 0 ? u'-' + digits : digits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    static AppState* app = [] {
        auto* state = new AppState;
        state->strings = StringTable::fromResource();
        return state;
    }();
    TypedValueRule rule;
    rule.decimals = data[0] == 255 ? 309 : data[0] % 12;
    const Limits& limits = kLimits[(data[1] & 0x7F) % std::size(kLimits)];
    rule.minimum = limits.minimum;
    rule.maximum = limits.maximum;
    rule.divisor = (data[1] & 0x80) != 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    const TypedValueCheck first = checkTypedValue(*app, text, rule);
    const TypedValueCheck again = checkTypedValue(*app, text, rule);
    check(first.value == again.value && first.refusal == again.refusal, "the same text checked twice differs");
    if (!first.value) {
        check(!first.refusal.isEmpty(), "a refusal that says nothing");
        check(!first.refusal.startsWith(u' '), "a refusal that names an empty text");
        return 0;
    }
    const double value = *first.value;
    check(first.refusal.isEmpty(), "a value taken with a refusal");
    check(std::isfinite(value), "a value taken that is no number");
    check(value == std::nearbyint(value), "a device value taken with a fraction");
    check(value >= rule.minimum && value <= rule.maximum, "a value taken beyond the limits");
    check(!(value == 0 && std::signbit(value)), "minus zero taken");
    check(!(rule.divisor && value == 0), "0 taken for a divisor");

    // The number typed: no decimal beyond the object's, and its value.
    QString typed = text.trimmed();
    typed.replace(u',', u'.');
    const qsizetype point = typed.indexOf(u'.');
    if (point >= 0) {
        QString decimals = typed.mid(point + 1);
        while (decimals.endsWith(u'0')) decimals.chop(1);
        check(decimals.size() <= rule.decimals, "more decimals taken than the object shows");
    }
    if (rule.decimals <= 15) {
        bool ok = false;
        const double number = QLocale::c().toDouble(typed, &ok);
        check(ok, "a value taken from a text that is no plain number");
        const double expected = number * std::pow(10.0, rule.decimals);
        check(std::fabs(expected - value) <= 1e-9 * std::max(1.0, std::fabs(value)), "a value that is not the one typed");
        const TypedValueCheck back = checkTypedValue(*app, shown(value, rule.decimals), rule);
        check(back.value == value, "a value shown again does not read back as itself");
    }
    return 0;
}
