// Loading a device description file, alone and inside an offline parameter
// file load (which loads the description again and takes every value), for
// the largest sample and for larger drives made from it: 1000, 3000 and
// 10,000 parameters, the sample's rows repeated at shifted indexes under new
// names, each repetition with groups of its own, as a larger drive has more
// groups too. The load should grow with the number of parameters, no faster.
#include "core/AppState.h"
#include "core/StringTable.h"
#include "core/ValueConversions.h"
#include "core/services/MessageService.h"
#include "core/services/ObjectAccessServices.h"
#include "files/LoadSave.h"
#include "support/NeighbourDoubles.h"
#include "params/ParaListe.h"

#include "ListDrive.h"
#include "Spread.h"
#include "SyntheticDescription.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

namespace {

using namespace qoma::gui;

using qoma::bench::CountingMessages;
using qoma::bench::ListAccess;

struct Bench {
    explicit Bench(QString description)
        : database(std::move(description)), list(ParameterContext{&state, nullptr}), access(list)
    {
        state.strings = StringTable::fromResource();
        state.messages = &messages;
        list.setObjectAccess(&access);
        list.ladeGdbDatei(database);
        for (const auto& p : list.paraAlleGrpListe[0]->ParaListe) {
            p->wertGeraet = p->wertUser = p->Index + p->subindex;
            p->wertGeraetValid = true;
        }
        path = QDir(qoma::bench::synthetic::folder().path()).filePath(QStringLiteral("bench.qrx"));
        seams.errorMemory = &faults;
        seams.recording = &recording;
        seams.motionSequences = &motion;
        seams.monitor = &monitor;
        seams.loadDeviceDatabase = [this](const QString&, const QString&) { return list.ladeGdbDatei(database); };
    }

    QString database;
    AppState state;
    CountingMessages messages;
    ParaListe list;
    ListAccess access;
    FaultSectionsFromFile faults;
    NoRecording recording;
    NoMotionSequences motion{list};
    MonitorRows monitor;
    ParameterFileSeams seams;
    QString path;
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
