#pragma once
// The component's text type: 16-bit code units (the units of COM strings)
// plus the locale the text was made with.

#include <cstdint>
#include <locale>
#include <ostream>
#include <string>
#include <vector>

namespace corvane {

class WString {
public:
    explicit WString(const std::locale& loc = std::locale::classic());
    WString(const unsigned short* text, const std::locale& loc = std::locale::classic());
    WString(const char16_t* text, const std::locale& loc = std::locale::classic());
    WString(const WString& other, const std::locale& loc);
    // Widening: each byte becomes the code unit of the same value.
    WString(const char* text, const std::locale& loc = std::locale::classic());
    WString(const std::string& text, const std::locale& loc = std::locale::classic());
    WString(std::u16string units, const std::locale& loc = std::locale::classic());
    WString(const WString&) = default;
    WString(WString&&) noexcept = default;
    WString& operator=(const WString&) = default;
    WString& operator=(WString&&) noexcept = default;

    // Removes leading and trailing " \t\n\r" in place.
    WString& trim();
    // ASCII letters only; every other code unit is kept.
    WString toUpper() const;
    WString toLower() const;
    // Every piece ending at a separator is kept (also empty ones); the piece
    // after the last separator only when it is not empty.
    std::vector<WString> split(char16_t separator) const;
    // Keeps the low 8 bits of each code unit.
    std::string toNarrow() const;
    // The texts as the system's 8-bit form for files, paths and trace lines
    // (UTF-8 on this platform).
    std::string toUtf8() const;
    static WString fromUtf8(const std::string& text);

    const char16_t* c_str() const { return units_.c_str(); }
    const std::u16string& units() const { return units_; }
    const std::locale& getLocale() const { return locale_; }
    std::size_t size() const { return units_.size(); }
    bool empty() const { return units_.empty(); }
    char16_t operator[](std::size_t i) const { return units_[i]; }
    bool startsWith(const WString& prefix) const;
    bool endsWith(const WString& suffix) const;

    WString& operator+=(const WString& other);
    WString& operator+=(char16_t unit);
    friend WString operator+(WString a, const WString& b) { return a += b; }
    friend WString operator+(WString a, const char* b) { return a += WString(b); }
    friend WString operator+(const char* a, const WString& b) { return WString(a) += b; }
    friend bool operator==(const WString& a, const WString& b) { return a.units_ == b.units_; }
    friend bool operator<(const WString& a, const WString& b) { return a.units_ < b.units_; }

private:
    std::u16string units_;
    std::locale locale_;
};

// Formatted output of the narrowed text: width, fill and adjustment apply.
std::ostream& operator<<(std::ostream& out, const WString& text);

} // namespace corvane

template <>
struct std::hash<corvane::WString> {
    std::size_t operator()(const corvane::WString& s) const noexcept { return std::hash<std::u16string>()(s.units()); }
};
