#pragma once
// One value of an INI file of the program folder, read as the private-profile
// reader with a 255-character buffer gives it: case-blind section and key, at
// most 253 characters, ending at a zero character, Windows-1252 text; empty
// when the file, the section or the key is missing.

#include <QString>

#include <optional>
#include <string>

namespace qoma::gui::Util {

inline constexpr int kProfileValueLength = 253;

QString profileText(const QString& path, const QString& section, const QString& key);

// A value as found in the file (nothing when missing) as profileText gives it:
// for a caller that reads a whole section once.
QString profileValueText(const std::optional<std::string>& value);

} // namespace qoma::gui::Util
