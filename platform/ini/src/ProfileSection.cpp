#include "qoma/ini/ProfileSection.h"

#include "IniFile.h"
#include "LineRules.h"

#include <sys/stat.h>

namespace qoma::ini {

ProfileSection ProfileSection::read(const std::filesystem::path& file, std::string_view section)
{
    ProfileSection result;
    auto opened = detail::openIniFile(file);
    if (!opened) return result;
    std::istream& in = *opened;
    const auto wantedSection = detail::trim(section);
    bool inSection = false;
    std::string raw;
    while (std::getline(in, raw)) {
        const auto line = detail::trim(raw);
        if (line.empty() || line.front() == ';') continue;
        if (const auto name = detail::sectionName(line)) {
            // Only the first section of the name counts.
            if (inSection) break;
            inSection = detail::equalNoCase(*name, wantedSection);
            continue;
        }
        if (!inSection) continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        // The first key of a name wins: a later one does not replace it.
        result.values_.try_emplace(detail::lowerCase(detail::trim(line.substr(0, equals))),
                                   std::string(detail::trim(line.substr(equals + 1))));
    }
    return result;
}

std::optional<std::string> ProfileSection::value(std::string_view key) const
{
    const auto found = values_.find(detail::lowerCase(detail::trim(key)));
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

CachedProfileSection::CachedProfileSection(std::filesystem::path file, std::string section)
    : file_(std::move(file)), section_(std::move(section))
{
}

CachedProfileSection::Stamp CachedProfileSection::stampOf(const std::filesystem::path& file)
{
    // One call for all of it: a lookup of many keys pays it per key.
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    Stamp stamp;
    stamp.exists = true;
    stamp.file = status.st_ino;
    stamp.size = status.st_size;
    stamp.writtenSeconds = status.st_mtim.tv_sec;
    stamp.writtenNanoseconds = status.st_mtim.tv_nsec;
    // A copy that keeps the file's time of writing (cp -p) still changes this.
    stamp.changedSeconds = status.st_ctim.tv_sec;
    stamp.changedNanoseconds = status.st_ctim.tv_nsec;
    return stamp;
}

std::optional<std::string> CachedProfileSection::value(std::string_view key)
{
    const Stamp now = stampOf(file_);
    if (!stamp_ || !(*stamp_ == now)) {
        // Nothing to open where no regular file is: a FIFO would block the reader.
        values_ = now.exists ? ProfileSection::read(file_, section_) : ProfileSection();
        stamp_ = now;
        ++reads_;
    }
    return values_.value(key);
}

} // namespace qoma::ini
