#pragma once
// The line rules of the profile readers: blanks, case and section heads as
// GetPrivateProfileString takes them.

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

namespace qoma::ini::detail {

inline std::string_view trim(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

inline bool equalNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The text as equalNoCase compares it.
inline std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// "[name]" with blanks allowed around the name; anything after ']' is ignored.
inline std::optional<std::string_view> sectionName(std::string_view line)
{
    if (line.empty() || line.front() != '[') return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trim(line.substr(1, close - 1));
}

} // namespace qoma::ini::detail
