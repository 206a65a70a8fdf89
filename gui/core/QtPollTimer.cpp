/*
 * Runs a job at a QTimer's timeouts and keeps the wish to run apart from the timer's own state, so
 * an interval of 0 pauses the polling without switching it off.
 */
#include "core/QtPollTimer.h"

namespace qoma::gui {

QtPollTimer::QtPollTimer(int milliseconds, std::function<void()> job) : job_(std::move(job))
{
    timer_.setInterval(milliseconds);
    QObject::connect(&timer_, &QTimer::timeout, [this] { timeout(); });
}

bool QtPollTimer::timeout()
{
    if (!timer_.isActive() || !job_) return false;
    job_();
    return true;
}

void QtPollTimer::start()
{
    switchedOn_ = true;
    if (timer_.interval() > 0) timer_.start();
}

void QtPollTimer::stop()
{
    switchedOn_ = false;
    timer_.stop();
}

void QtPollTimer::setInterval(int milliseconds)
{
    if (milliseconds == timer_.interval()) return;
    timer_.setInterval(milliseconds);
    follow();
}

void QtPollTimer::follow()
{
    // Started at 0, then set to 500: switchedOn_ is already true, so the timer starts here.
    if (switchedOn_ && timer_.interval() > 0) {
        if (!timer_.isActive()) timer_.start();
    } else {
        timer_.stop();
    }
}

} // namespace qoma::gui
