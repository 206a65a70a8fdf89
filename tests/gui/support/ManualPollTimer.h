#pragma once
// A poll timer that tests step by hand: fire() runs the job once while the
// timer is active, as a timeout would.

#include "core/services/PollTimer.h"

#include <functional>

namespace qoma::guitest {

class ManualPollTimer : public gui::PollTimer {
public:
    explicit ManualPollTimer(int milliseconds = 0) : interval_(milliseconds) {}

    void start() override
    {
        active_ = true;
        ++starts;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }
    int interval() const override { return interval_; }
    void setInterval(int milliseconds) override { interval_ = milliseconds; }

    // One timeout: the job runs only while the timer runs. True when it ran.
    bool fire()
    {
        if (!active_ || !job) return false;
        job();
        return true;
    }

    std::function<void()> job;
    int starts = 0;

private:
    int interval_;
    bool active_ = false;
};

} // namespace qoma::guitest
