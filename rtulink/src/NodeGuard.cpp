/*
 * Polls one slave from a background thread and keeps the outcome as a state that other threads
 * query. start() records the target and launches run(), which pauses, polls and repeats until a
 * poll fails or an end is asked for. One mutex covers the state, the target and the two end flags,
 * and it is free during pauses and polls.
 */
#include "NodeGuard.h"

#include <system_error>

namespace rtulink {

NodeGuard::NodeGuard(Poll poll, Pause pause) : poll_(std::move(poll)), pause_(std::move(pause))
{
    if (!pause_) pause_ = [this](std::chrono::milliseconds period) { waitForStop(period); };
}

NodeGuard::State NodeGuard::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

bool NodeGuard::blocks(std::uint8_t slave) const
{
    std::lock_guard lock(mutex_);
    return state_ == State::Lost && (slave == (slave_ & 0xFF) || slave == kCommonAddress);
}

bool NodeGuard::start(std::uint16_t slave, std::uint16_t guardRegister, std::uint32_t intervalMs)
{
    if (thread_.joinable()) thread_.join(); // ended after a loss: it no longer runs
    // Held until the thread is made: run() takes the same mutex first, so it sees the complete
    // setup.
    std::lock_guard lock(mutex_);
    state_ = State::Running;
    stopRequest_ = false;
    abort_ = false;
    slave_ = slave;
    register_ = guardRegister;
    intervalMs_ = intervalMs;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        state_ = State::Idle;
        slave_ = 0;
        register_ = 0;
        intervalMs_ = 0;
        return false;
    }
    return true;
}

NodeGuard::Ended NodeGuard::guarded() const
{
    std::lock_guard lock(mutex_);
    return {state_, slave_, register_};
}

void NodeGuard::requestStop()
{
    std::lock_guard lock(mutex_);
    stopRequest_ = true;
}

NodeGuard::Ended NodeGuard::stop()
{
    {
        std::lock_guard lock(mutex_);
        abort_ = true;
    }
    wake_.notify_all();
    // Joined without the mutex, which run() needs to see abort_ and return.
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    const Ended ended{state_, slave_, register_};
    state_ = State::Idle;
    stopRequest_ = false;
    abort_ = false;
    slave_ = 0;
    register_ = 0;
    intervalMs_ = 0;
    return ended;
}

void NodeGuard::waitForStop(std::chrono::milliseconds period)
{
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, period, [this] { return abort_; });
}

void NodeGuard::run()
{
    std::chrono::milliseconds period;
    {
        std::lock_guard lock(mutex_);
        // Half the interval, so that a drive sees a poll within each of its
        // intervals even when one poll comes late.
        period = std::chrono::milliseconds(intervalMs_ / 2);
    }
    for (;;) {
        pause_(period);
        std::uint16_t slave;
        std::uint16_t guardRegister;
        {
            std::lock_guard lock(mutex_);
            if (abort_) return;
            slave = slave_;
            guardRegister = register_;
        }
        // The mutex is free here: a poll that asks blocks() would otherwise deadlock on it.
        const bool answered = poll_(slave, guardRegister);
        std::lock_guard lock(mutex_);
        // A poll overtaken by stop() is discarded, so its failure does not set Lost.
        if (abort_) return;
        // Failure is tested before the stop request, so a loss in the last round still blocks the
        // slave.
        if (!answered) {
            state_ = State::Lost;
            return;
        }
        if (stopRequest_) {
            state_ = State::Idle;
            return;
        }
    }
}

} // namespace rtulink
