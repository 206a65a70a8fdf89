/*
 * Converts drive values between hexadecimal text, raw bits and double, and reads typed text as
 * numbers. The data type name decides how many digits or bits count and whether they carry a sign.
 * Typed text goes through textToValue first, which passes anything without the 0x prefix to
 * readNumber; textToHex and textToInteger build on its result.
 */
#include "core/ValueConversions.h"

#include "core/GuiError.h"
#include "core/NumberReading.h"

#include <cmath>
#include <cstdint>

namespace qoma::gui::Util {
namespace {

// Every character one digit, non-digits counting as 0.
double accumulateDigits(double start, QStringView digits)
{
    double result = start;
    for (const QChar c : digits) {
        const int digit = hexDigitValue(c);
        result = result * 16 + (digit < 0 ? 0 : digit);
    }
    return result;
}

double signedLiteral(QStringView digits)
{
    return readNumber(QString(QStringLiteral("&h") + digits.toString()));
}

QString padded(QString text, int digits)
{
    if (text.size() < digits) text.prepend(QString(digits - text.size(), u'0'));
    return text;
}

const char kHexDigits[] = "0123456789ABCDEF";

} // namespace

double hexToValue(QStringView hex, QStringView dataType)
{
    if (dataType == QStringView(kUint32)) return accumulateDigits(0, hex);
    if (dataType == QStringView(kUint16)) return accumulateDigits(0, hex.right(4));
    if (dataType == QStringView(kInt16)) return signedLiteral(hex.right(4));
    // The signed upper half seeds the lower digits: FFFFFFFE starts at -1, stays there through
    // three F digits and ends at -1 * 16 + 14 = -2.
    if (dataType == QStringView(kInt32))
        return accumulateDigits(signedLiteral(hex.left(4)), hex.size() > 4 ? hex.mid(4) : QStringView());
    return 0;
}

double bitsToValue(quint32 bits, QStringView dataType)
{
    if (dataType == QStringView(kUint32)) return bits;
    if (dataType == QStringView(kUint16)) return bits & 0xFFFFu;
    if (dataType == QStringView(kInt16)) return static_cast<qint16>(bits & 0xFFFFu);
    if (dataType == QStringView(kInt32)) return static_cast<qint32>(bits);
    return 0;
}

QString valueToHex(double value, int digits)
{
    const auto unwritable = [digits] { return QStringLiteral("00000000").left(digits < 0 ? 0 : digits); };
    if (!std::isfinite(value)) return unwritable();
    double v = roundHalfEven(value);
    QString text;
    if (v > 0) {
        while (v > 0) {
            // Digits come lowest first and the arithmetic stays in doubles, so values beyond 32
            // bits are written too: 26 gives A, then 1, for "1A".
            const double quotient = std::floor(v / 16);
            text.prepend(QChar(kHexDigits[static_cast<int>(v - 16 * quotient)]));
            v = quotient;
        }
    } else if (v == 0) {
        text = QStringLiteral("0");
    } else if (v >= -2147483648.0) {
        // A negative double cast straight to unsigned is undefined; by way of 64 bits it wraps, so
        // -1 gives FFFFFFFF.
        const auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(v));
        text = QString::number(bits, 16).toUpper().rightJustified(8, u'0');
    } else {
        return unwritable();
    }
    return padded(text, digits);
}

QString int16ToHex(qint16 value, int digits)
{
    const auto bits = static_cast<quint16>(value);
    QString text = QString::number(bits, 16).toUpper();
    if (value < 0) text = text.rightJustified(4, u'0');
    // The padding is zeros for negative values too: -1 in 8 digits is 0000FFFF.
    return padded(text, digits);
}

QString byteToHex(quint8 value)
{
    return QString::number(value, 16).toUpper().rightJustified(2, u'0');
}

double textToValue(QStringView text)
{
    if (!text.startsWith(u"0x")) return readNumber(text);
    std::uint64_t value = 0;
    for (const QChar c : text.mid(2)) {
        if (c == u' ' || c == u'\t' || c == u'\n') continue;
        const int digit = hexDigitValue(c);
        if (digit < 0) break;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Tested after each digit, so the 64-bit value cannot wrap however long the text is.
        if (value > 0xFFFFFFFFull) return 0;
    }
    return static_cast<double>(value);
}

QString textToHex(QStringView text, int digits)
{
    return valueToHex(textToValue(text), digits);
}

QString serialNumberText(QStringView highText, QStringView lowText)
{
    // The low part is not padded: 0001 and 0000000A give "110".
    return QString::number(quint32(hexToValue(highText, u"UINT16"))) + QString::number(quint32(hexToValue(lowText, kUint32)));
}

qint16 textToInteger(QStringView text)
{
    const double rounded = roundHalfEven(textToValue(text));
    // The negated range also catches NaN, which fails both comparisons. 0xFFFF is 65535 here and
    // throws.
    if (!(rounded >= -32768 && rounded <= 32767)) throw GuiError::overflow();
    return static_cast<qint16>(rounded);
}

} // namespace qoma::gui::Util
