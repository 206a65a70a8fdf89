#pragma once
// Runs the test process out of file descriptors: lowers the soft limit to a
// few above the descriptors in use and takes every free one, so the next
// accept() of a server in this process fails with EMFILE. Gives them back and
// restores the limit when it goes.

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qoma::testing {

class DescriptorExhaustion {
public:
    DescriptorExhaustion()
    {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = std::min<rlim_t>(highestOpen() + 1 + kSpare, saved_.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) break;
            taken_.push_back(fd);
        }
    }
    ~DescriptorExhaustion()
    {
        for (const int fd : taken_) ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }
    DescriptorExhaustion(const DescriptorExhaustion&) = delete;
    DescriptorExhaustion& operator=(const DescriptorExhaustion&) = delete;

    // True when not even one more descriptor can be had.
    bool complete() const
    {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) return true;
        ::close(fd);
        return false;
    }

private:
    static constexpr rlim_t kSpare = 8;

    static rlim_t highestOpen()
    {
        rlim_t highest = 0;
        if (DIR* folder = ::opendir("/proc/self/fd")) {
            while (const dirent* entry = ::readdir(folder))
                highest = std::max<rlim_t>(highest, std::strtoul(entry->d_name, nullptr, 10));
            ::closedir(folder);
        }
        return highest;
    }

    rlimit saved_{};
    std::vector<int> taken_;
};

} // namespace qoma::testing
