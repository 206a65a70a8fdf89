#include "params/TypedValue.h"

#include "core/AppState.h"
#include "core/GuiError.h"
#include "core/IpAddress.h"
#include "core/NumberReading.h"
#include "core/ValueConversions.h"
#include "core/services/MessageService.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace qoma::gui {
namespace {

constexpr int kNotWholeNumber = 6710;
constexpr int kOutsideRange = 6711;
constexpr int kTooManyDecimals = 6712;
constexpr int kMoreThanOneDecimal = 6732;
constexpr int kEmptyField = 6730;
constexpr int kAllowedRange = 6731;
constexpr int kNotHexadecimal = 7100;
constexpr int kNotIpAddress = 7101;
constexpr int kNoListEntry = 7102;

enum class Refusal { None, Empty, NotOfKind, OutsideRange };

struct Verdict {
    std::optional<double> value;
    Refusal refusal = Refusal::None;
};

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

// A number with every decimal typed, times 10^decimals: the decimal point
// moved in its digits, so no fraction is lost to scaling; none beyond a double.
std::optional<double> keptFraction(const PlainNumber& number, qint16 decimals)
{
    const qsizetype shift = decimals - number.decimals.size();
    bool ok = false;
    const double value = QLocale::c().toDouble((number.negative ? QStringLiteral("-") : QString()) + number.whole +
                                                   number.decimals + QStringLiteral("e") + QString::number(shift),
                                               &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Bits as the object holds them: negative from the sign bit on where its
// limits go below 0.
// The bits as the object holds them: unsigned where its range takes them so
// (a 32-bit mask), else the signed value of the type's width.
double bitsValue(quint32 bits, const TypedValueRule& rule)
{
    if (rule.minimum >= 0 || bits <= rule.maximum) return bits;
    if (rule.word && bits <= 0xFFFFu) return static_cast<qint16>(bits);
    return static_cast<qint32>(bits);
}

// "0x" and 1 to 8 hexadecimal digits; none for anything else.
std::optional<double> readHexadecimal(const QString& text, const TypedValueRule& rule)
{
    static const QRegularExpression kHex(QStringLiteral("^0[xX]([0-9a-fA-F]{1,8})$"));
    const QRegularExpressionMatch match = kHex.match(text);
    if (!match.hasMatch()) return std::nullopt;
    return bitsValue(match.captured(1).toUInt(nullptr, 16), rule);
}

// An address IsValidIPString takes; none for a negative part, which
// IPStringToLong cannot turn into a byte.
std::optional<double> readIpAddress(const QString& text, const TypedValueRule& rule)
{
    if (!clsIPAdress::IsValidIPString(text)) return std::nullopt;
    try {
        return bitsValue(static_cast<quint32>(clsIPAdress::IPStringToLong(text)), rule);
    } catch (const GuiError&) {
        return std::nullopt;
    }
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

// Whether the number reading would take the text as another number than
// the one it plainly writes: a decimal comma ends the number ("1,5" would
// send 1 for one and a half), and "0x" in a field that reads no hexadecimal
// ends it at its 0 ("0x10" would send 0 for sixteen) (plainly wrong result).
bool readAsAnotherNumber(const QString& text)
{
    static const QRegularExpression kDecimalComma(
        QStringLiteral("^[-+]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][-+]?\\d+)?,\\d"));
    static const QRegularExpression kHexPrefix(QStringLiteral("^[-+]?0[xX][0-9a-fA-F]"));
    // As the reading sees it: blanks, tabs and line feeds are no characters.
    QString seen = text;
    seen.removeIf([](QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; });
    return kDecimalComma.match(seen).hasMatch() || kHexPrefix.match(seen).hasMatch();
}

// "0x" and the hexadecimal digits after it, up to the first other character,
// as an unsigned value; none beyond 32 bits, which no object holds: cut, it
// would reach the object as another value (corrupted data).
std::optional<double> readHexadecimalPrefix(const QString& named)
{
    static const QRegularExpression kDigits(QStringLiteral("^0x0*([0-9a-fA-F]*)"));
    const QString digits = kDigits.match(named).captured(1);
    if (digits.size() > 8) return std::nullopt;
    return digits.isEmpty() ? 0.0 : static_cast<double>(digits.toUInt(nullptr, 16));
}

// The number a text begins with. White space of any kind in front is none of
// the number: the reading skips only blanks, tabs and line feeds, and would
// take a number after a no-break space or a carriage return as 0 (plainly
// wrong result).
Verdict judgeLeadingNumber(const QString& named, const TypedValueRule& rule)
{
    std::optional<double> units;
    if (rule.hexPrefix && named.startsWith(u"0x")) {
        units = readHexadecimalPrefix(named);
        if (!units) return {std::nullopt, Refusal::OutsideRange};
    } else if (!rule.hexPrefix && rule.form == TypedForm::Hexadecimal && named.startsWith(u"0x", Qt::CaseInsensitive)) {
        units = readHexadecimal(named, rule);
        if (!units) return {std::nullopt, Refusal::NotOfKind};
    } else {
        if (readAsAnotherNumber(named)) return {std::nullopt, Refusal::NotOfKind};
        // A number beyond the reading's reach is no 0: it lies beyond the range.
        units = Util::readNumberWithin(named);
        if (!units) return {std::nullopt, Refusal::OutsideRange};
        if (!rule.keepFraction) units = Util::roundHalfEven(*units);
    }
    // The range of the value the object gets.
    const double written = Util::roundHalfEven(*units);
    if (written < rule.minimum || written > rule.maximum) return {std::nullopt, Refusal::OutsideRange};
    return {*units + 0.0, Refusal::None};
}

Verdict judge(const QString& text, const TypedValueRule& rule)
{
    const QString named = text.trimmed();
    if (rule.leadingNumber) return judgeLeadingNumber(named, rule);
    std::optional<double> units;
    if (named.isEmpty()) {
        return {std::nullopt, Refusal::Empty};
    } else if (rule.form == TypedForm::IpAddress) {
        units = readIpAddress(named, rule);
        if (!units) return {std::nullopt, Refusal::NotOfKind};
    } else if (rule.form == TypedForm::Hexadecimal && named.startsWith(u"0x", Qt::CaseInsensitive)) {
        units = readHexadecimal(named, rule);
        if (!units) return {std::nullopt, Refusal::NotOfKind};
    } else {
        const qint16 decimals = rule.form == TypedForm::Number ? std::max<qint16>(rule.decimals, 0) : 0;
        const std::optional<PlainNumber> shown = readPlainNumber(named);
        if (!shown) return {std::nullopt, Refusal::NotOfKind};
        if (rule.keepFraction) {
            units = keptFraction(*shown, decimals);
        } else {
            // Device values are whole: no more decimals typed than the object shows.
            if (shown->decimals.size() > decimals) return {std::nullopt, Refusal::NotOfKind};
            units = deviceUnits(*shown, decimals);
        }
        if (!units) return {std::nullopt, Refusal::OutsideRange};
    }
    if (*units < rule.minimum || *units > rule.maximum) return {std::nullopt, Refusal::OutsideRange};
    return {*units + 0.0, Refusal::None};
}

} // namespace

TypedValueRule dataTypeRule(const QString& dataType)
{
    TypedValueRule rule;
    std::tie(rule.minimum, rule.maximum) = typeRange(dataType);
    rule.word = dataType == QStringView(Util::kUint16) || dataType == QStringView(Util::kInt16);
    rule.form = TypedForm::Hexadecimal;
    return rule;
}

TypedValueRule objectBitsRule(const QString& dataType)
{
    TypedValueRule rule = dataTypeRule(dataType);
    rule.word = false;
    const bool known = dataType == QStringView(Util::kUint16) || dataType == QStringView(Util::kInt16) ||
                       dataType == QStringView(Util::kUint32) || dataType == QStringView(Util::kInt32);
    if (!known) rule.maximum = 4294967295.0;
    return rule;
}

TypedValueRule typedValueRule(const parameter& p)
{
    TypedValueRule rule;
    std::tie(rule.minimum, rule.maximum) = typeRange(p.datentyp);
    rule.decimals = p.darstmodus == darst::kScaled ? std::max<qint16>(p.nachkomma, 0) : 0;
    rule.unit = p.einheit;
    rule.word = p.datentyp == QStringView(Util::kUint16) || p.datentyp == QStringView(Util::kInt16);
    if (p.darstmodus == darst::kHex) rule.form = TypedForm::Hexadecimal;
    if (p.darstmodus == darst::kIpAddress) rule.form = TypedForm::IpAddress;
    return rule;
}

TypedValueRule parameterTextRule(const parameter& p)
{
    TypedValueRule rule = typedValueRule(p);
    const bool list = p.darstmodus == darst::kValueList || p.darstmodus == darst::kBitList;
    rule.leadingNumber = rule.form == TypedForm::Number && rule.decimals == 0 && !list;
    rule.keepFraction = rule.leadingNumber;
    return rule;
}

bool withinLimits(const parameter& p, double value)
{
    return value >= p.wertMin && value <= p.wertMax;
}

TypedValueCheck checkTypedValue(const AppState& app, const QString& text, const TypedValueRule& rule)
{
    const Verdict verdict = judge(text, rule);
    if (verdict.value) return {verdict.value, {}};
    const QString named = text.trimmed();
    // A number a text begins with is taken in device units.
    const qint16 decimals = rule.leadingNumber ? qint16(0) : rule.decimals;
    const auto minimum = [&] { return shownText(rule.minimum, decimals); };
    const auto maximum = [&] {
        QString limit = shownText(rule.maximum, decimals);
        if (!rule.unit.isEmpty()) limit += u' ' + rule.unit;
        return limit;
    };
    const auto notOfKind = [&] {
        switch (rule.form) {
            case TypedForm::IpAddress:
                return app.str(kNotIpAddress).arg(named);
            case TypedForm::Hexadecimal:
                return app.str(kNotHexadecimal).arg(named);
            case TypedForm::Number:
                break;
        }
        if (decimals == 1) return app.str(kMoreThanOneDecimal).arg(named);
        return decimals > 0 ? app.str(kTooManyDecimals).arg(named).arg(decimals) : app.str(kNotWholeNumber).arg(named);
    };
    QString refusal;
    switch (verdict.refusal) {
        case Refusal::Empty:
            refusal = app.str(kEmptyField).arg(minimum(), maximum());
            break;
        case Refusal::NotOfKind:
            // A text that is no number of the kind says the range as well.
            refusal = notOfKind() + u' ' + app.str(kAllowedRange).arg(minimum(), maximum());
            break;
        case Refusal::OutsideRange:
            // An empty text read as 0 beyond the range is named as empty.
            refusal = named.isEmpty() ? app.str(kEmptyField).arg(minimum(), maximum())
                                      : app.str(kOutsideRange).arg(named, minimum(), maximum());
            break;
        case Refusal::None:
            break;
    }
    return {std::nullopt, refusal};
}

std::optional<double> typedValue(AppState& app, const QString& text, const TypedValueRule& rule)
{
    TypedValueCheck check = checkTypedValue(app, text, rule);
    if (!check.value && app.messages)
        app.messages->show(MessageIcon::Warning, app.gAppName, check.refusal, MessageButtons::Ok);
    return check.value;
}

std::optional<double> checkedNumber(const QString& text, const TypedValueRule& rule)
{
    return judge(text, rule).value;
}

namespace {

bool isList(const parameter& p)
{
    return p.darstmodus == darst::kValueList || p.darstmodus == darst::kBitList;
}

// A list parameter's value of an entry's name, or of the names of the bits
// set joined by ","; none, with the name not in the list, for any other text.
std::optional<double> listValue(const parameter& p, const TypedValueRule& rule, const QString& text, QString& unknown)
{
    const auto entryValue = [&](const QString& name) -> std::optional<double> {
        const auto at = p.darstCollDisplay.indexOf(name);
        if (at < 0) return std::nullopt;
        return judge(p.darstCollValue.value(at), TypedValueRule{}).value;
    };
    if (p.darstmodus == darst::kValueList) {
        const std::optional<double> entry = entryValue(text);
        if (!entry) unknown = text;
        return entry;
    }
    quint32 bits = 0;
    QString rest = text;
    while (!rest.isEmpty()) {
        const QString name = nextListToken(rest);
        const std::optional<double> entry = entryValue(name);
        if (!entry) {
            unknown = name;
            return std::nullopt;
        }
        bits |= static_cast<quint32>(static_cast<qint64>(*entry));
    }
    return bitsValue(bits, rule);
}

} // namespace

std::optional<double> checkedParameterValue(const parameter& p, const QString& text)
{
    const TypedValueRule rule = parameterTextRule(p);
    QString unknown;
    const std::optional<double> value = isList(p) ? listValue(p, rule, text, unknown) : judge(text, rule).value;
    if (!value || !withinLimits(p, *value)) return std::nullopt;
    // A list's value within what its type holds; the check held a text's to it.
    if (isList(p) && (*value < rule.minimum || *value > rule.maximum)) return std::nullopt;
    return *value + 0.0;
}

TypedValueCheck checkParameterText(const AppState& app, const parameter& p, const QString& text)
{
    const TypedValueRule rule = parameterTextRule(p);
    TypedValueCheck check;
    if (!isList(p)) {
        check = checkTypedValue(app, text, rule);
    } else {
        QString unknown;
        check.value = listValue(p, rule, text, unknown);
        if (!check.value) return {std::nullopt, app.str(kNoListEntry).arg(unknown)};
        if (*check.value < rule.minimum || *check.value > rule.maximum)
            return checkTypedValue(app, QString::number(*check.value, 'f', 0), rule);
    }
    // Beyond the parameter's own limits the value it holds stays, unnamed.
    if (check.value && !withinLimits(p, *check.value)) return {};
    return check;
}

} // namespace qoma::gui
