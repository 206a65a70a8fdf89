/*
 * Holds text as UTF-16 code units together with a locale, and converts it to and from byte
 * strings. Narrow input is widened one byte to one unit, which amounts to Latin-1; only fromUtf8
 * and toUtf8 convert between encodings. Trimming, splitting and prefix tests compare single units,
 * and case changes touch ASCII letters alone, without asking the locale.
 */
#include "common/WString.h"

#include "text/Utf.h"

#include <cctype>

namespace corvane {

namespace {

bool isTrimmed(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

WString::WString(const std::locale& loc) : locale_(loc) {}

WString::WString(const unsigned short* text, const std::locale& loc) : locale_(loc)
{
    // A null pointer gives an empty string, as in the other pointer constructors.
    if (text) {
        for (; *text; ++text) units_.push_back(static_cast<char16_t>(*text));
    }
}

WString::WString(const char16_t* text, const std::locale& loc) : units_(text ? text : u""), locale_(loc) {}

WString::WString(const WString& other, const std::locale& loc) : units_(other.units_), locale_(loc) {}

WString::WString(const char* text, const std::locale& loc) : locale_(loc)
{
    if (text) {
        // Through unsigned char, as a signed char 0xE9 would widen to 0xFFE9 instead of 0x00E9.
        for (; *text; ++text) units_.push_back(static_cast<unsigned char>(*text));
    }
}

WString::WString(const std::string& text, const std::locale& loc) : locale_(loc)
{
    units_.reserve(text.size());
    // Goes by the length, so embedded zeros are kept, where the pointer constructors stop at the
    // first.
    for (char c : text) units_.push_back(static_cast<unsigned char>(c));
}

WString::WString(std::u16string units, const std::locale& loc) : units_(std::move(units)), locale_(loc) {}

WString& WString::trim()
{
    std::size_t begin = 0;
    while (begin < units_.size() && isTrimmed(units_[begin])) ++begin;
    // For text of blanks only, begin has reached the end already and the result is empty.
    std::size_t end = units_.size();
    while (end > begin && isTrimmed(units_[end - 1])) --end;
    units_ = units_.substr(begin, end - begin);
    return *this;
}

WString WString::toUpper() const
{
    std::u16string out(units_);
    for (auto& c : out) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return WString(std::move(out), locale_);
}

WString WString::toLower() const
{
    std::u16string out(units_);
    for (auto& c : out) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return WString(std::move(out), locale_);
}

std::vector<WString> WString::split(char16_t separator) const
{
    std::vector<WString> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < units_.size(); ++i) {
        if (units_[i] == separator) {
            pieces.emplace_back(units_.substr(start, i - start), locale_);
            start = i + 1;
        }
    }
    // A piece is added only if something follows the last separator: "a;b;" gives two pieces,
    // "a;;b" three with an empty one in the middle, and empty text none.
    if (start < units_.size()) pieces.emplace_back(units_.substr(start), locale_);
    return pieces;
}

std::string WString::toNarrow() const
{
    std::string out;
    out.reserve(units_.size());
    // Keeps the low byte of each unit: U+00E9 becomes 0xE9, but U+20AC becomes 0xAC.
    for (char16_t c : units_) out.push_back(static_cast<char>(c & 0xFF));
    return out;
}

std::string WString::toUtf8() const
{
    return qoma::text::utf16ToUtf8(units_);
}

WString WString::fromUtf8(const std::string& text)
{
    return WString(qoma::text::utf8ToUtf16(text));
}

bool WString::startsWith(const WString& prefix) const
{
    return units_.size() >= prefix.units_.size() && units_.compare(0, prefix.units_.size(), prefix.units_) == 0;
}

bool WString::endsWith(const WString& suffix) const
{
    // The size test must come first, as the subtraction would wrap for a longer suffix. An empty
    // suffix matches.
    return units_.size() >= suffix.units_.size() &&
           units_.compare(units_.size() - suffix.units_.size(), suffix.units_.size(), suffix.units_) == 0;
}

WString& WString::operator+=(const WString& other)
{
    // The locale of the left side stays.
    units_ += other.units_;
    return *this;
}

WString& WString::operator+=(char16_t unit)
{
    units_.push_back(unit);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const WString& text)
{
    // A formatted string output: width, fill and adjustment apply, width resets.
    return out << text.toNarrow();
}

} // namespace corvane
