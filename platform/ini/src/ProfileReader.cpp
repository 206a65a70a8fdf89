/*
 * Looks up one key by scanning the file's lines from the top, opening and reading it anew on each
 * call. The string variant builds on the optional one, adding the default and the cut to the
 * buffer size.
 */
#include "qoma/ini/ProfileReader.h"

#include "IniFile.h"
#include "LineRules.h"

namespace qoma::ini {

using detail::equalNoCase;
using detail::sectionName;
using detail::trim;

std::optional<std::string> readProfileValue(const std::filesystem::path& file, std::string_view section,
                                            std::string_view key)
{
    auto opened = detail::openIniFile(file);
    if (!opened) return std::nullopt;
    std::istream& in = *opened;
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
        // Keys above the first section head belong to no section and are passed over.
        if (!inSection) continue;
        // The first '=' splits the line, so "a=b=c" gives the value "b=c".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        if (equalNoCase(trim(line.substr(0, equals)), wantedKey)) return std::string(trim(line.substr(equals + 1)));
    }
    return std::nullopt;
}

std::string readProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                              std::string_view defaultValue, std::size_t bufferSize)
{
    // Must come first: bufferSize - 1 would wrap around for 0 and cut nothing.
    if (bufferSize == 0) return {};
    // A key present with nothing after '=' gives an empty text, not the default.
    auto value = readProfileValue(file, section, key).value_or(std::string(trim(defaultValue)));
    if (value.size() > bufferSize - 1) value.resize(bufferSize - 1);
    return value;
}

} // namespace qoma::ini
