#include "TicketLock.h"

namespace rtulink {

void TicketLock::lock()
{
    std::unique_lock guard(mutex_);
    const auto ticket = nextTicket_++;
    turn_.wait(guard, [&] { return serving_ == ticket; });
}

void TicketLock::unlock()
{
    {
        std::lock_guard guard(mutex_);
        ++serving_;
    }
    // Every waiter looks at its ticket; only the next one goes on.
    turn_.notify_all();
}

std::uint64_t TicketLock::waiting() const
{
    std::lock_guard guard(mutex_);
    const auto holders = nextTicket_ - serving_;
    return holders == 0 ? 0 : holders - 1;
}

} // namespace rtulink
