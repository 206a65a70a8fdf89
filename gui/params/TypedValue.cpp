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

// Digits with at most one decimal separator ("." or the locale's), a sign in
// front; nothing else, so "12abc", "1e3" and "" are no numbers.
std::optional<double> readPlainNumber(const QString& typed)
{
    static const QRegularExpression kNumber(QStringLiteral("^[-+]?(\\d{1,18}([.,]\\d{0,18})?|[.,]\\d{1,18})$"));
    QString text = typed.trimmed();
    if (!kNumber.match(text).hasMatch()) return std::nullopt;
    const QChar separator = QLocale().decimalPoint().front();
    if (text.contains(u',') && separator != u',') return std::nullopt;
    text.replace(u',', u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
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
    const auto notOfKind = [&] {
        return refuse(rule.decimals > 0 ? app.str(kTooManyDecimals).arg(named).arg(rule.decimals)
                                        : app.str(kNotWholeNumber).arg(named));
    };
    const std::optional<double> shown = readPlainNumber(text);
    if (!shown) return notOfKind();
    // Device values are whole: no more decimals than the object shows.
    const double units = *shown * std::pow(10.0, rule.decimals);
    const double whole = std::nearbyint(units);
    if (std::fabs(units - whole) > 1e-6 * std::max(1.0, std::fabs(units))) return notOfKind();
    if (whole < rule.minimum || whole > rule.maximum) {
        QString maximum = shownText(rule.maximum, rule.decimals);
        if (!rule.unit.isEmpty()) maximum += u' ' + rule.unit;
        return refuse(app.str(kOutsideRange).arg(named, shownText(rule.minimum, rule.decimals), maximum));
    }
    if (rule.divisor && whole == 0) return refuse(app.str(kDivisorZero).arg(named));
    return {whole + 0.0, {}};
}

std::optional<double> typedValue(AppState& app, const QString& text, const TypedValueRule& rule)
{
    TypedValueCheck check = checkTypedValue(app, text, rule);
    if (!check.value && app.messages)
        app.messages->show(MessageIcon::Warning, app.gAppName, check.refusal, MessageButtons::Ok);
    return check.value;
}

} // namespace qoma::gui
