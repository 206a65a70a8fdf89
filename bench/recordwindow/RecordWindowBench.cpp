// The recording window's chart with four channels of 100,000 samples each:
// the drawing to the first full paint, and the redraw while a data cursor is
// dragged; and the window's whole drawing from a decoded record of the
// largest size a record holds (32,767 points per channel). Run offscreen, in
// a Release build.
#include "core/AppState.h"
#include "params/ObjectAccessDouble.h"
#include "params/ParaListe.h"
#include "recorder/OrsaBufferBuilder.h"
#include "recorder/RecorderState.h"
#include "recordwindow/QCustomPlotChart.h"
#include "recordwindow/RecordWindowLogic.h"
#include "recordwindow/RecorderCommands.h"
#include "support/ManualPollTimer.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>
#include <cstdlib>
#include <memory>

namespace {

using namespace qoma::gui;

constexpr int kChannels = 4;
constexpr int kPoints = 100000;
// The most points per channel a recorder buffer announces.
constexpr int kRecordPoints = kMaxOrsaCount;

class NoRecorder : public RecorderCommands {
public:
    void setFastScopeParameter() override {}
    bool testRunORSA() override { return false; }
    int testGetOrsaStatus() override { return -1; }
    int GetOrsaStatus() override { return -1; }
    void setTuneParameter() override {}
    bool startUpload() override { return false; }
    void stopUpload() override {}
};

// A window over a decoded recording of four signals.
struct Scene {
    Scene()
    {
        app.strings = StringTable::fromResource();
        chart.resize(1200, 500);
        chart.show();
        const char* types[] = {"INT32", "INT16", "UINT32", "INT32"};
        for (int c = 0; c < kChannels; ++c) {
            rec.gRecording.AddSignal();
            auto signal = std::make_shared<cntrlParam>();
            signal->ShortName = QStringLiteral("Signal %1").arg(c + 1);
            signal->datentyp = QString::fromLatin1(types[c]);
            signal->Unit = c < 2 ? QStringLiteral("1/min") : QStringLiteral("A");
            signal->nachkomma = c == 3 ? 1 : 0;
            rec.gRecording.Signals[c]->SigPar = signal;
        }
        rec.gRecording.InitAll();
        qoma::guitest::OrsaBufferBuilder buffer = qoma::guitest::OrsaBufferBuilder::counting(kChannels, kRecordPoints);
        buffer.sampleTime = 250;
        for (int p = 0; p < kRecordPoints; ++p)
            for (int c = 0; c < kChannels; ++c)
                buffer.samples[std::size_t(p * kChannels + c)] =
                    std::uint32_t(std::int32_t(1000 * std::sin(p / (500.0 + 100 * c))));
        if (auto decoded = orsaParam::decode(buffer.text())) rec.gOrsaParam = *decoded;
        rec.keepSignalsOfRecording(); // as the decode of a whole upload does
        for (int c = 0; c < kChannels; ++c) {
            QVector<double> y(kPoints);
            for (int p = 0; p < kPoints; ++p) y[p] = 1000 * std::sin(p / (500.0 + 100 * c));
            curves << y;
        }
        times.resize(kPoints);
        for (int p = 0; p < kPoints; ++p) times[p] = (p + 1) * 0.25;
    }

    // The four curves drawn through the chart interface as the window draws them.
    void drawCurves()
    {
        chart.removeAll();
        const int x = chart.addAxis(ChartAxis::X);
        for (int c = 0; c < kChannels; ++c) {
            const int k = chart.addChannel();
            const int y = chart.addAxis(ChartAxis::Y);
            chart.setChannelAxes(k, QStringLiteral("X-Axis 1"), QStringLiteral("Y-Axis %1").arg(y + 1));
            chart.addPoints(k, times, curves[c]);
            chart.fitAxisToData(ChartAxis::Y, y);
        }
        chart.setAxisRange(ChartAxis::X, x, 0, chart.channelLargestX(kChannels - 1));
        chart.addCursor(0);
    }

    QVector<double> times;
    QList<QVector<double>> curves;

