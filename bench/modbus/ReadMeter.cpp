#include "ReadMeter.h"

#include "BenchDictionary.h"

#include <sys/resource.h>

namespace qoma::bench {

namespace {

double seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

} // namespace

ReadMeter::Sample ReadMeter::now()
{
    Sample sample;
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    sample.userSeconds = seconds(usage.ru_utime);
    sample.systemSeconds = seconds(usage.ru_stime);
    sample.wall = std::chrono::steady_clock::now();
    return sample;
}

double ReadMeter::reads(const benchmark::State& state)
{
    return static_cast<double>(state.iterations()) * kObjects;
}

void ReadMeter::reportRate(benchmark::State& state) const
{
    const double elapsed = std::chrono::duration<double>(stop_.wall - start_.wall).count();
    state.counters["objects"] = kObjects;
    state.counters["round_ms"] = elapsed / static_cast<double>(state.iterations()) * 1e3;
    state.counters["reads_per_s"] = reads(state) / elapsed;
}

void ReadMeter::reportCpu(benchmark::State& state) const
{
    const double user = (stop_.userSeconds - start_.userSeconds) / reads(state) * 1e6;
    const double system = (stop_.systemSeconds - start_.systemSeconds) / reads(state) * 1e6;
    state.counters["user_us"] = user;
    state.counters["sys_us"] = system;
    state.counters["cpu_us"] = user + system;
}

} // namespace qoma::bench
