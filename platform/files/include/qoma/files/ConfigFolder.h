#pragma once
// The user's configuration folder by the XDG rule: $XDG_CONFIG_HOME when it
// is an absolute path (a relative one is ignored, as the rule says), else
// $HOME/.config when HOME is an absolute path, else .config in the home
// folder of the user's passwd entry. Never a folder below the current
// directory: with none of these there is no folder, and the reason says why.

#include <filesystem>
#include <optional>
#include <string>

namespace qoma::files {

std::optional<std::filesystem::path> userConfigFolder(std::string* reason = nullptr);

} // namespace qoma::files
