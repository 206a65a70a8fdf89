#include "qoma/ini/ProfileReader.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace qoma::ini {
namespace {

std::string_view trim(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// "[name]" with blanks allowed around the name; anything after ']' is ignored.
std::optional<std::string_view> sectionName(std::string_view line)
{
    if (line.empty() || line.front() != '[') return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trim(line.substr(1, close - 1));
}

} // namespace

std::optional<std::string> readProfileValue(const std::filesystem::path& file, std::string_view section,
                                            std::string_view key)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const auto wantedSection = trim(section);
    const auto wantedKey = trim(key);
    bool inSection = false;
    std::string raw;
    while (std::getline(in, raw)) {
        const auto line = trim(raw);
        if (line.empty() || line.front() == ';') continue;
        if (const auto name = sectionName(line)) {
            // A second section of the same name is not searched: the first one
            // has already been read to its end.
            if (inSection) return std::nullopt;
            inSection = equalNoCase(*name, wantedSection);
            continue;
        }
        if (!inSection) continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        if (equalNoCase(trim(line.substr(0, equals)), wantedKey)) return std::string(trim(line.substr(equals + 1)));
    }
    return std::nullopt;
}

std::string readProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                              std::string_view defaultValue, std::size_t bufferSize)
{
    if (bufferSize == 0) return {};
    auto value = readProfileValue(file, section, key).value_or(std::string(trim(defaultValue)));
    if (value.size() > bufferSize - 1) value.resize(bufferSize - 1);
    return value;
}

} // namespace qoma::ini
