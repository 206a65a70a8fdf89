// The program connecting to the simulated drive and receiving every
// parameter of the largest sample description file, along the whole road:
// the program's object access module, connect steps and parameter list, the
// component created by ProgID from a registration file of the bench's own
// (COM), its Modbus protocol, and the drive. Each round connects a new
// interface and device (not timed, reported as connect_ms), then times the
// tool's announcement and the identification, description file load and
// receive of every parameter.
//
// Modbus RTU runs on a pseudo-terminal at 38400 baud with the drive's line
// timing on and reports the time against the line's floor: every exchange
// the drive served in the timed span (its access log) at 11 bits a
// character plus the 3.5-character silence after it. Modbus TCP runs on a
// loopback address, port 502, and reports objects per second, for the sample
// and for a drive of 10,000 parameters made from it (program and drive load
// the same synthetic description file).
//
// The program's own Modbus link (librtulink, no component) runs the same
// connect at 38400 baud with line timing against the same floor; and the
// object monitor's tick of six rows reports how long it holds the line in
// each second (busy_percent).
#include "connection/ObjAccessLogic.h"
#include "core/AppState.h"
#include "core/QtPollTimer.h"
#include "link/Modbus.h"
#include "link/OwnLink.h"
#include "link/ComponentDrive.h"
#include "link/ConnectSteps.h"
#include "link/SampleDrive.h"
#include "link/Schicht4.h"
#include "params/ParaListe.h"
#include "program/Program.h"

#include "qoma/sim/RtuFrontEnd.h"
#include "qoma/sim/TcpFrontEnd.h"

#include "SyntheticDescription.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace qoma;
using Clock = std::chrono::steady_clock;

const QString kSample = QStringLiteral("qoma212490_00260.gdb");
constexpr int kCom = 15;
constexpr unsigned kBaud = 38400;
// Characters of an exchange, CRC included: a read of two registers, a write
// of two registers.
constexpr double kReadChars = 8 + 9;
constexpr double kWriteChars = 13 + 8;
constexpr double kSilenceChars = 3.5;
constexpr double kBitsPerChar = 11;

// The program's side, built as the program builds it: its state, parameter
// list, object access and steps (the main window is not loaded).
struct Program {
    // description: a file installed under the sample's name; empty for the sample.
    explicit Program(const std::string& settingsFolder, const char* protocol, const QString& description = {})
        : program(options()), list(program.parameters()), link(program.link()), steps(program.steps())
    {
        gui::AppState& state = program.state();
        state.programFolder = QString::fromStdString(folder.path().string());
        state.gConnectionKind = gui::connectionkind::kModbus;
        installed = description.isEmpty()
                        ? guitest::installSampleFile(state.programFolder, kSample)
                        : QDir(state.programFolder).mkpath(QStringLiteral("database")) &&
                              QFile::copy(description, guitest::databaseFilePath(state.programFolder, kSample));
        link.setProtocolName(QString::fromLatin1(protocol));
        link.setLastSettingsPath(QString::fromStdString(settingsFolder));
    }

    static gui::Program::Options options()
    {
        gui::Program::Options options;
        options.showSplash = false;
        return options;
    }

    testing::TempFolder folder{"qoma-gui-bench"};
    bool installed = false;
    gui::Program program;
    gui::ParaListe& list;
    gui::Schicht4& link;
    gui::ConnectSteps& steps;
};

double floorSeconds(const std::vector<sim::AccessRecord>& log)
{
    double chars = 0;
    for (const sim::AccessRecord& record : log)
        chars += (record.kind == sim::AccessKind::Write ? kWriteChars : kReadChars) + kSilenceChars;
    return chars * kBitsPerChar / kBaud;
}

