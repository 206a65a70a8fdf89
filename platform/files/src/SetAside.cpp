#include "qoma/files/SetAside.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace qoma::files {
namespace {

// Names tried before giving up: enough for any number of set-asides within one second.
constexpr int kMaxAttempts = 100;

std::string timeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

std::string setAside(const std::string& path, const std::string& tag, std::string& reason)
{
    const std::string base = path + "." + tag + "-" + timeStamp();
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::string candidate = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // Never over a name that is taken, also one taken a moment ago.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) return candidate;
        if (errno != EEXIST) {
            reason = "Cannot rename '" + path + "' to '" + candidate + "': " + std::strerror(errno);
            return {};
        }
    }
    reason = "Cannot rename '" + path + "': every new name beside it is taken";
    return {};
}

} // namespace qoma::files
