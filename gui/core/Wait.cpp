#include "core/Wait.h"

#include "core/UserInputWaits.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace qoma::gui::Util {
namespace {

// The clock is looked at again at least this often, so a clock that is not
// the timers' own still ends the wait in time.
constexpr qint64 kSliceMilliseconds = 50;
// The longest pause of a poll's step: beyond it, a timer's wait.
constexpr std::chrono::microseconds kLongestPause{1000};

} // namespace

MillisecondClock steadyClock()
{
    return [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
}

void letEventsRun()
{
    const PumpStep step(QThread::currentThread()->loopLevel());
    QCoreApplication::processEvents(step.flags());
}

void letAllEventsRun()
{
    // The window system's input left waiting by a pump that excluded it
    // raised its one wake-up already: glib's dispatcher looks at that queue
    // again only after a new one.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void letEventsRunThenPause(std::chrono::microseconds pause)
{
    letEventsRun();
    std::this_thread::sleep_for(std::clamp(pause, std::chrono::microseconds(0), kLongestPause));
}

PacedEvents::PacedEvents(qint64 intervalMilliseconds, MillisecondClock clock)
    : interval_(intervalMilliseconds), clock_(std::move(clock))
{
}

bool PacedEvents::due()
{
    const qint64 now = clock_();
    if (last_ < 0) last_ = now;
    if (now - last_ < interval_) return false;
    last_ = now;
    return true;
}

bool PacedEvents::operator()()
{
    if (!due()) return false;
    letEventsRun();
    return true;
}

void waitMilliseconds(qint32 milliseconds, const MillisecondClock& clock)
{
    const qint64 end = clock() + milliseconds;
    while (clock() <= end) {
    }
}

void waitLettingEventsRun(qint32 milliseconds, const MillisecondClock& clock)
{
    if (milliseconds <= 0) {
        letEventsRun();
        return;
    }
    const qint64 end = clock() + milliseconds;
    QEventLoop loop;
    QTimer slice;
    slice.setSingleShot(true);
    QObject::connect(&slice, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The local loop dispatches one level deeper than its caller.
    const PumpStep step(QThread::currentThread()->loopLevel() + 1);
    for (qint64 remaining = end - clock(); remaining > 0; remaining = end - clock()) {
        slice.start(static_cast<int>(std::min(remaining, kSliceMilliseconds)));
        loop.exec(step.flags());
    }
}

} // namespace qoma::gui::Util
