#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace rtulink {

// Watches one slave from a thread of its own: reads its guard registers every
// half interval and, when a read fails, blocks further traffic to that slave
// (and to the common address 248) until the guard is stopped in order.
class NodeGuard {
public:
    enum class State { Idle, Running, Lost };
    // Reads the guard registers; true when the slave answered. Called from the
    // guard thread; takes the library lock itself.
    using Poll = std::function<bool(std::uint16_t slave, std::uint16_t guardRegister)>;

    explicit NodeGuard(Poll poll) : poll_(std::move(poll)) {}
    ~NodeGuard() { stop(); }
    NodeGuard(const NodeGuard&) = delete;
    NodeGuard& operator=(const NodeGuard&) = delete;

    State state() const;
    std::uint16_t slave() const;
    std::uint16_t guardRegister() const;
    // True while a lost slave blocks traffic to this address.
    bool blocks(std::uint8_t slave) const;

    // Starts the thread. Only when not Running; a thread that ended after a
    // loss is joined first. False when no thread could be made (left Idle).
    bool start(std::uint16_t slave, std::uint16_t guardRegister, std::uint32_t intervalMs);
    // Ends and joins the thread and leaves the guard Idle, unblocking a lost
    // slave. Must not be called with the library lock held: a running poll
    // needs it to finish.
    void stop();

    static constexpr std::uint8_t kCommonAddress = 248;

private:
    void run();

    Poll poll_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    State state_ = State::Idle;
    bool stopRequest_ = false;
    std::uint16_t slave_ = 0;
    std::uint16_t register_ = 0;
    std::uint32_t intervalMs_ = 0;
    std::thread thread_;
};

} // namespace rtulink
