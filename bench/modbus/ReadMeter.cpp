/*
 * Turns the loop's two clock readings into counters: 20 rounds in 4 s give round_ms 200.
 */
#include "ReadMeter.h"

#include "BenchDictionary.h"

namespace qoma::bench {

// Valid only after timeRounds returned true, since a failed round does not set stop_.
void ReadMeter::reportRate(benchmark::State& state) const
{
    const double elapsed = std::chrono::duration<double>(stop_ - start_).count();
    const double reads = static_cast<double>(state.iterations()) * kObjects;
    state.counters["objects"] = kObjects;
    state.counters["round_ms"] = elapsed / static_cast<double>(state.iterations()) * 1e3;
    state.counters["reads_per_s"] = reads / elapsed;
}

} // namespace qoma::bench
