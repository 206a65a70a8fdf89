/*
 * Carries the caller's buffer to the target in a fixed order: create a sibling file, copy the old
 * mode, write, flush, close, rename, then flush the folder. The flag `ok` takes the first failure
 * past the remaining steps, so its reason is kept and the clean-up at the end runs for each of
 * them. The helpers report failure through errno, which is turned into text right where the call
 * failed.
 */
#include "common/XmlDomFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

// Reads errno, so it has to follow the failed call directly, before another system call can
// overwrite the value.
std::string systemError(const std::string& what, const std::string& path) {
    return what + " '" + path + "': " + std::strerror(errno);
}

// "cfg/a.xml" gives "cfg", "a.xml" gives "." and "/a.xml" gives "/". Without the case for slash 0
// the last one would give an empty name, which cannot be opened.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes a new file beside `path` that no one else uses; -1 when none could be made.
int createTemporary(const std::string& path, std::string& tempPath) {
    // Shared by all threads of the process: the process id keeps processes apart, the counter
    // keeps calls within one process apart.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
        // O_EXCL makes the open fail with EEXIST when the name is taken, so a leftover file is
        // skipped and never written into.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Other errors, such as a missing folder, would come back for the next name too, so they
        // end the loop with errno intact for the caller.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // One call may take less than asked: if 4 of 10 bytes are written, the next round starts
        // at byte 4 with 6 left. EINTR means nothing was written, so the same range is tried
        // again.
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool replaceFileContents(const std::string& path, const void* data, std::size_t size, std::string& reason) {
    if (path.empty()) {
        reason = "no file name";
        return false;
    }
    std::string tempPath;
    const int fd = createTemporary(path, tempPath);
    if (fd < 0) {
        reason = systemError("Cannot create a temporary file for", path);
        return false;
    }
    // The new file keeps the permissions of the one it replaces.
    struct stat old {};
    // fchmod is not reduced by the umask, unlike the 0666 given at creation.
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

    bool ok = writeAll(fd, static_cast<const char*>(data), size);
    if (!ok) reason = systemError("Cannot write", tempPath);
    // Has to come before the rename; otherwise a crash could leave the final name on a file whose
    // data never reached the disk.
    if (ok && ::fsync(fd) != 0) {
        reason = systemError("Cannot flush", tempPath);
        ok = false;
    }
    // Closes after a failed write as well, so the descriptor does not leak; testing `ok` second
    // keeps the earlier reason.
    if (::close(fd) != 0 && ok) {
        reason = systemError("Cannot close", tempPath);
        ok = false;
    }
    if (ok && ::rename(tempPath.c_str(), path.c_str()) != 0) {
        reason = systemError("Cannot replace", path);
        ok = false;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }
    // Make the rename itself durable; a failure here loses nothing written.
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace corvane
