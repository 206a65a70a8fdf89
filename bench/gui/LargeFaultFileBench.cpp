// A parameter file of many error-memory sections, along the program's whole
// road (offscreen widgets, the error memory window, its 2000 ms poll): the
// file opened offline (sections read, error texts, the window shown with the
// history), then the connect through the serial dialog over the program's
// own Modbus link to the simulated drive on a pseudo-terminal (description
// file, every parameter received, the window's poll ticking in the
// receive's waits), until the connect command returns. The same file
// without its sections runs beside it in the same run.
//
// Argument: the number of sections (0 for none). Each round builds the
// program anew (not timed); open_ms and connect_ms are the round's two
// steps, the iteration time their sum.
//
// Beside it, the error memory's share of the open: the fault sections read
// from the file's lines and shown as the window's history
// (BM_ReadFaultSections), and its peer, the parse of the same file's text
// into lines and checked sections that every open makes first
// (BM_ParseFaultFile).
#include "link/SampleDrive.h"
#include "support/ModalWindowAnswer.h"
#include "support/ProgramOptions.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include "diagnostics/FehlerspeicherLogic.h"
#include "files/LoadSave.h"
#include "files/ParameterFileParser.h"
#include "fixtures/rtu/PortFolder.h"
#include "mainwindow/MainWindowLogic.h"
#include "program/DiagnosticsWindows.h"
#include "program/Program.h"
#include "qoma/sim/RtuFrontEnd.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

using namespace qoma;
using Clock = std::chrono::steady_clock;

const QString kSample = QStringLiteral("qoma212490_00260.gdb");
const QString kSampleFile = QStringLiteral(QOMA_SOURCE_DIR "/gui/data/samples/qoma212490_00260.qrx");
constexpr int kCom = 17;

// The sample parameter file with count sections before its monitoring section.
bool writeFile(const QString& path, int count)
{
    QFile sample(kSampleFile);
    if (!sample.open(QIODevice::ReadOnly)) return false;
    QByteArray sections;
    for (int n = 1; n <= count; ++n)
        sections += "[FAULT_" + QByteArray::number(n) + "]\r\n51,1," + QByteArray::number(0x1100 + n % 8) +
                    "\r\n51,2,3\r\n51,4," + QByteArray::number(n) + "\r\n51,3,0\r\n\r\n";
    QFile out(path);
    return out.open(QIODevice::WriteOnly) &&
           out.write(sample.readAll().replace("[Monitoring]", sections + "[Monitoring]")) > 0;
}

void storeSerialSettings()
{
    QSettings settings(QStringLiteral("TARVELIN"), QStringLiteral("QOMA"));
    settings.setValue(QStringLiteral("VerbSer/Obj1"), QStringLiteral("COM%1").arg(kCom));
    settings.setValue(QStringLiteral("VerbSer/Obj2"), QStringLiteral("38400"));
    settings.setValue(QStringLiteral("VerbSer/Obj3"), QStringLiteral("E,8,1"));
    settings.setValue(QStringLiteral("VerbSer/Obj4"), QStringLiteral("1"));
    settings.setValue(QStringLiteral("VerbSer/Obj5"), QStringLiteral("2"));
    // The multidrop entry: the serial Modbus library.
    settings.setValue(QStringLiteral("VerbSer/Obj6"), QStringLiteral("1"));
    settings.setValue(QStringLiteral("VerbSer/Obj7"), QStringLiteral("0"));
}

