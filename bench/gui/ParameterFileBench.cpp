// Saving and loading a parameter file of the largest sample description
// file, as a technician does all day: the save (header reads, every
// parameter, the sections, the temporary file renamed), the online load
// (identity check and every value taken as a user value) and the offline load
// (the description file loaded again and every value taken as a device
// value). The drive is the parameter list itself, answering as the object
// access does offline; no component, no link. A file of many error-memory
// sections shows how a load grows with the number of sections.
#include "files/LoadSave.h"

#include "ParameterFileFixture.h"
#include "Spread.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace qoma::gui;

const QString kDatabase = QStringLiteral(QOMA_SOURCE_DIR "/gui/data/database/qoma212490_00260.gdb");

// The temporary folder comes first: the fixture's base is built before the
// bench's own members.
struct BenchFolder {
    QTemporaryDir folder;
};

struct Bench : BenchFolder, qoma::bench::ParameterFileFixture {
    Bench() : ParameterFileFixture(kDatabase, folder.path()) {}
};

void save(benchmark::State& state)
{
    Bench bench;
    LoadSave files(bench.state, bench.access, bench.list, bench.seams);
    for (auto _ : state)
        if (!files.saveParameterFile(bench.path)) state.SkipWithError("the save failed");
    state.counters["parameters"] = static_cast<double>(bench.list.countAll());
}

void load(benchmark::State& state, bool online)
{
    Bench bench;
    LoadSave files(bench.state, bench.access, bench.list, bench.seams);
    if (!files.saveParameterFile(bench.path)) return state.SkipWithError("the save failed");
    bench.state.gConnectionKind = online ? 1 : 0;
    for (auto _ : state)
        if (!files.loadParameterFile(bench.path) || bench.messages.shown) state.SkipWithError("the load failed");
    state.counters["parameters"] = static_cast<double>(bench.list.countAll());
}

// The saved file followed by range(0) error-memory sections whose entries
// hold no error (error number 0), as a file edited or made by a tool may
// carry them: the reader goes through every one.
void loadManySections(benchmark::State& state)
{
    Bench bench;
    LoadSave files(bench.state, bench.access, bench.list, bench.seams);
    if (!files.saveParameterFile(bench.path)) return state.SkipWithError("the save failed");
    QFile file(bench.path);
    if (!file.open(QIODevice::Append)) return state.SkipWithError("the file cannot be extended");
    QByteArray sections;
    for (int64_t k = 1; k <= state.range(0); ++k)
        sections += "\r\n[FAULT_" + QByteArray::number(k) + "]\r\n60,1,0\r\n60,2,0\r\n60,3,0\r\n60,4,0\r\n";
    // The last section ends with an empty line, as every one of a whole file.
    file.write(sections + "\r\n");
    file.close();
    bench.state.gConnectionKind = 0;
    for (auto _ : state)
        if (!files.loadParameterFile(bench.path) || bench.messages.shown) state.SkipWithError("the load failed");
    state.counters["sections"] = static_cast<double>(state.range(0));
    state.counters["bytes"] = static_cast<double>(QFileInfo(bench.path).size());
}

using qoma::bench::maximum;
using qoma::bench::minimum;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const auto withStatistics = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->Repetitions(20)->ComputeStatistics("min", minimum)->ComputeStatistics("max", maximum);
    };
    withStatistics(benchmark::RegisterBenchmark("BM_SaveParameterFile", save));
    withStatistics(benchmark::RegisterBenchmark("BM_LoadParameterFileOnline", [](benchmark::State& s) { load(s, true); }));
    withStatistics(benchmark::RegisterBenchmark("BM_LoadParameterFileOffline", [](benchmark::State& s) { load(s, false); }));
    benchmark::RegisterBenchmark("BM_LoadParameterFileManySections", loadManySections)
        ->Unit(benchmark::kMillisecond)
        ->Arg(5000)
        ->Arg(20000)
        ->Iterations(1)
        ->Repetitions(3)
        ->ComputeStatistics("min", minimum)
        ->ComputeStatistics("max", maximum);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
