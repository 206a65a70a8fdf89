#pragma once

#include "Frames.h"
#include "fixtures/rtu/PseudoTerminal.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace rtutest {

// One exchange of a script: wait for a request of this many bytes, then send
// the reply as it stands (nothing when it is empty).
struct Exchange {
    std::size_t requestBytes;
    Bytes reply;
    // Bytes of no frame that follow the reply (the request, when there is no
    // reply) one character later (an echo, a late duplicate): line activity
    // the master must let pass.
    Bytes trailer = {};
    // When given, the trailer follows this much later instead (a reply that
    // comes late behind what went out first).
    std::chrono::milliseconds trailerAfter{0};
};

// A slave that plays a script on a pseudo-terminal from a thread of its own
// and notes each request and when it came. The times are taken on the slave's
// side of the line: a request is stamped after it has been read whole, a reply
// before it is written, so the silence seen between a reply and the next
// request is never shorter than the silence the master kept.
class ScriptedSlave {
public:
    using Clock = std::chrono::steady_clock;
    struct Heard {
        Bytes request;
        Clock::time_point arrived;
        Clock::time_point replied; // unset when no reply went out
        Clock::time_point trailed; // unset when no trailer went out
    };

    explicit ScriptedSlave(const qoma::testing::PseudoTerminal& pty) : pty_(pty) {}
    ~ScriptedSlave() { finish(); }
    ScriptedSlave(const ScriptedSlave&) = delete;
    ScriptedSlave& operator=(const ScriptedSlave&) = delete;

    // Starts playing; a script still playing is finished first. Each request
    // is waited for at most kRequestWait; a request that does not come whole
    // ends the script. With a character time the slave keeps the line's
    // timing, which a pseudo-terminal does not: a reply goes out only once its
    // request and the reply itself could have crossed the line, so it is the
    // last activity on the line, as on a real bus.
    void play(std::vector<Exchange> script, std::chrono::nanoseconds charTime = {});
    // Waits for the script to end and gives what was heard.
    std::vector<Heard> finish();
    // Waits, at most the given time, until that many trailers went out.
    bool waitForTrailers(int count, std::chrono::milliseconds wait) const;

    static constexpr std::chrono::milliseconds kRequestWait{5000};

private:
    const qoma::testing::PseudoTerminal& pty_;
    std::thread thread_;
    std::vector<Heard> heard_; // the thread's until it is joined
    std::atomic<int> trailersSent_{0};
};

} // namespace rtutest
