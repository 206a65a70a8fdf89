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

    void start() override { timer_.start(); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }
    int interval() const override { return timer_.interval(); }
    // The same interval again leaves a running timer alone: QTimer restarts an
    // active timer on every setInterval, so a caller that sets it at each of its
    // own ticks (the status poll sets the windows' polls every second) would
    // keep it from ever firing.
    void setInterval(int milliseconds) override
    {
        if (milliseconds != timer_.interval()) timer_.setInterval(milliseconds);
    }

private:
    QTimer timer_;
    std::function<void()> job_;
};

} // namespace qoma::gui