// Runs the rounds; false (with the error on the state) when one failed.
bool runRounds(benchmark::State& state, Program& program, sim::DriveCore& drive, bool lineFloor)
{
    double connectSeconds = 0;
    double timedSeconds = 0;
    double floor = 0;
    qint64 objects = 0;
    for (auto _ : state) {
        const auto connectStart = Clock::now();
        const gui::ComponentConnectResult connected = program.link.connectComponent(gui::ComponentDialog{false, true});
        connectSeconds += std::chrono::duration<double>(Clock::now() - connectStart).count();
        if (!connected.ok()) {
            state.SkipWithError(("connect failed: " + connected.description.toStdString()).c_str());
            return false;
        }
        drive.clearAccessLog();
        const auto start = Clock::now();
        const bool received = program.steps.openDeviceAccess() && program.steps.readDeviceParameters();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        timedSeconds += seconds;
        if (lineFloor) floor += floorSeconds(drive.accessLog());
        objects += program.list.countAll();
        program.steps.closeDeviceAccess();
        program.link.releaseComponent();
        if (!received || program.list.countAll() < 300) {
            state.SkipWithError("the parameters were not all received");
            return false;
        }
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(objects) / rounds;
    state.counters["connect_ms"] = connectSeconds * 1e3 / rounds;
    state.counters["objects_per_s"] = benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsRate);
    if (lineFloor) {
        state.counters["floor_ms"] = floor * 1e3 / rounds;
        state.counters["ratio_to_floor"] = timedSeconds / floor;
    }
    return true;
}

void connectRtu(benchmark::State& state)
{
    guitest::ComponentRegistration component;
    testing::PortFolder ports;
    sim::DriveCore drive;
    const bool defined = guitest::driveFromSampleFile(drive, kSample);
    sim::RtuSettings settings;
    settings.baud = kBaud;
    settings.lineTiming = true;
    sim::RtuFrontEnd rtu(drive, settings);
    ports.link(kCom, rtu.devicePath());
    if (!defined || !component.registered() || !component.writeRtuSettings(kCom, kBaud)) {
        state.SkipWithError("cannot set up the drive, the component or its settings");
        return;
    }
    Program program(component.settingsFolder(), "ModbusRS485");
    if (!program.installed) {
        state.SkipWithError("cannot install the description file");
        return;
    }
    runRounds(state, program, drive, true);
}

// The drive identifies as the sample and holds the objects of description.
bool driveFromDescription(sim::DriveCore& drive, const QString& description)
{
    const auto named = sim::identityFromDescriptionName(kSample.toStdString());
    if (!named || description.isEmpty()) return false;
    drive.define(1, 1, {named->first, 4, sim::Access::ReadOnly});
    drive.define(1, 2, {named->second, 4, sim::Access::ReadOnly});
    try {
        return sim::loadDescription(drive, description.toStdString()) > 0;
    } catch (const sim::DescriptionError&) {
        return false;
    }
}

// Argument: the drive's parameters, 0 for the sample.
void connectTcp(benchmark::State& state)
{
    guitest::ComponentRegistration component;
    sim::DriveCore drive;
    const int parameters = static_cast<int>(state.range(0));
    const QString description = parameters ? bench::syntheticDescriptionFile(parameters, bench::Layout::ModbusAddresses) : QString();
    const bool defined =
        parameters ? driveFromDescription(drive, description) : guitest::driveFromSampleFile(drive, kSample);
    const qoma::testing::ProcessLoopback address(1);
    sim::TcpSettings settings;
    settings.address = address.text();
    std::unique_ptr<sim::TcpFrontEnd> tcp;
    try {
        tcp = std::make_unique<sim::TcpFrontEnd>(drive, settings);
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("no drive on port 502: ") + e.what()).c_str());
        return;
    }
    if (!defined || !component.registered() || !component.writeTcpSettings(address)) {
        state.SkipWithError("cannot set up the drive, the component or its settings");
        return;
    }
    Program program(component.settingsFolder(), "ModbusTCP", description);
    if (!program.installed) {
        state.SkipWithError("cannot install the description file");
        return;
    }
    runRounds(state, program, drive, false);
}

