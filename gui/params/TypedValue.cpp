#include "params/TypedValue.h"

#include "core/AppState.h"
#include "core/ValueConversions.h"
#include "core/services/MessageService.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qoma::gui {
namespace {

constexpr int kNotWholeNumber = 6710;
constexpr int kOutsideRange = 6711;
constexpr int kTooManyDecimals = 6712;
constexpr int kDivisorZero = 6713;
constexpr int kEmptyField = 6730;
constexpr int kAllowedRange = 6731;

// A typed number as its digits: the sign, the whole part and the decimals
// typed, trailing zeros dropped ("2.50" has the one decimal 5).
struct PlainNumber {
    bool negative = false;
    QString whole;
    QString decimals;
};

// Digits with at most one decimal separator ("." or the locale's), a sign in
// front; nothing else, so "12abc", "1e3" and "" are no numbers.
std::optional<PlainNumber> readPlainNumber(const QString& typed)
{
    static const QRegularExpression kNumber(
        QStringLiteral("^([-+]?)(?:(\\d{1,18})(?:[.,](\\d{0,18}))?|[.,](\\d{1,18}))$"));
    const QString text = typed.trimmed();
    const QRegularExpressionMatch match = kNumber.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const QChar separator = QLocale().decimalPoint().front();
    if (text.contains(u',') && separator != u',') return std::nullopt;
    PlainNumber number;
    number.negative = match.capturedView(1) == u"-";
    // ".5" has no whole part; only one of the two decimal groups matches.
    number.whole = match.capturedLength(2) > 0 ? match.captured(2) : QStringLiteral("0");
    number.decimals = match.captured(3) + match.captured(4);
    while (number.decimals.endsWith(u'0')) number.decimals.chop(1);
    return number;
}

// The device value of a number with no more decimals than the object shows:
// its digits with the decimal point moved, so no fraction is lost to
// scaling; none when that value is beyond a double.
std::optional<double> deviceUnits(const PlainNumber& number, qint16 decimals)
{
    QString digits = number.whole + number.decimals;
    digits.append(QString(decimals - number.decimals.size(), u'0'));
    if (number.negative) digits.prepend(u'-');
    bool ok = false;
    const double value = QLocale::c().toDouble(digits, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString shownText(double deviceValue, qint16 decimals)
{
    if (decimals <= 0) return QString::number(static_cast<qint64>(deviceValue));
    return QString::number(deviceValue / std::pow(10.0, decimals), 'f', decimals);
}

// What the object's data type holds; limits left open in the description
// stand beyond it.
std::pair<double, double> typeRange(const QString& type)
{
    if (type == QStringView(Util::kUint16)) return {0.0, 65535.0};
    if (type == QStringView(Util::kInt16)) return {-32768.0, 32767.0};
    if (type == QStringView(Util::kUint32)) return {0.0, 4294967295.0};
    return {-2147483648.0, 2147483647.0};
}

} // namespace

TypedValueRule typedValueRule(const parameter& p)
{
    TypedValueRule rule;
    const auto [lowest, highest] = typeRange(p.datentyp);
    rule.minimum = std::max(p.wertMin, lowest);
    rule.maximum = std::min(p.wertMax, highest);
    rule.decimals = p.darstmodus == darst::kScaled ? std::max<qint16>(p.nachkomma, 0) : 0;
    rule.unit = p.einheit;
    return rule;
}

TypedValueCheck checkTypedValue(const AppState& app, const QString& text, const TypedValueRule& rule)
{
    const QString named = text.trimmed();
    const auto refuse = [&](QString message) { return TypedValueCheck{std::nullopt, std::move(message)}; };
    const auto minimum = [&] { return shownText(rule.minimum, rule.decimals); };
    const auto maximum = [&] {
        QString limit = shownText(rule.maximum, rule.decimals);
        if (!rule.unit.isEmpty()) limit += u' ' + rule.unit;
        return limit;
    };
    // A text that is no number of the kind says the range as well.
    const auto notOfKind = [&] {
        return refuse((rule.decimals > 0 ? app.str(kTooManyDecimals).arg(named).arg(rule.decimals)
                                         : app.str(kNotWholeNumber).arg(named)) +
                      u' ' + app.str(kAllowedRange).arg(minimum(), maximum()));
    };
    if (named.isEmpty()) return refuse(app.str(kEmptyField).arg(minimum(), maximum()));
    const std::optional<PlainNumber> shown = readPlainNumber(text);
    // Device values are whole: no more decimals typed than the object shows.
    if (!shown || shown->decimals.size() > std::max<qint16>(rule.decimals, 0)) return notOfKind();
    const std::optional<double> units = deviceUnits(*shown, std::max<qint16>(rule.decimals, 0));
    if (!units || *units < rule.minimum || *units > rule.maximum)
        return refuse(app.str(kOutsideRange).arg(named, minimum(), maximum()));
    if (rule.divisor && *units == 0) return refuse(app.str(kDivisorZero).arg(named));
    return {*units + 0.0, {}};
}

std::optional<double> typedValue(AppState& app, const QString& text, const TypedValueRule& rule)
{
    TypedValueCheck check = checkTypedValue(app, text, rule);
    if (!check.value && app.messages)
        app.messages->show(MessageIcon::Warning, app.gAppName, check.refusal, MessageButtons::Ok);
    return check.value;
}

} // namespace qoma::gui
