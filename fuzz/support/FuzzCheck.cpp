#include "support/FuzzCheck.h"

#include <dirent.h>
#include <unistd.h>

#include <string>
#include <chrono>
#include <thread>

namespace qoma::fuzz {
namespace {

// Entries of a /proc folder other than "." and "..", less the one the
// listing itself holds open when it lists descriptors.
int entriesOf(const char* folder, int own)
{
    int count = 0;
    if (!forEachEntry(folder, [&count](const char*) { ++count; })) fail("cannot list a /proc folder");
    return count - own;
}

// What each open descriptor names, for the report of a leak.
void printDescriptors()
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        char target[512];
        const auto n = ::readlink(link.c_str(), target, sizeof target - 1);
        target[n > 0 ? n : 0] = '\0';
        std::fprintf(stderr, "  fd %s -> %s\n", entry->d_name, target);
    }
    ::closedir(dir);
}

// ThreadSanitizer starts a helper thread of its own with the first thread
// a program makes; one thread made and joined beforehand keeps that out of
// the first input's count.
constexpr int kThreadSettleMilliseconds = 2000;

bool settleRunTimeThreads()
{
    std::thread([] {}).join();
    return true;
}

} // namespace

ResourceGuard::ResourceGuard()
{
    static const bool settled = settleRunTimeThreads();
    (void)settled;
    descriptors_ = entriesOf("/proc/self/fd", 1);
    threads_ = entriesOf("/proc/self/task", 0);
}

ResourceGuard::~ResourceGuard()
{
    const int descriptors = entriesOf("/proc/self/fd", 1);
    if (descriptors != descriptors_) {
        std::fprintf(stderr, "open descriptors: %d, before the input: %d\n", descriptors, descriptors_);
        printDescriptors();
        fail("the input left a descriptor open");
    }
    // A joined thread can stay listed for a moment until the kernel reaps its
    // task, so a count that is still high gets a bounded while to settle. The
    // count before may hold such a thread too (the run time's first one): a
    // lower count after is a thread of before that has gone, not a leak.
    int threads = entriesOf("/proc/self/task", 0);
    for (int wait = 0; threads > threads_ && wait < kThreadSettleMilliseconds; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        threads = entriesOf("/proc/self/task", 0);
    }
    if (threads > threads_) {
        std::fprintf(stderr, "threads: %d, before the input: %d\n", threads, threads_);
        fail("the input left a thread running");
    }
}

} // namespace qoma::fuzz
