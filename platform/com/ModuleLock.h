#pragma once
// The lock count of the binary that includes this header: every live object
// and every LockServer(TRUE) of a server library counts, and DllCanUnloadNow
// answers from it. Hidden visibility gives each shared library and program
// its own counter.
#include <atomic>

namespace qoma::com {

[[gnu::visibility("hidden")]] inline std::atomic<long>& moduleLockCounter()
{
    static std::atomic<long> counter{0};
    return counter;
}
[[gnu::visibility("hidden")]] inline void lockModule()
{
    moduleLockCounter().fetch_add(1, std::memory_order_relaxed);
}
[[gnu::visibility("hidden")]] inline void unlockModule()
{
    moduleLockCounter().fetch_sub(1, std::memory_order_acq_rel);
}
[[gnu::visibility("hidden")]] inline long moduleLockCount()
{
    return moduleLockCounter().load(std::memory_order_acquire);
}

} // namespace qoma::com
