#pragma once
// The progress of a network scan. The dialog starts the scan when it is first
// shown and follows its steps; after the last one it waits a moment (a
// single-shot timer) and closes with OK. Cancel closes it at once; the caller
// stops the scan.
//
// The observer calls arrive on the scan thread: they only queue the step
// under a lock of ours and post a queued call to the dialog's own thread,
// which alone touches the widgets.

#include "AbstractDialog.h"

#include "model/DialogSeam.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace Nexolink::dialogs {

class ScanProgressDialog final : public AbstractDialog, public NetworkScanObserver {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFinishedDelay{1000};

    // Registers itself as the target's observer until destroyed.
    ScanProgressDialog(Translator translator, NetworkScanTarget& target, QWidget* parent = nullptr);
    ~ScanProgressDialog() override;

    void setFinishedDelay(std::chrono::milliseconds delay) { finishedDelay_ = delay; }

    void networkScanStepped(int32_t id, bool found) override;
    void networkScanFinished() override;

protected:
    void fillControls() override;

private:
    Q_INVOKABLE void takeScanEvents();
    void showStep(int32_t id, bool found);
    void finish();

    NetworkScanTarget& target_;
    const int32_t stepCount_;
    int32_t stepsDone_ = 0;
    std::chrono::milliseconds finishedDelay_ = kFinishedDelay;

    struct Step {
        int32_t id;
        bool found;
    };
    std::mutex eventsMutex_; // the scan thread's hand-over
    std::vector<Step> pendingSteps_;
    bool finishPending_ = false;
};

} // namespace Nexolink::dialogs
