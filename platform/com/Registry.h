#pragma once
// The per-user registration file that stands in for the class registry: INI
// sections named by key paths ("CLSID\{...}\InprocServer32"), one line per
// value, "@" for a key's default value. Key paths and value names compare
// without regard to case. Comment lines (";") survive a rewrite where they
// stood: before the section or value line that followed them, also when that
// is removed. The file is QOMA_COM_REGISTRY when that is set (an absolute
// path: a relative one is refused, since it would name another file in every
// folder), else QOMA/com-registry.ini in the user's configuration folder (the
// XDG rule: $XDG_CONFIG_HOME if absolute, else ~/.config). Only a regular file is
// read or written, through a symbolic link to the file it names; every
// failure leaves the reason, naming the file, as the thread's error info.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com/HResult.h"

namespace qoma::com {

class RegistryData {
public:
    struct Key {
        std::string path;                                                  // as written
        std::map<std::string, std::pair<std::string, std::string>> values; // folded name -> (name, value)
    };

    static constexpr std::string_view kDefaultValue = "@";

    // Parses the file's text; nullopt and a reason for a malformed text.
    static std::optional<RegistryData> parse(std::string_view text, std::string* error = nullptr);
    std::string serialize() const;

    void createKey(std::string_view path);
    // Creates the key when needed. Refuses line breaks and "]" in names.
    bool setValue(std::string_view path, std::string_view name, std::string_view value);
    // Removes the key and every key below it.
    void removeTree(std::string_view path);
    bool hasKey(std::string_view path) const;
    std::optional<std::string> value(std::string_view path, std::string_view name = kDefaultValue) const;
    // Whether any key lies below path.
    bool hasSubkeys(std::string_view path) const;

private:
    // Where comment lines stood: before the line of (folded path, folded
    // value name), the name empty for the section line; ("", "") is the top.
    using Anchor = std::pair<std::string, std::string>;

    std::map<std::string, Key> keys_; // folded path -> key
    std::map<Anchor, std::vector<std::string>> comments_;
    std::vector<std::string> trailingComments_;
};

// Empty, with the reason, when there is no configuration folder.
std::string registryPath(std::string* reason = nullptr);

// Reads the current file; an absent file is an empty registry. nullopt with
// REGDB_E_READREGDB in *result for an unreadable, oversized or malformed
// file, or a path that is no regular file.
std::optional<RegistryData> readRegistry(HRESULT* result = nullptr);

// Read, change, write back under an exclusive lock, through a temporary file
// renamed over the old one (keeping its mode); the lock file beside it is
// removed again. A change that answers S_FALSE (nothing to do) writes
// nothing and is passed on. A malformed file is left
// untouched and the change refused (REGDB_E_READREGDB); a path that is no
// regular file, a read-only file or a failed write gives REGDB_E_WRITEREGDB
// and changes nothing.
HRESULT updateRegistry(const std::function<HRESULT(RegistryData&)>& change);

} // namespace qoma::com
