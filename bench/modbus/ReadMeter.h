#pragma once
// Wall and CPU time of a benchmark's timed loop, reported per object read.
// The CPU time is this process's (getrusage, user and system apart), so it
// is the client's alone only when the drive runs in another process.

#include <benchmark/benchmark.h>

#include <chrono>

namespace qoma::bench {

class ReadMeter {
public:
    // Times the benchmark's loop, one call of round() (a read of the whole
    // dictionary) per iteration. False when a round failed; the state then
    // carries the error.
    template <class Round>
    bool timeRounds(benchmark::State& state, Round&& round)
    {
        start_ = now();
        for (auto _ : state) {
            if (!round()) {
                state.SkipWithError("a read failed");
                return false;
            }
        }
        stop_ = now();
        return true;
    }

    // objects, round_ms and reads_per_s.
    void reportRate(benchmark::State& state) const;
    // user_us, sys_us and cpu_us (their sum) per object read.
    void reportCpu(benchmark::State& state) const;

private:
    struct Sample {
        std::chrono::steady_clock::time_point wall;
        double userSeconds = 0;
        double systemSeconds = 0;
    };
    static Sample now();
    static double reads(const benchmark::State& state);

    Sample start_;
    Sample stop_;
};

} // namespace qoma::bench
