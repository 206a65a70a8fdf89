// Loading a device description file, alone and inside an offline parameter
// file load (which loads the description again and takes every value), for
// the largest sample and for larger drives made from it: 1000, 3000 and
// 10,000 parameters, the sample's rows repeated at shifted indexes under new
// names, each repetition with groups of its own, as a larger drive has more
// groups too. The load should grow with the number of parameters, no faster.
#include "files/LoadSave.h"

#include "ParameterFileFixture.h"
#include "Spread.h"
#include "SyntheticDescription.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace qoma::gui;

// The fixture for a description of the given size, its parameter file in
// the synthetic descriptions' folder.
struct Bench : qoma::bench::ParameterFileFixture {
    explicit Bench(const QString& description)
        : ParameterFileFixture(description, qoma::bench::synthetic::folder().path())
    {}
};

void loadDescription(benchmark::State& state)
{
    Bench bench(qoma::bench::syntheticDescriptionFile(static_cast<int>(state.range(0))));
    if (bench.messages.shown || bench.list.countAll() == 0) return state.SkipWithError("the description did not load");
    for (auto _ : state)
        if (!bench.list.ladeGdbDatei(bench.database)) state.SkipWithError("the load failed");
    state.counters["parameters"] = static_cast<double>(bench.list.countAll());
}

void loadParameterFileOffline(benchmark::State& state)
{
    Bench bench(qoma::bench::syntheticDescriptionFile(static_cast<int>(state.range(0))));
    LoadSave files(bench.state, bench.access, bench.list, bench.seams);
    if (!files.saveParameterFile(bench.path)) return state.SkipWithError("the save failed");
    for (auto _ : state)
        if (!files.loadParameterFile(bench.path) || bench.messages.shown) state.SkipWithError("the load failed");
    state.counters["parameters"] = static_cast<double>(bench.list.countAll());
}

using qoma::bench::maximum;
using qoma::bench::minimum;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // 0 is the sample (348 parameters).
    const auto sizes = [](benchmark::internal::Benchmark* b) {
        b->Arg(0)->Arg(1000)->Arg(3000)->Arg(10000);
        b->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
        b->ComputeStatistics("min", minimum)->ComputeStatistics("max", maximum);
    };
    sizes(benchmark::RegisterBenchmark("BM_LoadDescriptionFile", loadDescription));
    sizes(benchmark::RegisterBenchmark("BM_LoadParameterFileOffline", loadParameterFileOffline));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
