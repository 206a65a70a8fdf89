/*
 * Keeps the switch as one atomic with three states, unread, off and on, which wanted() fills on
 * first use and rereadSwitch() replaces. write() asks wanted() first and takes its lock only when
 * the stream is on.
 */
#include "qoma/debugstream/DebugStream.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace qoma::debugstream {
namespace {

enum Switch : int { kUnread = -1, kOff = 0, kOn = 1 };

std::atomic<int> state{kUnread};
std::atomic<void (*)()> listener{nullptr};

int readVariable()
{
    const char* value = std::getenv(kVariable);
    return value && *value && std::strcmp(value, "0") != 0 ? kOn : kOff;
}

} // namespace

bool wanted()
{
    int now = state.load(std::memory_order_relaxed);
    if (now == kUnread) {
        int unread = kUnread;
        // A reread that came first wins.
        state.compare_exchange_strong(unread, readVariable());
        now = state.load();
    }
    return now == kOn;
}

void rereadSwitch()
{
    const int after = readVariable();
    // kUnread equals neither answer, so a reread before the first wanted() counts as a change and
    // calls the listener.
    if (state.exchange(after) == after) return;
    if (auto* told = listener.load()) told();
}

void setSwitchListener(void (*function)())
{
    listener.store(function);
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
