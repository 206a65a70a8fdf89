// The parameter window's group switch, offscreen: the window shown with the
// largest sample's parameters (offline, as after a parameter file load), a
// click on a tree node and the grid painted, timed per switch:
// - BM_GroupSwitch/<group>: from "All parameter" to the group and back, the
//   time of the switch to the group alone;
// - BM_ScrollLargestGroup: the grid of "All parameter" scrolled by a page and
//   painted; the model is not rebuilt (counted in model_resets).
#include "link/SampleDrive.h"
#include "paramwindow/ParameterWindowLogic.h"
#include "paramwindow/frmParameter.h"
#include "params/ParaListe.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include "core/services/ObjectAccessServices.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

using namespace qoma;
using Clock = std::chrono::steady_clock;

struct NoAccess : gui::ObjectAccessServices {
    QString readObject(qint16, qint16, const QString&) override { return {}; }
    QString writeObject(qint16, qint16, const QString&) override { return {}; }
};

struct Window {
    Window()
    {
        list.ladeGdbDatei(guitest::kSampleDatabase + u'/' + guitest::kServoSample);
        for (const auto& p : list.paraAlleGrpListe[0]->ParaListe) p->wertUser = p->wertGeraet = p->wertDefault;
        main.resize(1200, 800);
        main.setCentralWidget(area);
        form = new gui::frmParameter(test.state, logic, area);
        logic.aktualisiereAlles();
        logic.showMaximised();
        main.show();
        QApplication::processEvents();
    }
    int node(const QString& key) const
    {
        for (int i = 1; i <= logic.tree().count(); ++i)
            if (logic.tree().node(i).key == key) return i;
        return 2;
    }
    // A node clicked, the grid painted at once.
    void click(int index)
    {
        logic.tvwGruppen_NodeClick(index);
        form->grid().viewport()->repaint();
    }

    guitest::TestState test;
    gui::ParaListe list{gui::ParameterContext{&test.state, nullptr}};
    NoAccess access;
    gui::ParameterWindowLogic logic{test.state, list, access};
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    gui::frmParameter* form = nullptr;
};

// Made on first use and destroyed in main, while the application object
// still exists: a widget must not outlive it.
std::unique_ptr<Window> sharedWindow;

Window& window()
{
    if (!sharedWindow) sharedWindow = std::make_unique<Window>();
    return *sharedWindow;
}

void groupSwitch(benchmark::State& state, const char* group)
{
    Window& w = window();
    const int target = w.node(QString::fromLatin1(group));
    for (auto _ : state) {
        w.click(2);
        const auto start = Clock::now();
        w.click(target);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["rows"] = w.logic.model().rowCount();
}

void scrollLargest(benchmark::State& state)
{
    Window& w = window();
    w.click(2);
    int resets = 0;
    QObject::connect(&w.logic.model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    QScrollBar* bar = w.form->grid().verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep();
        const auto start = Clock::now();
        bar->setValue(next);
        w.form->grid().viewport()->repaint();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["model_resets"] = resets;
    state.counters["rows"] = w.logic.model().rowCount();
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless told otherwise: the bench needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    guitest::TestSettings::prepareProcess();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (const char* group : {"Operating", "IO", "Diagnosis", "Motor"})
        benchmark::RegisterBenchmark((std::string("BM_GroupSwitch/") + group).c_str(), groupSwitch, group)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    benchmark::RegisterBenchmark("BM_GroupSwitch/AllParameter", [](benchmark::State& state) {
        Window& w = window();
        const int io = w.node(QStringLiteral("IO"));
        for (auto _ : state) {
            w.click(io);
            const auto start = Clock::now();
            w.click(2);
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        }
        state.counters["rows"] = w.logic.model().rowCount();
    })->Unit(benchmark::kMillisecond)->UseManualTime();
    benchmark::RegisterBenchmark("BM_ScrollLargestGroup", scrollLargest)->Unit(benchmark::kMillisecond)->UseManualTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedWindow.reset();
    guitest::TestSettings::cleanUpProcess();
    return 0;
}