    AppState app;
    RecorderState rec;
    RecordWindowGlobals globals;
    ParaListe list{ParameterContext{&app, nullptr}};
    qoma::guitest::ObjectAccessDouble link;
    QCustomPlotChart chart;
    qoma::guitest::ManualPollTimer timer;
    NoRecorder recorder;
    RecordWindowLogic logic{{app, rec, globals, list, link, chart, timer, recorder}};
};

// Made on first use and destroyed in main, while the application object
// still exists: a widget must not outlive it.
std::unique_ptr<Scene> sharedScene;

Scene& scene()
{
    if (!sharedScene) sharedScene = std::make_unique<Scene>();
    return *sharedScene;
}

int drawnPoints(const QCustomPlotChart& chart)
{
    int drawn = 0;
    for (int c = 0; c < chart.channelCount(); ++c) drawn += chart.pointCount(c);
    return drawn;
}

void BM_DrawToFirstFullPaint(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        s.drawCurves();
        s.chart.replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["points"] = drawnPoints(s.chart);
    if (drawnPoints(s.chart) != kChannels * kPoints) state.SkipWithError("the curves were not drawn");
}
BENCHMARK(BM_DrawToFirstFullPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CursorDragRedraw(benchmark::State& state)
{
    Scene& s = scene();
    s.drawCurves();
    s.chart.setCursorVisible(0, true);
    s.chart.replot(); // the drawing painted before the drag
    double x = 1;
    for (auto _ : state) {
        x = x > 24000 ? 1 : x + 97.25;
        s.chart.setCursorX(0, x); // as a mouse move does: the cursor's layer redrawn
        s.chart.repaint();
    }
    state.counters["points"] = drawnPoints(s.chart);
}
BENCHMARK(BM_CursorDragRedraw)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_WindowDrawingFromTheRecord(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        s.logic.Zeichnen();
        s.chart.replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["points"] = drawnPoints(s.chart);
    if (drawnPoints(s.chart) != kChannels * kRecordPoints) state.SkipWithError("the recording was not drawn");
}
BENCHMARK(BM_WindowDrawingFromTheRecord)->Unit(benchmark::kMillisecond)->Iterations(20);

// The first draw of a fresh process, to the first full paint: four curves of
// the given points through the chart interface ("chart"), or the same curves
// handed to a plain QCustomPlot ("plain"). Prints the milliseconds.
int firstDraw(const char* kind, int points)
{
    QVector<double> times(points);
    QList<QVector<double>> curves;
    for (int p = 0; p < points; ++p) times[p] = (p + 1) * 0.25;
    for (int c = 0; c < kChannels; ++c) {
        QVector<double> y(points);
        for (int p = 0; p < points; ++p) y[p] = 1000 * std::sin(p / (500.0 + 100 * c));
        curves << y;
    }
    const bool plain = std::strcmp(kind, "plain") == 0;
    std::unique_ptr<QCustomPlot> plot;
    QCustomPlotChart* chart = nullptr;
    if (plain) {
        plot = std::make_unique<QCustomPlot>();
    } else {
        auto owned = std::make_unique<QCustomPlotChart>();
        chart = owned.get();
        plot = std::move(owned);
    }
    plot->resize(1200, 500);
    plot->show();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    if (plain) {
        for (int c = 0; c < kChannels; ++c) {
            QCPAxis* y = c == 0 ? plot->yAxis : plot->axisRect()->addAxis(QCPAxis::atLeft);
            QCPGraph* graph = plot->addGraph(plot->xAxis, y);
            graph->setAdaptiveSampling(true);
            graph->addData(times, curves[c], true);
            graph->rescaleValueAxis();
        }
        plot->xAxis->setRange(0, times.back());
    } else {
        chart->removeAll();
        const int x = chart->addAxis(ChartAxis::X);
        for (int c = 0; c < kChannels; ++c) {
            const int k = chart->addChannel();
            const int y = chart->addAxis(ChartAxis::Y);
            chart->setChannelAxes(k, QStringLiteral("X-Axis 1"), QStringLiteral("Y-Axis %1").arg(y + 1));
            chart->addPoints(k, times, curves[c]);
            chart->fitAxisToData(ChartAxis::Y, y);
        }
        chart->setAxisRange(ChartAxis::X, x, 0, chart->channelLargestX(kChannels - 1));
    }
    plot->replot(QCustomPlot::rpImmediateRefresh);
    std::printf("%.3f\n", clock.nsecsElapsed() / 1e6);
    return 0;
}

// Each round runs the chart's and the plain program's first draw in a fresh
// process of this program, in turn (who goes first alternates): the ratio
// of the two in the same round.
void BM_FirstDrawInAFreshProcess(benchmark::State& state)
{
    const int points = int(state.range(0));
    auto run = [points](const char* kind) -> double {
        const std::string command =
            "/proc/" + std::to_string(getpid()) + "/exe --first-draw " + kind + " " + std::to_string(points);
        FILE* child = popen(command.c_str(), "r");
        if (!child) return -1;
        double ms = -1;
        if (std::fscanf(child, "%lf", &ms) != 1) ms = -1;
        return pclose(child) == 0 ? ms : -1;
    };
    std::vector<double> chartMs, plainMs, ratios;
    int round = 0;
    for (auto _ : state) {
        const bool chartFirst = round++ % 2 == 0;
        const double a = run(chartFirst ? "chart" : "plain");
        const double b = run(chartFirst ? "plain" : "chart");
        const double chart = chartFirst ? a : b;
        const double plain = chartFirst ? b : a;
        if (chart < 0 || plain < 0) return state.SkipWithError("a first draw failed");
        chartMs.push_back(chart);
        plainMs.push_back(plain);
        ratios.push_back(chart / plain);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["chart_ms_med"] = median(chartMs);
    state.counters["plain_ms_med"] = median(plainMs);
    state.counters["ratio_min"] = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_med"] = median(ratios);
    state.counters["ratio_max"] = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
}
BENCHMARK(BM_FirstDrawInAFreshProcess)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--first-draw") == 0) return firstDraw(argv[2], std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedScene.reset();
    return 0;
}
