// The list of drives whose parameter files a drive accepts, as the parameter
// file reader asks for it when a file of another drive is loaded: one
// compatible.ini section of range(0) entries read into the list, beside the
// plain read of that section. Both grow with the entries alike (the fitted
// complexity of each is printed): the list costs one read of its section, not
// one read of the file per entry. A large file of a few entries (the sections
// of other drives before it, 7.8 MiB) shows the same beside its plain read.
#include "core/DeviceConfigFiles.h"
#include "qoma/ini/ProfileSection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace qoma::gui;

const QString kSection = QStringLiteral("TVD340");

// A program folder whose compatible.ini holds `entries` entries for the
// section, after `padding` bytes of other drives' sections.
struct CompatibleFolder {
    CompatibleFolder(int entries, qsizetype padding)
    {
        QByteArray text;
        for (int drive = 0; text.size() < padding; ++drive) {
            text += "[OTHER" + QByteArray::number(drive) + "]\r\n";
            for (int k = 1; k <= 99; ++k)
                text += QByteArray::number(k).rightJustified(2, '0') + "=DRIVE" + QByteArray::number(k) + "\r\n";
        }
        text += "[" + kSection.toLatin1() + "]\r\n";
        for (int k = 1; k <= entries; ++k)
            text += QByteArray::number(k).rightJustified(2, '0') + "=TVD" + QByteArray::number(k) + "\r\n";
        QFile file(path());
        if (file.open(QIODevice::WriteOnly)) file.write(text);
    }
    QString path() const { return QDir(folder.path()).filePath(QString::fromLatin1(kCompatibleFile)); }
    QTemporaryDir folder;
};

void compatibleList(benchmark::State& state, qsizetype padding)
{
    const int entries = static_cast<int>(state.range(0));
    const CompatibleFolder files(entries, padding);
    for (auto _ : state) {
        const CompatibleList list = Util::getCompatibleList(files.folder.path(), kSection);
        if (list.count != entries) state.SkipWithError("the list is short");
        benchmark::DoNotOptimize(list);
    }
    state.SetComplexityN(entries);
    state.counters["bytes"] = static_cast<double>(QFile(files.path()).size());
}

void plainSectionRead(benchmark::State& state, qsizetype padding)
{
    const int entries = static_cast<int>(state.range(0));
    const CompatibleFolder files(entries, padding);
    const std::string path = QFile::encodeName(files.path()).toStdString();
    for (auto _ : state) {
        const auto section = qoma::ini::ProfileSection::read(path, kSection.toStdString());
        if (!section.value("01")) state.SkipWithError("the section is missing");
        benchmark::DoNotOptimize(section);
    }
    state.SetComplexityN(entries);
    state.counters["bytes"] = static_cast<double>(QFile(files.path()).size());
}

// Near the 8 MiB an INI file of the program folder may have.
constexpr qsizetype kLargeFile = 7800 * 1024;

void registerAll()
{
    const auto growing = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(32767)->Complexity(benchmark::oN);
    };
    growing(benchmark::RegisterBenchmark("BM_CompatibleList", [](benchmark::State& s) { compatibleList(s, 0); }));
    growing(benchmark::RegisterBenchmark("BM_CompatibleSectionPlainRead",
                                         [](benchmark::State& s) { plainSectionRead(s, 0); }));
    benchmark::RegisterBenchmark("BM_CompatibleListLargeFile", [](benchmark::State& s) { compatibleList(s, kLargeFile); })
        ->Unit(benchmark::kMillisecond)
        ->Arg(100);
    benchmark::RegisterBenchmark("BM_CompatibleSectionPlainReadLargeFile",
                                 [](benchmark::State& s) { plainSectionRead(s, kLargeFile); })
        ->Unit(benchmark::kMillisecond)
        ->Arg(100);
}

const int registered = (registerAll(), 0);

} // namespace
