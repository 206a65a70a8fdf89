#pragma once
// The program's poll timer: a QTimer that runs its job on every timeout.

#include "core/services/PollTimer.h"

#include <QTimer>

#include <functional>

namespace qoma::gui {

class QtPollTimer : public PollTimer {
public:
    explicit QtPollTimer(int milliseconds, std::function<void()> job = {});

    // The job run on every timeout; may be set once the parts it uses exist.
    void setJob(std::function<void()> job) { job_ = std::move(job); }

    // A timer started with an interval of 0 stays switched on but never fires
    // (a QTimer would fire at every pass of the event loop); it runs once it
    // is given an interval above 0.
    void start() override;
    void stop() override;
    // True while the timer fires.
    bool isActive() const override { return timer_.isActive(); }
    int interval() const override { return timer_.interval(); }
    // The same interval again leaves a running timer alone: QTimer restarts an
    // active timer on every setInterval, so a caller that sets it at each of its
    // own ticks (the status poll sets the windows' polls every second) would
    // keep it from ever firing.
    void setInterval(int milliseconds) override;

    // One timeout now, as the running timer gives it (for a caller that
    // steps time itself): true when the job ran.
    bool timeout();

private:
    void follow();

    QTimer timer_;
    std::function<void()> job_;
    bool switchedOn_ = false;
};

} // namespace qoma::gui
