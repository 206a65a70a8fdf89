/*
 * Turns integers into padded decimal or hexadecimal text and reads them back. The formatting
 * functions build bare digits and share one padding step. The parsing functions share one reader
 * that reports sign, magnitude and flags, and each then applies its own range rule. Text without a
 * number gives 0, values out of range are clamped to a limit of the type, and whatever follows the
 * number is ignored.
 */
#include "common/NumberText.h"

#include <limits>

namespace corvane {

namespace {

// The width is a minimum: longer text is not cut. Fill goes on the left, and a fill of 0 means a
// space.
WString pad(std::string digits, int width, char fill)
{
    if (width > 0 && digits.size() < static_cast<std::size_t>(width)) {
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), fill == 0 ? ' ' : fill);
    }
    return WString(digits);
}

std::string decimalDigits(uint64_t magnitude)
{
    // The loop below would leave 0 without a digit.
    if (magnitude == 0) return "0";
    std::string out;
    while (magnitude) {
        out.insert(out.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    }
    return out;
}

int digitValue(char16_t c, int base)
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
        v = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
        v = c - u'A' + 10;
    return v < base ? v : -1;
}

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// The magnitude means something only while overflow is false, so callers test overflow first.
struct Reading {
    bool found = false; // at least one digit was read
    bool negative = false;
    bool overflow = false; // more than 64 bits of magnitude
    uint64_t magnitude = 0;
};

// Reads one number as formatted stream input would: optional sign, optional
// "0x" prefix for hexadecimal, digits up to the first character that cannot
// continue it.
Reading readNumber(const std::u16string& s, int base)
{
    Reading r;
    std::size_t i = 0;
    // Only decimal input may start with white space; " 1f" read as hexadecimal finds no digit.
    if (base == 10) {
        while (i < s.size() && isSpace(s[i])) ++i;
    }
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        r.negative = s[i] == u'-';
        ++i;
    }
    if (base == 16 && i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        // "0x" alone still reads as the number 0
        r.found = true;
        i += 2;
    }
    for (; i < s.size(); ++i) {
        int d = digitValue(s[i], base);
        if (d < 0) break;
        r.found = true;
        // Tested before multiplying, as the product itself would wrap. With 1844674407370955161
        // read so far, a further 5 just fits and a 6 sets overflow. The remaining digits are still
        // consumed.
        if (r.magnitude > (std::numeric_limits<uint64_t>::max() - d) / base)
            r.overflow = true;
        else
            r.magnitude = r.magnitude * base + d;
    }
    return r;
}

constexpr uint64_t kUint32Max = std::numeric_limits<uint32_t>::max();

} // namespace

WString toString(int32_t value, int width, char fill)
{
    // Negated in 64 bits, because 2147483648, the magnitude of the smallest int32_t, does not fit
    // in 32 signed bits.
    uint64_t magnitude = value < 0 ? uint64_t(0) - static_cast<int64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = decimalDigits(magnitude);
    if (value < 0) digits.insert(digits.begin(), '-');
    return pad(digits, width, fill);
}

WString toStringUnsigned(uint32_t value, int width, char fill)
{
    return pad(decimalDigits(value), width, fill);
}

WString toHexString(uint32_t value, int width, char fill)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string digits;
    // The body runs at least once, so 0 gives "0".
    do {
        digits.insert(digits.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value);
    // The width counts the digits without the prefix: 0x801 with width 4 and fill '0' gives
    // "0x0801".
    return WString("0x") + pad(digits, width, fill);
}

int32_t toLong(const WString& text)
{
    Reading r = readNumber(text.units(), 10);
    if (!r.found) return 0;
    if (r.negative) {
        // A magnitude of exactly 2^31 is still in range here, unlike on the positive side.
        if (r.overflow || r.magnitude > uint64_t(1) << 31) return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(-static_cast<int64_t>(r.magnitude));
    }
    if (r.overflow || r.magnitude > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(r.magnitude);
}

uint32_t toUnsigned(const WString& text)
{
    Reading r = readNumber(text.units(), 10);
    if (!r.found) return 0;
    if (r.overflow || r.magnitude > kUint32Max) return static_cast<uint32_t>(kUint32Max);
    uint32_t v = static_cast<uint32_t>(r.magnitude);
    // A minus sign wraps modulo 2^32: "-1" gives 4294967295.
    return r.negative ? static_cast<uint32_t>(0u - v) : v;
}

uint32_t hexToUnsigned(const WString& text)
{
    Reading r = readNumber(text.units(), 16);
    if (!r.found) return 0;
    if (r.overflow || r.magnitude > kUint32Max) return static_cast<uint32_t>(kUint32Max);
    uint32_t v = static_cast<uint32_t>(r.magnitude);
    return r.negative ? static_cast<uint32_t>(0u - v) : v;
}

int32_t hexToLong(const WString& text)
{
    Reading r = readNumber(text.units(), 16);
    if (!r.found) return 0;
    if (r.overflow || r.magnitude > kUint32Max) {
        return r.negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    }
    uint32_t v = static_cast<uint32_t>(r.magnitude);
    // Up to 32 bits are taken as a bit pattern, so "0xFFFFFFFF" gives -1; only longer values are
    // clamped above.
    return static_cast<int32_t>(r.negative ? 0u - v : v);
}

} // namespace corvane
