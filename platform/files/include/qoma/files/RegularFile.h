#pragma once
// Reading and replacing a user's file so that a wrong path cannot hang the
// caller or destroy what it names. Only regular files are read or written;
// a device, FIFO, folder or socket is refused before it is opened, so
// /dev/null stays a device and a FIFO never blocks. A symbolic link is
// followed to the file it names.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace qoma::files {

enum class ReadStatus {
    Read,    // bytes hold the whole file
    Absent,  // nothing by that name (a dangling link included)
    Refused, // reason says why; nothing was read
};

// Why the path cannot be used as a regular file (it names a device, FIFO,
// folder or socket, itself or through a link); empty when it names a
// regular file or nothing at all. Looks without opening anything.
std::string notARegularFile(const std::string& path);

// Reads the whole file when it is a regular file of at most maxBytes.
ReadStatus readRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& reason);

// Replaces the file's content as a whole: the data goes to a temporary file
// beside it, which is then renamed over it, so a failure leaves the old
// content. Through a symbolic link the file it names is replaced and the
// link stays. An existing file keeps its mode (and its owner, where we may
// set it); a new one is made with newFileMode less the umask. Refused, with
// the reason: anything but a regular file, and a file that is read-only by
// its mode bits (whoever we are) or that we may not write. A full disk is
// named as such. Temporary files that a replace of the same file left when
// its process was killed ("<name>.tmp<pid>_<n>", their process gone) are
// removed first.
bool replaceRegularFile(const std::string& path, std::string_view data, mode_t newFileMode, std::string& reason);

} // namespace qoma::files
