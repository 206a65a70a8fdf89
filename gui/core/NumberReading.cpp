/*
 * Reads numbers from text by the program's own rule, independent of the locale. readNumberWithin
 * strips the ignored characters, then hands the rest to the hexadecimal or the decimal reader; no
 * value means out of range, while text without a number is a plain 0. readNumber folds both cases
 * into 0.
 */
#include "core/NumberReading.h"

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace qoma::gui::Util {
namespace {

bool ignored(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Without a digit after the prefix, count and value stay 0 and the result is 0.
std::optional<double> readHexLiteral(QStringView digits)
{
    std::uint64_t value = 0;
    int count = 0;
    for (const QChar c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0) break;
        ++count;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Tested at each digit, so value never exceeds 36 bits and cannot wrap, however long the
        // literal. Leading zeros do not trip it.
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    // The number of digits decides, not the value: FFFF gives -1, but 0FFFF has five digits and
    // gives 65535.
    if (count <= 4) return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    if (value < 0x80000000ull) return static_cast<double>(value);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// The number's characters for from_chars; on the stack for every number a
// line can sensibly hold.
using NumberChars = QVarLengthArray<char, 64>;

// Of a number beyond a double's reach, whether it is beyond it by its size
// rather than by lying so near 0 that it is 0: the power of ten of its first
// significant digit, with the exponent, is above 0.
bool beyondByItsSize(const NumberChars& number)
{
    // first is the index of the first nonzero digit, counted without the point; it stays -1 when
    // all digits are 0.
    qint64 wholeDigits = 0, digits = 0, first = -1;
    qsizetype i = 0;
    bool point = false;
    for (; i < number.size() && number[i] != 'e'; ++i) {
        const char c = number[i];
        if (c == '.') point = true;
        if (c < '0' || c > '9') continue;
        if (first < 0 && c != '0') first = digits;
        ++digits;
        if (!point) ++wholeDigits;
    }
    qint64 exponent = 0;
    bool negative = false;
    for (; i < number.size(); ++i) {
        // This loop starts at the 'e', so the number's own leading minus is not mistaken for the
        // exponent's.
        if (number[i] == '-') negative = true;
        // Far beyond a double's powers either way: no overflow of its own.
        if (number[i] >= '0' && number[i] <= '9') exponent = std::min<qint64>(exponent * 10 + (number[i] - '0'), 1000000);
    }
    // 1e400 gives 1 - 1 - 0 + 400 = 400, too large; 0.001e-400 gives 1 - 1 - 3 - 400 = -403, so
    // near 0 that it counts as 0.
    return first >= 0 && wholeDigits - 1 - first + (negative ? -exponent : exponent) > 0;
}

std::optional<double> readDecimal(QStringView text)
{
    NumberChars number;
    qsizetype i = 0;
    const auto isDigit = [&](qsizetype at) { return at < text.size() && text[at] >= u'0' && text[at] <= u'9'; };
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        // Only a minus is copied, because from_chars rejects a leading plus.
        if (text[i] == u'-') number.append('-');
        ++i;
    }
    bool digits = false;
    while (isDigit(i)) {
        number.append(static_cast<char>(text[i++].unicode()));
        digits = true;
    }
    if (i < text.size() && text[i] == u'.') {
        number.append('.');
        ++i;
        while (isDigit(i)) {
            number.append(static_cast<char>(text[i++].unicode()));
            digits = true;
        }
    }
    // A lone sign or point ends here as 0, before from_chars could report it as an error.
    if (!digits) return 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        // The exponent is collected apart and joined only once a digit is found, so "2e+" reads as
        // 2.
        qsizetype j = i + 1;
        NumberChars exponent{'e'};
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) exponent.append(static_cast<char>(text[j++].unicode()));
        if (isDigit(j)) {
            while (isDigit(j)) exponent.append(static_cast<char>(text[j++].unicode()));
            number.append(exponent.constData(), exponent.size());
        }
    }
    double value = 0;
    const auto result = std::from_chars(number.constData(), number.constData() + number.size(), value);
    // from_chars reports too large and too small with the same error and leaves value untouched,
    // hence the separate look at the digits.
    if (result.ec == std::errc::result_out_of_range) return beyondByItsSize(number) ? std::nullopt : std::optional(0.0);
    if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

double readNumber(QStringView text)
{
    return readNumberWithin(text).value_or(0.0);
}

std::optional<double> readNumberWithin(QStringView text)
{
    QVarLengthArray<char16_t, 64> kept;
    kept.reserve(text.size());
    // Stripping comes before the prefix test, so "1 000" reads as 1000 and "& hFF" is still
    // hexadecimal.
    for (const QChar c : text) {
        if (!ignored(c)) kept.append(c.unicode());
    }
    const QStringView view(kept.constData(), kept.size());
    if (view.size() >= 2 && view[0] == u'&' && (view[1] == u'h' || view[1] == u'H')) return readHexLiteral(view.mid(2));
    return readDecimal(view);
}

// The result stays a double; whoever narrows it to an integer has to mind the range.
double roundHalfEven(double value)
{
    // The default floating-point environment rounds to nearest, ties to even.
    return std::nearbyint(value);
}

} // namespace qoma::gui::Util
