#pragma once
// Figures of a run that alternates batches of two contenders on a shared,
// loaded machine: each batch gives one sample of each figure, and a figure is
// reported as the minimum, median and maximum of its samples, as counters
// <figure>_min, <figure>_med and <figure>_max and as one line of a table on
// standard output. Ratios of two contenders are taken batch pair by batch
// pair, so that a load that drifts weighs on both alike.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace qoma::bench {

struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};

// The spread of the samples; all zero without any.
Spread spreadOf(std::vector<double> samples);

// The CPU time the calling thread has used, and that of the whole process.
std::chrono::duration<double> threadCpu();
std::chrono::duration<double> processCpu();

// User and system CPU of the process apart.
struct CpuSplit {
    std::chrono::duration<double> user{0};
    std::chrono::duration<double> system{0};
};
CpuSplit processCpuSplit();

class SideBySide {
public:
    // The samples of a figure, in the order figures were first added.
    void add(const std::string& figure, double sample);
    const std::vector<double>& samples(const std::string& figure) const;
    // Counters of the benchmark, and the table with each line under the label.
    void report(benchmark::State& state, const std::string& label) const;

private:
    std::vector<std::pair<std::string, std::vector<double>>> figures_;
};

} // namespace qoma::bench
