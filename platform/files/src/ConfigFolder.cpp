/*
 * Finds the user's configuration folder by trying three sources in turn: XDG_CONFIG_HOME as it
 * stands, then HOME and the passwd home, each with .config added. Relative or unset values are
 * passed over, so the result never hangs on the current directory.
 */
#include "qoma/files/ConfigFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace qoma::files {
namespace {

std::optional<std::filesystem::path> absoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> passwdHome()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no limit to report; cast to an unsigned size, that would ask
    // for a huge buffer.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return std::nullopt;
    if (found->pw_dir == nullptr || found->pw_dir[0] != '/') return std::nullopt;
    // pw_dir points into the local buffer, so the path has to copy it before the return.
    return std::filesystem::path(found->pw_dir);
}

} // namespace

std::optional<std::filesystem::path> userConfigFolder(std::string* reason)
{
    if (auto config = absoluteEnv("XDG_CONFIG_HOME")) return *config;
    if (auto home = absoluteEnv("HOME")) return *home / ".config";
    if (auto home = passwdHome()) return *home / ".config";
    if (reason)
        *reason = "no configuration folder: neither XDG_CONFIG_HOME nor HOME is an absolute path, and user " +
                  std::to_string(::getuid()) + " has no home folder in the passwd database";
    return std::nullopt;
}

} // namespace qoma::files
