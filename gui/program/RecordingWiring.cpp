#include "program/RecordingWiring.h"

#include "core/PollTick.h"
#include "core/AppState.h"
#include "core/QtPollTimer.h"
#include "link/Schicht4.h"
#include "recorder/FastScopeRun.h"
#include "recorder/OrsaDump.h"
#include "recorder/OrsaUpload.h"
#include "recorder/RtulinkDirect.h"
#include "recordwindow/EngineCommands.h"
#include "recordwindow/RecordWindow.h"
#include "recordwindow/RecordWindowLogic.h"


namespace qoma::gui {

RecordingWiring::RecordingWiring(AppState& app, RecorderState& state, ParaListe& list, Schicht4& link,
                                 std::function<QMdiArea*()> area)
{
    rawLink_ = std::make_unique<RtulinkDirect>(app.programFolder);
    commands_ = std::make_unique<EngineCommands>(link);
    window_ = std::make_unique<RecordWindow>(RecordWindow::Deps{
        app, state, list, link, *commands_, std::move(area), [&app](std::function<void()> job) {
            return std::unique_ptr<PollTimer>(
                std::make_unique<QtPollTimer>(kStatusPollMilliseconds, pollTick(app, std::move(job))));
        }});
    upload_ = std::make_unique<OrsaUpload>(app, state, *rawLink_, window_.get());
    run_ = std::make_unique<FastScopeRun>(app, state, link, *window_, upload_.get());
    // The serial road dumps each upload where the component's road does: by
    // its bare name, into the process's current folder.
    run_->dumpPath = QString::fromLatin1(kOrsaDumpFile);
    commands_->setRun(run_.get());
}

RecordingWiring::~RecordingWiring()
{
    // The window goes while the engine it calls is still there.
    window_.reset();
}

} // namespace qoma::gui
