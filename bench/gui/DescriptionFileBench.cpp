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

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace qoma::gui;

const QString kSample = QStringLiteral(QOMA_SOURCE_DIR "/gui/data/database/qoma212490_00260.gdb");
constexpr int kIndexStep = 100;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString field(const QString& row, int at)
{
    return row.section(u',', at, at);
}

QString withField(const QString& row, int at, const QString& value)
{
    QStringList fields = row.split(u',');
    fields[at] = value;
    return fields.join(u',');
}

// The sample's rows repeated until the file holds parameters parameters;
// 0 gives the sample itself.
QString descriptionFile(int parameters)
{
    if (parameters == 0) return kSample;
    const QString path = QDir(folder().path()).filePath(QStringLiteral("synthetic_%1.gdb").arg(parameters));
    if (QFile::exists(path)) return path;
    QFile sample(kSample);
    if (!sample.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromLatin1(sample.readAll()).split(QStringLiteral("\r\n"));

    // Each section's rows, and the sample's addresses in file order.
    QList<QPair<QString, QStringList>> sections;
    QStringList addresses;
    for (const QString& line : lines) {
        if (line.startsWith(u'[')) {
            sections.append({line, {}});
        } else if (!line.isEmpty() && !line.startsWith(u'#') && !sections.isEmpty()) {
            sections.last().second.append(line);
            if (sections.last().first == u"[ParameterData]") addresses << field(line, 0) + u',' + field(line, 1);
        }
    }
    QStringList out{QStringLiteral("#QOMA#")};
    for (const auto& [header, rows] : sections) {
        out << header;
        for (int copy = 0; copy * addresses.size() < parameters; ++copy) {
            const QSet<QString> taken(addresses.begin(),
                                      addresses.begin() + std::min<qsizetype>(addresses.size(),
                                                                              parameters - copy * addresses.size()));
            const QString suffix = copy ? QStringLiteral("_%1").arg(copy) : QString();
            for (QString row : rows) {
                if (!taken.contains(field(row, 0) + u',' + field(row, 1))) continue;
                const int index = field(row, 0).toInt() + copy * kIndexStep;
                const QString rest = row.mid(row.indexOf(u','));
                row = QString::number(index) + rest;
                if (header == u"[ParameterData]") {
                    row = withField(row, 2, field(row, 2) + suffix);
                    if (!field(row, 3).isEmpty()) row = withField(row, 3, field(row, 3) + suffix);
                } else if (header == u"[Groups]") {
                    const QString group = field(row, 2);
                    if (!group.isEmpty() && group != u"0") row = withField(row, 2, group + suffix);
                }
                out << row;
            }
        }
        out << QString();
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(out.join(QStringLiteral("\r\n")).toLatin1());
    return path;
}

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
        path = QDir(folder().path()).filePath(QStringLiteral("bench.qrx"));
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
    Bench bench(descriptionFile(static_cast<int>(state.range(0))));
    if (bench.messages.shown || bench.list.countAll() == 0) return state.SkipWithError("the description did not load");
    for (auto _ : state)
        if (!bench.list.ladeGdbDatei(bench.database)) state.SkipWithError("the load failed");
    state.counters["parameters"] = static_cast<double>(bench.list.countAll());
}

void loadParameterFileOffline(benchmark::State& state)
{
    Bench bench(descriptionFile(static_cast<int>(state.range(0))));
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
