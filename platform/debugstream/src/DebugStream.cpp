#include "qoma/debugstream/DebugStream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace qoma::debugstream {

bool wanted()
{
    const char* value = std::getenv(kVariable);
    return value && *value && std::strcmp(value, "0") != 0;
}

bool write(std::string_view line)
{
    if (!wanted()) return true;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const bool whole = std::fwrite(line.data(), 1, line.size(), stderr) == line.size();
    std::fflush(stderr);
    return whole;
}

} // namespace qoma::debugstream
