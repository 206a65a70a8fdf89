#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace rtulink {

// A lock handed over in the order it was asked for. A caller that reads
// without pause asks again at once after each transaction; with a plain mutex
// it mostly wins again and the node guard waiting beside it can starve. Here
// the guard, having asked first, goes next.
class TicketLock {
public:
    void lock();
    void unlock();
    // Callers waiting for the lock, not counting its holder.
    std::uint64_t waiting() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable turn_;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t serving_ = 0;
};

} // namespace rtulink
