#pragma once
// The recording window's commands carried out by the recording engine: the
// arming, the serial run and the status polls of FastScopeRun, and the
// upload of the communication component's connected device.

#include "recordwindow/RecorderCommands.h"

namespace qoma::gui {

class FastScopeRun;
class Schicht4;

class EngineCommands : public RecorderCommands {
public:
    // The engine reports to the window, so it comes after it: setRun.
    explicit EngineCommands(Schicht4& link) : link_(link) {}
    void setRun(FastScopeRun* run) { run_ = run; }

    void setFastScopeParameter() override;
    bool testRunORSA() override;
    int testGetOrsaStatus() override;
    int GetOrsaStatus() override;
    void setTuneParameter() override;
    bool startUpload() override;
    void stopUpload() override;

private:
    FastScopeRun& engine();

    FastScopeRun* run_ = nullptr;
    Schicht4& link_;
};

} // namespace qoma::gui
