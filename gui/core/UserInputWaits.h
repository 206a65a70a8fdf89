#pragma once
// The user's input waits while an exchange runs on a link. An exchange's
// waits let events run (core's one pump), and a click or a key handled there
// would start its command (a menu entry, a window's load, a button) inside
// the exchange, where the link turns its accesses away. While an exchange
// runs, the pump leaves the user's input for later: input from the window
// system stays in its queue, input posted to an object is taken aside and
// posted again once the last exchange has ended. The command then runs with
// the link free. Timers and other events still run (the polls skip a busy
// link).
//
// A modal box shown inside an exchange (or while input held for one is
// still on its way) runs its own loop, which would hand the input still
// waiting to the windows the box blocks, and they drop it. So the box first
// takes that input aside (BoxInput): it comes after the exchange (or after
// the box), in order; what the user gives the box itself reaches the box.

#include <QEventLoop>

#include <functional>
#include <memory>
#include <vector>

class QEvent;

namespace qoma::gui::Util {

// Held by each running exchange (the link's exchange guard).
class UserInputWaits {
public:
    UserInputWaits();
    ~UserInputWaits();
    UserInputWaits(const UserInputWaits&) = delete;
    UserInputWaits& operator=(const UserInputWaits&) = delete;

    // True while an exchange runs.
    static bool active();
};

// Held around one step of the pump (the events waiting, or its local loop):
// with an exchange running, the user's input is left for later. loopLevel:
// the thread's loop level at which the step dispatches events.
class PumpStep {
public:
    explicit PumpStep(int loopLevel);
    ~PumpStep();
    PumpStep(const PumpStep&) = delete;
    PumpStep& operator=(const PumpStep&) = delete;
    QEventLoop::ProcessEventsFlags flags() const;

private:
    int previousLevel_;
};

struct HeldInput;

// Makes the copy of a held input event that is posted again later: one that
// owns all it carries, since the original's pointer data goes on changing
// with the user's next input. The input kinds are Qt Gui's; the application
// sets the copier where it is built (core/forms/DetachedInput.h). Without
// one, held input is cloned.
using HeldInputCopier = std::function<std::unique_ptr<QEvent>(const QEvent&)>;
void setHeldInputCopier(HeldInputCopier copier);

// Held around a modal box, from before it is shown until it has gone: the
// input waiting for the windows it is about to block is taken aside, and
// given back after the exchange it was shown in, or else after the box.
class BoxInput {
public:
    BoxInput();
    ~BoxInput();
    BoxInput(const BoxInput&) = delete;
    BoxInput& operator=(const BoxInput&) = delete;

private:
    // Taken aside for after the box (no exchange to keep it).
    std::vector<HeldInput> own_;
};

} // namespace qoma::gui::Util
