#include "common/WString.h"

#include <cctype>

namespace corvane {

namespace {

bool isTrimmed(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

}  // namespace

WString::WString(const std::locale& loc) : locale_(loc) {}

WString::WString(const unsigned short* text, const std::locale& loc) : locale_(loc) {
    if (text) {
        for (; *text; ++text) units_.push_back(static_cast<char16_t>(*text));
    }
}

WString::WString(const char16_t* text, const std::locale& loc)
    : units_(text ? text : u""), locale_(loc) {}

WString::WString(const WString& other, const std::locale& loc) : units_(other.units_), locale_(loc) {}

WString::WString(const char* text, const std::locale& loc) : locale_(loc) {
    if (text) {
        for (; *text; ++text) units_.push_back(static_cast<unsigned char>(*text));
    }
}

WString::WString(const std::string& text, const std::locale& loc) : locale_(loc) {
    units_.reserve(text.size());
    for (char c : text) units_.push_back(static_cast<unsigned char>(c));
}

WString::WString(std::u16string units, const std::locale& loc) : units_(std::move(units)), locale_(loc) {}

WString& WString::trim() {
    std::size_t begin = 0;
    while (begin < units_.size() && isTrimmed(units_[begin])) ++begin;
    std::size_t end = units_.size();
    while (end > begin && isTrimmed(units_[end - 1])) --end;
    units_ = units_.substr(begin, end - begin);
    return *this;
}

WString WString::toUpper() const {
    std::u16string out(units_);
    for (auto& c : out) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return WString(std::move(out), locale_);
}

WString WString::toLower() const {
    std::u16string out(units_);
    for (auto& c : out) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return WString(std::move(out), locale_);
}

std::vector<WString> WString::split(char16_t separator) const {
    std::vector<WString> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < units_.size(); ++i) {
        if (units_[i] == separator) {
            pieces.emplace_back(units_.substr(start, i - start), locale_);
            start = i + 1;
        }
    }
    if (start < units_.size()) pieces.emplace_back(units_.substr(start), locale_);
    return pieces;
}

std::string WString::toNarrow() const {
    std::string out;
    out.reserve(units_.size());
    for (char16_t c : units_) out.push_back(static_cast<char>(c & 0xFF));
    return out;
}

std::string WString::toUtf8() const {
    std::string out;
    out.reserve(units_.size());
    for (std::size_t i = 0; i < units_.size(); ++i) {
        uint32_t cp = units_[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units_.size() && units_[i + 1] >= 0xDC00 &&
            units_[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units_[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

WString WString::fromUtf8(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        uint32_t cp = s[i];
        std::size_t extra = 0;
        if (cp >= 0xF0 && cp <= 0xF4) {
            cp &= 0x07;
            extra = 3;
        } else if (cp >= 0xE0) {
            cp &= 0x0F;
            extra = 2;
        } else if (cp >= 0xC2 && cp < 0xE0) {
            cp &= 0x1F;
            extra = 1;
        } else if (cp >= 0x80) {
            out.push_back(0xFFFD);  // stray continuation or invalid lead byte
            ++i;
            continue;
        }
        bool valid = true;
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) valid = false;
            else cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!valid) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        i += extra + 1;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return WString(std::move(out));
}

bool WString::startsWith(const WString& prefix) const {
    return units_.size() >= prefix.units_.size() && units_.compare(0, prefix.units_.size(), prefix.units_) == 0;
}

bool WString::endsWith(const WString& suffix) const {
    return units_.size() >= suffix.units_.size() &&
           units_.compare(units_.size() - suffix.units_.size(), suffix.units_.size(), suffix.units_) == 0;
}

WString& WString::operator+=(const WString& other) {
    units_ += other.units_;
    return *this;
}

WString& WString::operator+=(char16_t unit) {
    units_.push_back(unit);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const WString& text) {
    // A formatted string output: width, fill and adjustment apply, width resets.
    return out << text.toNarrow();
}

}  // namespace corvane
