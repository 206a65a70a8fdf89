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
    EngineCommands(FastScopeRun& run, Schicht4& link) : run_(run), link_(link) {}

    void setFastScopeParameter() override;
    bool testRunORSA() override;
    int testGetOrsaStatus() override;
    int GetOrsaStatus() override;
    void setTuneParameter() override;
    bool startUpload() override;
    void stopUpload() override;

private:
    FastScopeRun& run_;
    Schicht4& link_;
};

} // namespace qoma::gui
