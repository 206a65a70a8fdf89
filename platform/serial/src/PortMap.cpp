/*
 * Maps COM numbers to device paths and lists the ports that exist. A COM entry in the port folder
 * goes before the fixed rule, which shares numbers 1 to 96 among three device prefixes. The lookup
 * of one number may return a path to a missing device, while the listing holds only paths that
 * exist. Nothing is cached but the two folder paths, so each call sees the folders as they are
 * then.
 */
#include "qoma/serial/PortMap.h"

#include "qoma/files/ConfigFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include <dirent.h>

namespace qoma::serial {
namespace {

namespace fs = std::filesystem;

struct DeviceRange {
    int firstCom;
    const char* prefix;
};
// COM1 to COM32 give ttyS0 to ttyS31, COM33 to COM64 ttyUSB0 to ttyUSB31, COM65 to COM96 ttyACM0
// to ttyACM31. The starts lie kRangeSize apart; a larger size with the same starts would make
// ranges overlap.
constexpr DeviceRange kRanges[] = {{1, "ttyS"}, {33, "ttyUSB"}, {65, "ttyACM"}};
constexpr int kRangeSize = 32;

std::string envOrEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::optional<int> comNumberOf(const std::string& name)
{
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0) return std::nullopt;
    int number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        // The bound is tested before the multiplication, so number never passes 1000009 and cannot
        // overflow an int.
        if (name[i] < '0' || name[i] > '9' || number > 100000) return std::nullopt;
        number = number * 10 + (name[i] - '0');
    }
    return number > 0 ? std::optional<int>(number) : std::nullopt;
}

// Follows links, so a link whose target is gone counts as absent, as does a path that cannot be
// examined.
bool present(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(p, ec);
}

// Looks at the entry itself without following it, so a dangling link still counts.
bool isLinkOrFile(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Whether a name is one the rule gives: a device prefix and a number.
bool isRuleName(std::string_view name)
{
    for (const auto& range : kRanges) {
        const std::string_view prefix(range.prefix);
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view digits = name.substr(prefix.size());
        if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
    }
    return false;
}

// The names of the rule's form in a folder, from one read of it; nothing
// when it cannot be read whole.
std::optional<std::vector<std::string>> ruleNamesIn(const fs::path& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    // readdir() returns null both at the end and on failure; only errno tells them apart, so it is
    // cleared first and read before closedir() can change it.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (isRuleName(entry->d_name)) names.emplace_back(entry->d_name);
    }
    const bool whole = errno == 0;
    ::closedir(dir);
    if (!whole) return std::nullopt;
    return names;
}

} // namespace

// A non-empty QOMA_PORT_DIR wins and is used as given; reason is passed on only when the user's
// configuration folder is asked for.
std::optional<fs::path> portFolder(std::string* reason)
{
    if (auto dir = envOrEmpty("QOMA_PORT_DIR"); !dir.empty()) return dir;
    if (auto config = files::userConfigFolder(reason)) return *config / "QOMA" / "ports";
    return std::nullopt;
}

fs::path defaultPortFolder()
{
    std::string reason;
    if (auto folder = portFolder(&reason)) return *folder;
    throw std::runtime_error("no port folder (set QOMA_PORT_DIR): " + reason);
}

// Without a port folder only the fixed rule maps numbers to devices.
PortMap::PortMap() : PortMap(portFolder().value_or(fs::path()), "/dev") {}

PortMap::PortMap(fs::path portFolder, fs::path deviceFolder)
    : portFolder_(std::move(portFolder)), deviceFolder_(std::move(deviceFolder))
{}

std::optional<fs::path> PortMap::devicePath(int comNumber) const
{
    if (comNumber <= 0) return std::nullopt;
    if (!portFolder_.empty()) {
        const auto link = portFolder_ / ("COM" + std::to_string(comNumber));
        // A dangling link is returned too, so a number the user has mapped never falls through to
        // another device by the rule.
        if (isLinkOrFile(link)) return link;
    }
    for (const auto& range : kRanges) {
        // COM40 is skipped by ttyS, as offset 39 is too large, and gives offset 7 in the next
        // range: ttyUSB7.
        const int offset = comNumber - range.firstCom;
        if (offset >= 0 && offset < kRangeSize) return deviceFolder_ / (range.prefix + std::to_string(offset));
    }
    return std::nullopt;
}

std::vector<PortEntry> PortMap::list() const
{
    std::vector<PortEntry> entries;
    std::error_code ec;
    if (!portFolder_.empty()) {
        // A folder that is missing or fails midway ends the loop without throwing; entries found
        // so far stay.
        for (fs::directory_iterator it(portFolder_, ec), end; !ec && it != end; it.increment(ec)) {
            const auto number = comNumberOf(it->path().filename().string());
            if (number && present(it->path())) entries.push_back({*number, it->path(), true});
        }
    }
    // Keeps a rule device out of the list when a port folder entry already holds its number.
    const auto taken = [&](int number) {
        return std::any_of(entries.begin(), entries.end(), [number](const PortEntry& e) { return e.number == number; });
    };
    // Only names the device folder holds are looked up: most of the rule's
    // devices are missing on a given system. A folder that cannot be read is
    // asked for each name.
    const auto names = ruleNamesIn(deviceFolder_);
    for (const auto& range : kRanges) {
        for (int offset = 0; offset < kRangeSize; ++offset) {
            const int number = range.firstCom + offset;
            const std::string name = range.prefix + std::to_string(offset);
            if (taken(number) || (names && std::find(names->begin(), names->end(), name) == names->end())) continue;
            const auto device = deviceFolder_ / name;
            if (present(device)) entries.push_back({number, device, false});
        }
    }
    // Port folder entries come in directory order and ahead of the rule's, so the sort is what
    // puts numbers in order.
    std::sort(entries.begin(), entries.end(),
              [](const PortEntry& a, const PortEntry& b) { return a.number < b.number; });
    return entries;
}

} // namespace qoma::serial
