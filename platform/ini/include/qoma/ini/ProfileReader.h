#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qoma::ini {

// Reads one value the way GetPrivateProfileString does: section and key are
// compared without regard to case, blanks around the key and the value are
// dropped, the first matching section and key win, and lines starting with ';'
// are comments. Gives nothing when the file, the section or the key is missing;
// anything but a regular file (a FIFO, a device, a folder) counts as missing and
// is never opened for reading.
std::optional<std::string> readProfileValue(const std::filesystem::path& file, std::string_view section,
                                            std::string_view key);

// The same with a default text and the caller's buffer size: at most
// bufferSize - 1 characters are returned (nothing for a size of 0), as the
// Windows function does for a buffer of that size.
std::string readProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                              std::string_view defaultValue, std::size_t bufferSize);

} // namespace qoma::ini