// The program without the component, its own Modbus link open on the drive.
struct OwnLinkProgram {
    OwnLinkProgram() : program(options(state, folder)), list(program.parameters()), steps(program.steps())
    {
        installed = guitest::installSampleFile(state.programFolder, kSample);
    }
    static gui::Program::Options options(gui::AppState& state, const testing::TempFolder& folder)
    {
        state.programFolder = QString::fromStdString(folder.path().string());
        state.strings = gui::StringTable::fromResource();
        state.gUseComponent = false;
        state.gModbusAddress = 1;
        state.gModbusAddrHex = QStringLiteral("01");
        gui::Program::Options options;
        options.state = &state;
        options.showSplash = false;
        options.serialLibraryFolder = QString::fromStdString(QOMA_PROGRAM_DIR);
        options.managerFactory = [] { return qoma::com::ComPtr<Nexolink::ICommunicationManager>(); };
        return options;
    }
    bool open()
    {
        if (!program.modbus().openModbusPort(kCom, QStringLiteral("38400,E,8,1"))) return false;
        state.gConnectionKind = gui::connectionkind::kModbus;
        return true;
    }

    testing::TempFolder folder{"qoma-gui-bench"};
    gui::AppState state;
    bool installed = false;
    gui::Program program;
    gui::ParaListe& list;
    gui::ConnectSteps& steps;
};

struct TimedDrive {
    TimedDrive()
    {
        defined = guitest::driveFromSampleFile(drive, kSample);
        sim::RtuSettings settings;
        settings.baud = kBaud;
        settings.lineTiming = true;
        rtu = std::make_unique<sim::RtuFrontEnd>(drive, settings);
        ports.link(kCom, rtu->devicePath());
    }
    testing::PortFolder ports;
    sim::DriveCore drive;
    bool defined = false;
    std::unique_ptr<sim::RtuFrontEnd> rtu;
};

void connectOwnRtu(benchmark::State& state)
{
    TimedDrive line;
    OwnLinkProgram own;
    if (!line.defined || !own.open() || !own.installed) {
        state.SkipWithError("cannot set up the drive, the library or the description file");
        return;
    }
    double timedSeconds = 0;
    double floor = 0;
    for (auto _ : state) {
        line.drive.clearAccessLog();
        const auto start = Clock::now();
        const bool received = own.steps.openDeviceAccess() && own.steps.readDeviceParameters();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        timedSeconds += seconds;
        floor += floorSeconds(line.drive.accessLog());
        own.steps.closeDeviceAccess();
        if (!received || own.list.countAll() < 300) {
            state.SkipWithError("the parameters were not all received");
            return;
        }
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(own.list.countAll());
    state.counters["floor_ms"] = floor * 1e3 / rounds;
    state.counters["ratio_to_floor"] = timedSeconds / floor;
}

void monitorTickOwnRtu(benchmark::State& state)
{
    TimedDrive line;
    for (std::uint16_t sub = 1; sub <= 6; ++sub) line.drive.define(120, sub, {sub, 4});
    OwnLinkProgram own;
    if (!line.defined || !own.open()) {
        state.SkipWithError("cannot set up the drive or the library");
        return;
    }
    gui::ObjAccessLogic& monitor = own.program.objectMonitor();
    monitor.show();
    for (int sub = 1; sub <= 6; ++sub) {
        monitor.MbAdrTextbox_Change(QString::number(120 * 256 + sub * 2));
        monitor.MonitorButton_Click();
    }
    double busy = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        monitor.MonTimer_Timer();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        busy += seconds;
        if (monitor.state().monitorInactive) {
            state.SkipWithError("a monitor row failed");
            return;
        }
    }
    // The tick runs once a second: its time is the line's busy share.
    state.counters["busy_percent"] = busy / static_cast<double>(state.iterations()) * 100.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark("BM_GuiConnectRtu38400", connectRtu)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_GuiConnectTcp", connectTcp)
        ->Arg(0)
        ->Arg(10000)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_OwnRtuConnect38400", connectOwnRtu)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_MonitorTickOwnRtu38400", monitorTickOwnRtu)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20)
        ->UseManualTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
