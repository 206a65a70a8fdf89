#pragma once
// Whether a trace line of a level would reach any output, answered from one
// atomic so that a trace nobody takes costs a load and a compare: no text is
// composed, no lock is taken. The debug manager keeps the gate at the lowest
// threshold of its outputs; until the manager exists the gate stands open, so
// the first trace builds it.

#include <atomic>
#include <cstdint>

namespace corvane {

class DebugManager;

class TraceGate {
public:
    static bool open(uint16_t level) noexcept { return level >= lowest_.load(std::memory_order_relaxed); }

private:
    friend class DebugManager;
    // Above every level while no output exists.
    static constexpr uint32_t kClosed = 0x10000;
    static std::atomic<uint32_t> lowest_;
};

} // namespace corvane
