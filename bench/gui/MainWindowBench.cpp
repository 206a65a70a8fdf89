// The main window's speed, offscreen, with the real component registered:
// - BM_StartToShownMainWindow: the program's object graph built and started
//   (command line, main window created, loaded and shown), timed per round;
// - BM_IdleConnectedStall: connected to the simulated drive over Modbus RTU
//   (pseudo-terminal, 38400 baud) and left idle for 30 s with the status and
//   connection-test timers running; reports the longest gap between two
//   event-loop wake-ups (max_gap_ms) and the median gap.
#include "link/ComponentDrive.h"
#include "link/SampleDrive.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/frmMain.h"
#include "program/Program.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include "com/qt/QtApartmentPump.h"
#include "qoma/sim/RtuFrontEnd.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

using namespace qoma;
using Clock = std::chrono::steady_clock;

const QString kSample = QStringLiteral("qoma212490_00260.gdb");
constexpr int kCom = 16;
constexpr unsigned kBaud = 38400;
constexpr int kIdleMilliseconds = 30000;

gui::Program::Options optionsFor(guitest::TestState& test)
{
    gui::Program::Options options;
    options.state = &test.state;
    options.messages = &test.messages;
    options.showSplash = false;
    return options;
}

void startToShown(benchmark::State& state)
{
    guitest::ComponentRegistration component;
    if (!component.registered()) {
        state.SkipWithError("cannot register the component");
        return;
    }
    std::vector<double> rounds;
    for (auto _ : state) {
        guitest::TestSettings::clear();
        guitest::TestState test;
        const auto start = Clock::now();
        gui::Program program(optionsFor(test));
        const int code = program.start(QString());
        const bool shown = program.mainForm() && program.mainForm()->isVisible();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        rounds.push_back(seconds * 1e3);
        if (code != 0 || !shown) {
            state.SkipWithError("the main window did not come up");
            return;
        }
    }
    std::sort(rounds.begin(), rounds.end());
    state.counters["min_ms"] = rounds.front();
    state.counters["median_ms"] = rounds[rounds.size() / 2];
    state.counters["max_ms"] = rounds.back();
}

void idleConnected(benchmark::State& state)
{
    guitest::ComponentRegistration component;
    testing::PortFolder ports;
    sim::DriveCore drive;
    const bool defined = guitest::driveFromSampleFile(drive, kSample);
    sim::RtuSettings settings;
    settings.baud = kBaud;
    sim::RtuFrontEnd rtu(drive, settings);
    ports.link(kCom, rtu.devicePath());
    com::QtApartmentPump pump;
    if (!defined || !component.registered() || !component.writeRtuSettings(kCom, kBaud)) {
        state.SkipWithError("cannot set up the drive, the component or its settings");
        return;
    }
    for (auto _ : state) {
        guitest::TestSettings::clear();
        guitest::TestState test;
        if (!guitest::installSampleFile(test.state.programFolder, kSample)) {
            state.SkipWithError("cannot install the description file");
            return;
        }
        // The automatic connect of the command line, as scripts/run starts it.
        gui::Program program(optionsFor(test));
        program.start(QStringLiteral("/AUTO /PROTOCOL=ModbusRS485 /CONFIG=") +
                      QString::fromStdString(component.settingsFolder()));
        if (test.state.gConnectionKind != gui::connectionkind::kModbus) {
            const std::string why = test.messages.shown.empty() ? std::string("no message")
                                                                 : test.messages.shown.back().text.toStdString();
            state.SkipWithError(("the connect failed: " + why).c_str());
            return;
        }
        gui::MainWindowLogic& main = *program.mainWindow();
        main.StatusTimer().start();
        main.TestConectTimer().start();

        std::vector<double> gaps;
        QElapsedTimer sinceWake;
        sinceWake.start();
        auto* dispatcher = QAbstractEventDispatcher::instance();
        const auto awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] {
            gaps.push_back(static_cast<double>(sinceWake.nsecsElapsed()) / 1e6);
            sinceWake.restart();
        });
        // A steady 10 ms tick, so that the loop wakes whatever else runs.
        QTimer tick;
        tick.start(10);
        QEventLoop loop;
        QTimer::singleShot(kIdleMilliseconds, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(awake);
        main.TestConectTimer().stop();
        main.StatusTimer().stop();
        state.SetIterationTime(kIdleMilliseconds / 1e3);
        std::sort(gaps.begin(), gaps.end());
        state.counters["max_gap_ms"] = gaps.empty() ? 0 : gaps.back();
        state.counters["median_gap_ms"] = gaps.empty() ? 0 : gaps[gaps.size() / 2];
        state.counters["wakeups"] = static_cast<double>(gaps.size());
        state.counters["still_connected"] = test.state.gConnectionKind == gui::connectionkind::kModbus;
        main.VerbindungTrennen(false);
    }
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
    benchmark::RegisterBenchmark("BM_StartToShownMainWindow", startToShown)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_IdleConnectedStall", idleConnected)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseManualTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    guitest::TestSettings::cleanUpProcess();
    return 0;
}