void openAndConnect(benchmark::State& state)
{
    const int sections = static_cast<int>(state.range(0));
    testing::PortFolder ports;
    sim::DriveCore drive;
    if (!guitest::driveFromSampleFile(drive, kSample)) return state.SkipWithError("cannot define the drive");
    sim::RtuFrontEnd rtu(drive, sim::RtuSettings{});
    ports.link(kCom, rtu.devicePath());
    double openSeconds = 0;
    double connectSeconds = 0;
    qsizetype shown = 0;
    for (auto _ : state) {
        guitest::TestSettings::clear();
        storeSerialSettings();
        guitest::TestState test;
        test.state.gUseComponent = false;
        gui::Program::Options options = guitest::programOptions(test, guitest::idleComponent());
        options.serialLibraryFolder = QStringLiteral(QOMA_PROGRAM_DIR);
        gui::Program program(options);
        const QString file = QDir(test.state.programFolder).filePath(QStringLiteral("faults.qrx"));
        for (const char* ini : {"errcodes.ini", "sigerror.ini"})
            QFile::copy(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/") + QString::fromLatin1(ini),
                        QDir(test.state.programFolder).filePath(QString::fromLatin1(ini)));
        if (!guitest::installSampleFile(test.state.programFolder, kSample) || !writeFile(file, sections))
            return state.SkipWithError("cannot install the description or the parameter file");
        gui::MainWindowLogic& main = program.loadMainWindow();
        program.diagnostics().loadErrorMemoryForm();

        const auto openStart = Clock::now();
        const bool opened = program.loadSave().loadParameterFile(file);
        QApplication::processEvents();
        const double open = std::chrono::duration<double>(Clock::now() - openStart).count();
        shown = program.diagnostics().errorMemoryWindow().state().history.size();
        if (!opened || !test.messages.shown.empty() || (sections > 0 && shown != sections))
            return state.SkipWithError("the file did not open whole");

        guitest::ModalWindowAnswer connect("frmVerbindSer", [](QWidget& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        });
        const auto connectStart = Clock::now();
        main.mnuConnect_Click();
        const double connected = std::chrono::duration<double>(Clock::now() - connectStart).count();
        if (test.state.gConnectionKind != gui::connectionkind::kModbus || !test.state.gSetupComplete)
            return state.SkipWithError("the connect did not end connected");
        state.SetIterationTime(open + connected);
        openSeconds += open;
        connectSeconds += connected;
        main.VerbindungTrennen(false);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["sections"] = sections;
    state.counters["open_ms"] = openSeconds * 1e3 / rounds;
    state.counters["connect_ms"] = connectSeconds * 1e3 / rounds;
}

// A program with the file's description loaded (the file opened once), and
// the file's bytes.
struct OpenedFile {
    explicit OpenedFile(int sections)
    {
        guitest::TestSettings::clear();
        test.state.gUseComponent = false;
        gui::Program::Options options = guitest::programOptions(test, guitest::idleComponent());
        options.serialLibraryFolder = QStringLiteral(QOMA_PROGRAM_DIR);
        program = std::make_unique<gui::Program>(options);
        const QString file = QDir(test.state.programFolder).filePath(QStringLiteral("faults.qrx"));
        for (const char* ini : {"errcodes.ini", "sigerror.ini"})
            QFile::copy(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/") + QString::fromLatin1(ini),
                        QDir(test.state.programFolder).filePath(QString::fromLatin1(ini)));
        if (!guitest::installSampleFile(test.state.programFolder, kSample) || !writeFile(file, sections)) return;
        program->loadMainWindow();
        program->diagnostics().loadErrorMemoryForm();
        if (!program->loadSave().loadParameterFile(file) || !test.messages.shown.empty()) return;
        QFile in(file);
        if (in.open(QIODevice::ReadOnly)) bytes = in.readAll();
    }
    guitest::TestState test;
    std::unique_ptr<gui::Program> program;
    QByteArray bytes;
};

void readFaultSections(benchmark::State& state)
{
    const int sections = static_cast<int>(state.range(0));
    OpenedFile opened(sections);
    const gui::files::ParameterFileContent content = gui::files::parseParameterFile(opened.bytes);
    if (opened.bytes.isEmpty()) return state.SkipWithError("the file did not open");
    gui::FehlerspeicherLogic& window = opened.program->diagnostics().errorMemoryWindow();
    for (auto _ : state) {
        const auto start = Clock::now();
        window.readFehlerspeicherDaten(content.lines);
        window.QrxFehlerspeicherAnzeigen();
        QApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (window.state().history.size() != sections) return state.SkipWithError("not every section was shown");
    }
    state.counters["sections"] = sections;
}

void parseFaultFile(benchmark::State& state)
{
    const int sections = static_cast<int>(state.range(0));
    OpenedFile opened(sections);
    if (opened.bytes.isEmpty()) return state.SkipWithError("the file did not open");
    for (auto _ : state) {
        const auto start = Clock::now();
        const gui::files::ParameterFileContent content = gui::files::parseParameterFile(opened.bytes);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (content.lines.isEmpty()) return state.SkipWithError("the file does not parse");
    }
    state.counters["sections"] = sections;
}

} // namespace

int main(int argc, char** argv)
{
    // Settings of its own: the bench never touches the user's.
    guitest::TestSettings::prepareProcess();
    // Offscreen unless told otherwise: the bench needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark("BM_OpenAndConnectFaultFile", openAndConnect)
        ->Arg(0)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_ReadFaultSections", readFaultSections)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_ParseFaultFile", parseFaultFile)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->UseManualTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    guitest::TestSettings::cleanUpProcess();
    return 0;
}
