#pragma once
// What the main window's one-second drive status poll sets in the windows
// that poll the drive themselves: the operation panel (its actual-value
// timer, its enable state, its hiding after the load), the flexible IO
// window and the capture window (their timers while they are visible). Each
// window implements its part; until it exists the poll leaves it out.

#include "core/services/PollTimer.h"

#include <functional>

namespace qoma::gui {

class OperationPanelStatus {
public:
    virtual ~OperationPanelStatus() = default;
    // The mode tabs (OpmTabStrip) are visible.
    virtual bool modeTabsVisible() const = 0;
    virtual void DialogeEnable(bool setFlag, bool refresh) = 0;
    // The actual-value poll (IstwerteTimer): the status poll sets its interval.
    virtual PollTimer& IstwerteTimer() = 0;
    // Set by the panel's load while a drive is connected: the next poll
    // without exclusive access hides the panel once.
    virtual bool bHideAfterLoad() const = 0;
    // Hides the panel and clears bHideAfterLoad.
    virtual void hideAfterLoad() = 0;
};

// A window with a poll of its own that runs only while it is visible.
class PolledWindowStatus {
public:
    virtual ~PolledWindowStatus() = default;
    virtual bool isVisible() const = 0;
    virtual PollTimer& pollTimer() = 0;
};

class CaptureWindowStatus : public PolledWindowStatus {
public:
    // Refreshes the configuration and start/stop selections of every unit.
    virtual void UpdateCaptureComboBoxes() = 0;
};

// The windows as the poll reaches them; an unset getter: no such window yet.
// The operation panel's getter creates the panel, hidden, on first use.
struct DriveStatusWindows {
    std::function<OperationPanelStatus&()> operationPanel;
    std::function<PolledWindowStatus&()> ioFlexWindow;
    std::function<CaptureWindowStatus&()> captureWindow;
    // Maximises the parameter window (after the operation panel hid itself).
    std::function<void()> maximiseParameterWindow;
};

} // namespace qoma::gui
