/*
 * Keeps one cached section per file path and answers key lookups from it; the map is created and
 * filled on demand, inside a const method, through the mutable pointer.
 */
#include "core/ErrorTextFiles.h"

#include "core/ErrorTexts.h"
#include "qoma/ini/ProfileSection.h"

#include <QFile>

#include <map>

namespace qoma::gui::Util {

struct ErrorTextFiles::Sections {
    std::map<std::string, ini::CachedProfileSection> byPath;
};

std::optional<std::string> ErrorTextFiles::value(const QString& path, const std::string& key) const
{
    if (!sections_) sections_ = std::make_shared<Sections>();
    const std::string file = QFile::encodeName(path).toStdString();
    // The encoded path text is the map key, so two spellings of one path get separate entries.
    auto found = sections_->byPath.find(file);
    if (found == sections_->byPath.end())
        found = sections_->byPath.emplace(file, ini::CachedProfileSection(file, kErrorTextSection)).first;
    return found->second.value(key);
}

int ErrorTextFiles::reads() const
{
    int total = 0;
    if (sections_)
        for (const auto& [path, section] : sections_->byPath) total += section.reads();
    return total;
}

} // namespace qoma::gui::Util
