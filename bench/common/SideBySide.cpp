/*
 * Gathers samples under figure names and condenses each figure to minimum, median and maximum,
 * with CPU clock readings as possible sources of samples. A figure comes into being with its first
 * add(), and samples() throws for a name never added. report() only reads what was gathered.
 */
#include "SideBySide.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <sys/resource.h>

namespace qoma::bench {
namespace {

std::chrono::duration<double> clockSeconds(clockid_t clock)
{
    timespec now{};
    ::clock_gettime(clock, &now);
    return std::chrono::duration<double>(static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9);
}

std::chrono::duration<double> seconds(const timeval& t)
{
    return std::chrono::duration<double>(static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6);
}

} // namespace

Spread spreadOf(std::vector<double> samples)
{
    // Without this return, front() and back() would be undefined and n / 2 - 1 would wrap.
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    // Samples 1, 2, 4, 9 give (2 + 4) / 2 = 3; samples 1, 2, 9 give the element at 3 / 2 = 1,
    // which is 2.
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return {samples.front(), median, samples.back()};
}

std::chrono::duration<double> threadCpu()
{
    return clockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

std::chrono::duration<double> processCpu()
{
    return clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

CpuSplit processCpuSplit()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

void SideBySide::add(const std::string& figure, double sample)
{
    // The linear search keeps figures in the order of their first sample, which is the order
    // report() prints.
    for (auto& [name, samples] : figures_) {
        if (name == figure) {
            samples.push_back(sample);
            return;
        }
    }
    figures_.push_back({figure, {sample}});
}

// The reference points into figures_, so adding a new figure can invalidate it.
const std::vector<double>& SideBySide::samples(const std::string& figure) const
{
    for (const auto& [name, samples] : figures_)
        if (name == figure) return samples;
    throw std::out_of_range("no figure " + figure);
}

void SideBySide::report(benchmark::State& state, const std::string& label) const
{
    // The batch count is taken from the first figure alone, so it describes the others only if
    // they were sampled equally often.
    std::printf("%s: %-34s %12s %12s %12s  (%zu batches)\n", label.c_str(), "figure", "min", "median", "max",
                figures_.empty() ? std::size_t{0} : figures_.front().second.size());
    for (const auto& [name, samples] : figures_) {
        const auto spread = spreadOf(samples);
        state.counters[name + "_min"] = spread.min;
        state.counters[name + "_med"] = spread.median;
        state.counters[name + "_max"] = spread.max;
        std::printf("%s: %-34s %12.4g %12.4g %12.4g\n", label.c_str(), name.c_str(), spread.min, spread.median,
                    spread.max);
    }
    std::fflush(stdout);
}

} // namespace qoma::bench
