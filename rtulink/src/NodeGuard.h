#pragma once

#include "ModbusCodes.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace rtulink {

// Watches one slave from a thread of its own: reads its guard registers every
// half interval and, when a read fails, blocks further traffic to that slave
// (and to the common address 248) until the port is opened again.
class NodeGuard {
public:
    enum class State { Idle, Running, Lost };
    // Reads the guard registers; true when the slave answered. Called from the
    // guard thread; takes the library lock itself.
    using Poll = std::function<bool(std::uint16_t slave, std::uint16_t guardRegister)>;
    // Waits the period before each poll; the default one returns early only
    // for stop(). Called from the guard thread without the guard's mutex
    // held; tests put in one that records the periods.
    using Pause = std::function<void(std::chrono::milliseconds period)>;

    explicit NodeGuard(Poll poll, Pause pause = {});
    ~NodeGuard() { stop(); }
    NodeGuard(const NodeGuard&) = delete;
    NodeGuard& operator=(const NodeGuard&) = delete;

    State state() const;
    // True while a lost slave blocks traffic to this address.
    bool blocks(std::uint8_t slave) const;

    // Starts the thread. Only when not Running; a thread that ended after a
    // loss is joined first. False when no thread could be made (left Idle).
    bool start(std::uint16_t slave, std::uint16_t guardRegister, std::uint32_t intervalMs);

    // What is (or was) guarded.
    struct Ended {
        State state = State::Idle;
        std::uint16_t slave = 0;
        std::uint16_t guardRegister = 0;
    };
    Ended guarded() const;
    // The stop request: the thread ends after its current pause and round
    // (Idle, or Lost when that round's poll failed); nothing waits for it.
    void requestStop();
    // Ends and joins the thread at once and leaves the guard Idle, unblocking
    // a lost slave: for a new port, a new guard and the library's end. Once it
    // returns no poll can follow. Must not be called with the library lock
    // held: a running poll needs it to finish.
    Ended stop();

    static constexpr std::uint8_t kCommonAddress = modbus::kCommonAddress;

private:
    void run();
    void waitForStop(std::chrono::milliseconds period);

    Poll poll_;
    Pause pause_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    State state_ = State::Idle;
    bool stopRequest_ = false;
    bool abort_ = false; // stop(): no further pause or poll
    std::uint16_t slave_ = 0;
    std::uint16_t register_ = 0;
    std::uint32_t intervalMs_ = 0;
    std::thread thread_;
};

} // namespace rtulink
