// The main window's speed, offscreen, with the real component registered:
// - BM_StartToShownMainWindow: the program's object graph built and started
//   (command line, main window created, loaded and shown, and the rest of
//   the load after its first paint), timed per round;
// - BM_IdleConnectedStall: connected to the simulated drive over Modbus RTU
//   (pseudo-terminal, 38400 baud) and left idle for 30 s with the status and
//   connection-test timers running; reports the longest gap between two
//   event-loop wake-ups (max_gap_ms) and the median gap;
// - BM_FreshProcessFirstPaint: a fresh process of the program's start road
//   (splash window shown and closed at its first paint, then the main window)
//   beside a fresh process of a minimal Qt Widgets program showing one window,
//   in turn; each child reports the time from its application object to its
//   window's first paint (program_*, minimal_*; ratio_median is the
//   program's median over the minimal one's), and the bench the time from
//   starting the child to that paint (whole_*: with the loading of the
//   libraries before main; the minimal child is this bench's binary, so its
//   whole-process figure carries the program's libraries too).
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
#include <QLabel>
#include <QProcess>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
        // The whole load runs before the window shows.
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
        // The connect is the load's last step, before the window shows.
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

// The child modes: run one start and print the milliseconds from the
// application object to the first paint of the shown window.
constexpr char kChildProgram[] = "--child-program-start";
constexpr char kChildMinimal[] = "--child-minimal-start";
constexpr int kFreshRounds = 10;

// Ends the child at the first paint of the watched window; closes the splash
// window at its own first paint so that the start goes on at once.
class FirstPaint : public QObject {
public:
    FirstPaint(Clock::time_point start, QString window) : start_(start), window_(std::move(window)) {}
    bool painted() const { return painted_; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint) return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget) return false;
        if (!painted_ && widget->window()->objectName() == window_) {
            painted_ = true;
            // The milliseconds from the application object, then the clock
            // itself, which the parent shares (steady_clock is CLOCK_MONOTONIC).
            const auto now = Clock::now();
            std::printf("%.3f %lld\n", std::chrono::duration<double, std::milli>(now - start_).count(),
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                   now.time_since_epoch()).count()));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
        } else if (widget->window()->objectName() == QLatin1String("frmSplash")) {
            QWidget* splash = widget->window();
            QTimer::singleShot(0, splash, [splash] { splash->close(); });
        }
        return false;
    }

private:
    Clock::time_point start_;
    QString window_;
    bool painted_ = false;
};

int runChild(int argc, char** argv, bool wholeProgram)
{
    const auto start = Clock::now();
    QApplication app(argc, argv);
    FirstPaint firstPaint(start, wholeProgram ? QStringLiteral("frmMain") : QStringLiteral("minimal"));
    app.installEventFilter(&firstPaint);
    if (!wholeProgram) {
        QLabel window(QStringLiteral("QOMA"));
        window.setObjectName(QStringLiteral("minimal"));
        window.show();
        QApplication::exec();
        return firstPaint.painted() ? 0 : 4;
    }
    com::QtApartmentPump pump;
    guitest::TestState test;
    gui::Program::Options options;
    options.state = &test.state;
    options.messages = &test.messages;
    options.showSplash = true;
    gui::Program program(std::move(options));
    const int code = program.start(QString());
    if (code != 0) return code;
    if (!firstPaint.painted()) QApplication::exec();
    return firstPaint.painted() ? 0 : 4;
}

void freshProcessFirstPaint(benchmark::State& state)
{
    guitest::ComponentRegistration component;
    if (!component.registered()) {
        state.SkipWithError("cannot register the component");
        return;
    }
    const QString self = QCoreApplication::applicationFilePath();
    // One child's figures: from its application object, and from its start.
    auto once = [&](const char* mode, double& ms, double& wholeMs) {
        QProcess child;
        const auto started = Clock::now();
        child.start(self, {QString::fromLatin1(mode)});
        if (!child.waitForFinished(30000) || child.exitCode() != 0) return false;
        const QStringList figures = QString::fromLatin1(child.readAllStandardOutput())
                                        .trimmed()
                                        .split(QLatin1Char('\n'))
                                        .last()
                                        .split(QLatin1Char(' '));
        if (figures.size() != 2) return false;
        bool msRead = false;
        bool clockRead = false;
        ms = figures[0].toDouble(&msRead);
        const qlonglong paintedNs = figures[1].toLongLong(&clockRead);
        const qlonglong startedNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(started.time_since_epoch()).count();
        wholeMs = static_cast<double>(paintedNs - startedNs) / 1e6;
        return msRead && clockRead && paintedNs > startedNs;
    };
    std::vector<double> programRounds;
    std::vector<double> minimalRounds;
    std::vector<double> programWhole;
    std::vector<double> minimalWhole;
    for (auto _ : state) {
        double programTotal = 0;
        for (int i = 0; i < kFreshRounds; ++i) {
            double p = 0;
            double m = 0;
            double pWhole = 0;
            double mWhole = 0;
            if (!once(kChildProgram, p, pWhole) || !once(kChildMinimal, m, mWhole)) {
                state.SkipWithError("a child start did not come to its first paint");
                return;
            }
            programRounds.push_back(p);
            minimalRounds.push_back(m);
            programWhole.push_back(pWhole);
            minimalWhole.push_back(mWhole);
            programTotal += p;
        }
        // The program's starts; the counters carry both sides.
        state.SetIterationTime(programTotal / 1e3);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const auto spread = [&state, &median](const char* name, const std::vector<double>& rounds) {
        const auto [low, high] = std::minmax_element(rounds.begin(), rounds.end());
        state.counters[std::string(name).append("_min_ms")] = *low;
        state.counters[std::string(name).append("_median_ms")] = median(rounds);
        state.counters[std::string(name).append("_max_ms")] = *high;
    };
    spread("program", programRounds);
    spread("minimal", minimalRounds);
    state.counters["ratio_median"] = median(programRounds) / median(minimalRounds);
    spread("whole_program", programWhole);
    spread("whole_minimal", minimalWhole);
    state.counters["whole_ratio_median"] = median(programWhole) / median(minimalWhole);
}

} // namespace

int main(int argc, char** argv)
{
    // Settings of its own: the bench never touches the user's.
    guitest::TestSettings::prepareProcess();
    // Offscreen unless told otherwise: the bench needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc > 1 && (std::strcmp(argv[1], kChildProgram) == 0 || std::strcmp(argv[1], kChildMinimal) == 0)) {
        const int code = runChild(argc, argv, std::strcmp(argv[1], kChildProgram) == 0);
        guitest::TestSettings::cleanUpProcess();
        return code;
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark("BM_StartToShownMainWindow", startToShown)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_FreshProcessFirstPaint", freshProcessFirstPaint)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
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
