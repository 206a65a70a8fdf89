// Values typed into a field that writes to the drive, as the one checker
// reads them. An input: a byte choosing the object's decimals (0 to 11, or
// 309 when it is 255), a byte choosing its limits (low six bits: an entry of
// the table below) and the reading (the high bit: the number the text begins
// with; with it, bit 6: its fraction kept), then the text in UTF-8. A value
// taken is finite, within the limits (rounded, where a fraction is kept) and
// never minus zero. Read as a whole it is whole, the number typed, with no
// decimal beyond the object's dropped, and shown again it reads back as
// itself; read by its beginning it is the number the text begins with, and
// no decimal comma or "0x" follows that number. A refusal says why and names
// no empty text; the same text gives the same answer.
#include "core/AppState.h"
#include "params/TypedValue.h"
#include "support/FuzzCheck.h"

#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <cstdlib>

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
    const Limits& limits = kLimits[(data[1] & 0x3F) % std::size(kLimits)];
    rule.minimum = limits.minimum;
    rule.maximum = limits.maximum;
    rule.leadingNumber = (data[1] & 0x80) != 0;
    rule.keepFraction = rule.leadingNumber && (data[1] & 0x40) != 0;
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
    check(!(value == 0 && std::signbit(value)), "minus zero taken");
    const double written = std::nearbyint(value);
    check(written >= rule.minimum && written <= rule.maximum, "a value taken beyond the limits");
    if (!rule.keepFraction) check(value == written, "a device value taken with a fraction");

    if (rule.leadingNumber) {
        // As the number reading sees the text: no white space in front, no
        // blanks, tabs or line feeds anywhere.
        QString seen = text.trimmed();
        seen.removeIf([](QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; });
        if (seen.startsWith(u"&h", Qt::CaseInsensitive)) return 0;
        static const QRegularExpression kNumber(QStringLiteral("^[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
        const QRegularExpressionMatch match = kNumber.match(seen);
        double number = 0;
        if (match.hasMatch()) {
            // The program's locale is never set here: strtod reads a point.
            number = std::strtod(match.captured(0).toLatin1().constData(), nullptr);
            const QStringView after = QStringView(seen).mid(match.capturedEnd(0));
            check(!(after.size() >= 2 && after[0] == u',' && after[1] >= u'0' && after[1] <= u'9'),
                  "a number taken before a decimal comma");
        }
        check(!QRegularExpression(QStringLiteral("^[-+]?0[xX][0-9a-fA-F]")).match(seen).hasMatch(),
              "a number taken before a 0x prefix");
        const double expected = rule.keepFraction ? number : std::nearbyint(number);
        check(std::fabs(expected - value) <= 1e-12 * std::max(1.0, std::fabs(value)),
              "a value that is not the number the text begins with");
        return 0;
    }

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
