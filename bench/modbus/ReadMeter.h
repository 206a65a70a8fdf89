#pragma once
// Wall time of a benchmark's timed loop, reported per object read.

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
        start_ = std::chrono::steady_clock::now();
        for (auto _ : state) {
            if (!round()) {
                state.SkipWithError("a read failed");
                return false;
            }
        }
        stop_ = std::chrono::steady_clock::now();
        return true;
    }

    // objects, round_ms and reads_per_s.
    void reportRate(benchmark::State& state) const;

private:
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point stop_;
};

} // namespace qoma::bench
