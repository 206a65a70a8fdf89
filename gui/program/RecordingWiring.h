#pragma once
// The recording engine and the recording window as the program wires them:
// the engine that arms, polls and uploads over the program's own serial link
// or the component, on the program's recorder state, and the one recording
// window in the main window's MDI area.

#include "recorder/RecorderState.h"

#include <functional>
#include <memory>

class QMdiArea;

namespace qoma::gui {

struct AppState;
class EngineCommands;
class FastScopeRun;
class OrsaUpload;
class ParaListe;
class RecordWindow;
class RtulinkDirect;
class Schicht4;

class RecordingWiring {
public:
    RecordingWiring(AppState& app, RecorderState& state, ParaListe& list, Schicht4& link,
                    std::function<QMdiArea*()> area);
    ~RecordingWiring();

    RecordWindow& window() { return *window_; }
    FastScopeRun& engine() { return *run_; }

private:
    std::unique_ptr<RtulinkDirect> rawLink_;
    std::unique_ptr<EngineCommands> commands_;
    std::unique_ptr<RecordWindow> window_;
    std::unique_ptr<OrsaUpload> upload_;
    std::unique_ptr<FastScopeRun> run_;
};

} // namespace qoma::gui
