#pragma once
// What a fuzz target insists on beyond "no crash": a broken promise of the
// code under test stops the run like a crash does, so the fuzzer keeps the
// input that shows it.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace qoma::fuzz {

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

inline void check(bool condition, const char* what)
{
    if (!condition) fail(what);
}

// Calls each(name) for every entry of a folder but "." and "..", read into
// a buffer on the stack: opendir's buffer comes from the heap, which under
// the sanitizer costs more than the listing itself. False when the folder
// cannot be read.
template <typename Each>
bool forEachEntry(const char* folder, Each each)
{
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    alignas(dirent64) char buffer[4096];
    ssize_t got = 0;
    while ((got = ::getdents64(fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) each(entry->d_name);
        }
    }
    ::close(fd);
    return got == 0;
}

// Stops the run when one input leaves a descriptor open or a thread running:
// made before the code under test runs, it compares when it goes. Only
// what happens within the input counts; the fuzzer's own work between
// inputs (its symbolizer's pipes) does not.
class ResourceGuard {
public:
    ResourceGuard();
    ~ResourceGuard();
    ResourceGuard(const ResourceGuard&) = delete;
    ResourceGuard& operator=(const ResourceGuard&) = delete;

private:
    int descriptors_;
    int threads_;
};

} // namespace qoma::fuzz
