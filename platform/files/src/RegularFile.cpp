#include "qoma/files/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace qoma::files {
namespace {

// Symbolic links followed before a path counts as a loop.
constexpr int kMaxLinks = 40;

std::string systemError(const std::string& what, const std::string& path, int error)
{
    return what + " '" + path + "': " + std::strerror(error);
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The path with every symbolic link on its last step followed; the target
// need not exist. False, with the reason, for a link loop or a broken path.
bool followLinks(const std::string& path, std::string& target, std::string& reason)
{
    target = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
            reason = systemError("Cannot read the link", target, length < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        link.resize(static_cast<std::size_t>(length));
        target = link.front() == '/' ? link : folderOf(target) + "/" + link;
    }
    reason = systemError("Cannot follow", path, ELOOP);
    return false;
}

// Names the file, its size (at least what was seen of it) and the limit.
std::string tooLarge(const std::string& path, unsigned long long size, std::size_t maxBytes, bool atLeast)
{
    return "'" + path + "' holds " + (atLeast ? "more than " : "") + std::to_string(size) +
           " bytes, larger than the limit of " + std::to_string(maxBytes) + " bytes";
}

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string notRegular(const std::string& path, const std::string& target, mode_t mode)
{
    std::string text = "'" + path + "'";
    if (target != path) text += " (through the link to '" + target + "')";
    return text + " is " + kindOf(mode) + ", not a regular file";
}

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

constexpr char kTemporaryTag[] = ".tmp";

std::string fileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool allDigits(std::string_view text)
{
    if (text.empty() || text.size() > 18) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The process id in a temporary name of ours ("<name>.tmp<pid>_<n>"), or 0.
pid_t temporaryOwner(std::string_view entry, std::string_view name)
{
    if (entry.size() <= name.size() || entry.substr(0, name.size()) != name) return 0;
    entry.remove_prefix(name.size());
    if (entry.substr(0, sizeof kTemporaryTag - 1) != kTemporaryTag) return 0;
    entry.remove_prefix(sizeof kTemporaryTag - 1);
    const std::size_t underscore = entry.find('_');
    if (underscore == std::string_view::npos || !allDigits(entry.substr(0, underscore)) ||
        !allDigits(entry.substr(underscore + 1)))
        return 0;
    return static_cast<pid_t>(std::stoll(std::string(entry.substr(0, underscore))));
}

// Removes what a replace of `target` that was killed midway left beside it:
// our temporary files whose process has ended. A running process's are kept.
void removeStaleTemporaries(const std::string& target)
{
    const std::string folder = folderOf(target);
    const std::string name = fileNameOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = temporaryOwner(entry->d_name, name);
        if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// Makes a new file beside `path` that no one else uses; -1 when none could be made.
int createTemporary(const std::string& path, mode_t mode, std::string& tempPath)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + kTemporaryTag + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

} // namespace

std::string notARegularFile(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    return notRegular(path, path, info.st_mode);
}

ReadStatus readRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& reason)
{
    bytes.clear();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT) return ReadStatus::Absent;
        reason = systemError("Cannot read", path, error);
        return ReadStatus::Refused;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = notRegular(path, path, info.st_mode);
        return ReadStatus::Refused;
    }
    // Without blocking, should the path have become a FIFO since.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        reason = systemError("Cannot open", path, error);
        return error == ENOENT ? ReadStatus::Absent : ReadStatus::Refused;
    }
    const auto refuse = [&](const std::string& why) {
        ::close(fd);
        bytes.clear();
        reason = why;
        return ReadStatus::Refused;
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return refuse(notRegular(path, path, info.st_mode));
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        return refuse(tooLarge(path, static_cast<unsigned long long>(info.st_size), maxBytes, false));
    // Read one byte beyond the limit, so a file that grew meanwhile is noticed.
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return refuse(systemError("Cannot read", path, errno));
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        // It grew while it was read: what was seen of it is the least it holds.
        if (bytes.size() > maxBytes) return refuse(tooLarge(path, maxBytes, maxBytes, true));
    }
    ::close(fd);
    return ReadStatus::Read;
}

bool replaceRegularFile(const std::string& path, std::string_view data, mode_t newFileMode, std::string& reason)
{
    if (path.empty()) {
        reason = "no file name";
        return false;
    }
    std::string target;
    if (!followLinks(path, target, reason)) return false;
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (const int error = errno; !exists && error != ENOENT) {
        reason = systemError("Cannot write", target, error);
        return false;
    }
    if (exists) {
        if (!S_ISREG(old.st_mode)) {
            reason = notRegular(path, target, old.st_mode);
            return false;
        }
        // The mode bits decide, also for a user whom the system would let write.
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            reason = "'" + target + "' is read-only";
            return false;
        }
        if (::access(target.c_str(), W_OK) != 0) {
            reason = systemError("Not allowed to write", target, errno);
            return false;
        }
    }
    removeStaleTemporaries(target);
    std::string tempPath;
    const int fd = createTemporary(target, exists ? S_IRUSR | S_IWUSR : newFileMode, tempPath);
    if (fd < 0) {
        reason = systemError("Cannot create a temporary file for", target, errno);
        return false;
    }
    bool ok = true;
    if (exists) {
        // The owner first, as changing it may clear set-id bits the mode then restores.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) (void)::fchown(fd, old.st_uid, old.st_gid);
        if (::fchmod(fd, old.st_mode & 07777) != 0) {
            reason = systemError("Cannot keep the mode of", target, errno);
            ok = false;
        }
    }
    // A full disk may show at the write, the flush or the close.
    const auto failed = [&](const char* what, int error) {
        if (error == ENOSPC || error == EDQUOT)
            reason = "The disk is full ('" + folderOf(target) + "': " + std::strerror(error) + "): '" + target + "'" +
                     (exists ? " keeps its old content" : " was not written");
        else
            reason = systemError(what, tempPath, error);
        ok = false;
    };
    if (ok && !writeAll(fd, data)) failed("Cannot write", errno);
    if (ok && ::fsync(fd) != 0) failed("Cannot flush", errno);
    if (::close(fd) != 0 && ok) failed("Cannot close", errno);
    if (ok && ::rename(tempPath.c_str(), target.c_str()) != 0) {
        reason = systemError("Cannot replace", target, errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }
    // Make the rename itself durable; a failure here loses nothing written.
    const int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace qoma::files
