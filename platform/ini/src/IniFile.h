#pragma once
// The one way the profile readers open an INI file: a regular file only,
// read whole and bounded, so a FIFO, device or folder in its place reads as
// a missing file instead of blocking the caller.

#include <istream>
#include <sstream>
#include <filesystem>
#include <optional>

namespace qoma::ini::detail {

// Larger files are refused: no INI file of ours comes near it.
inline constexpr std::size_t kMaxIniBytes = 8u << 20;

// The file's lines, or nothing when it is missing or not a regular file.
std::optional<std::istringstream> openIniFile(const std::filesystem::path& file);

} // namespace qoma::ini::detail
