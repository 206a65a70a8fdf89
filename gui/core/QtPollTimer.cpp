#include "core/QtPollTimer.h"

namespace qoma::gui {

QtPollTimer::QtPollTimer(int milliseconds, std::function<void()> job) : job_(std::move(job))
{
    timer_.setInterval(milliseconds);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (job_) job_();
    });
}

} // namespace qoma::gui
