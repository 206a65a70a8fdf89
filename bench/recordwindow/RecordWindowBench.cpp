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

#include <cmath>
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

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedScene.reset();
    return 0;
}
