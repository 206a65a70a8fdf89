/*
 * Reads an INI file whole into a string stream that owns the bytes; absent and refused files alike
 * give nothing, the reason dropped.
 */
#include "IniFile.h"

#include "qoma/files/RegularFile.h"

#include <string>

namespace qoma::ini::detail {

std::optional<std::istringstream> openIniFile(const std::filesystem::path& file)
{
    std::string bytes;
    std::string reason;
    if (files::readRegularFile(file.string(), kMaxIniBytes, bytes, reason) != files::ReadStatus::Read)
        return std::nullopt;
    return std::istringstream(std::move(bytes));
}

} // namespace qoma::ini::detail
