#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qoma::ini {

// One section of an INI file read whole, for a caller that looks up many of
// its keys: every lookup answers as readProfileValue would for that file,
// section and key (case-blind, trimmed, the first section of the name and
// its first key win, ';' comments), without reading the file again.
class ProfileSection {
public:
    ProfileSection() = default;
    static ProfileSection read(const std::filesystem::path& file, std::string_view section);

    std::optional<std::string> value(std::string_view key) const;

private:
    // Keys lower-cased as the comparison does.
    std::unordered_map<std::string, std::string> values_;
};

// A section read again only when its file changed (another size, time of the
// last write or of the last change, to the nanosecond, or it appeared or went):
// a lookup costs one look at the file's status, not a read. Anything but a
// regular file reads as a missing one.
class CachedProfileSection {
public:
    CachedProfileSection(std::filesystem::path file, std::string section);

    std::optional<std::string> value(std::string_view key);
    // How often the file was read (for the callers' tests).
    int reads() const { return reads_; }

private:
    struct Stamp {
        bool exists = false;
        unsigned long long file = 0; // the inode: a file put in its place is another file
        long long size = 0;
        long long writtenSeconds = 0;
        long long writtenNanoseconds = 0;
        long long changedSeconds = 0;
        long long changedNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const std::filesystem::path& file);

    std::filesystem::path file_;
    std::string section_;
    std::optional<Stamp> stamp_;
    ProfileSection values_;
    int reads_ = 0;
};

} // namespace qoma::ini
