#pragma once
// The program's one event pump, and its pause. Code that must let the event
// loop run while it works or waits (a long receive, a connect) calls these
// and nothing else, so every nested wait is found in one place. A loop that
// pumps walks a copy of its list: a timer or an event inside the pump may
// change the list. The clock is the system's millisecond tick count, 64 bits
// wide here, so no uptime overflows an end computed from it.

#include <QtGlobal>

#include <chrono>
#include <functional>

namespace qoma::gui::Util {

// Milliseconds of a monotonic clock.
using MillisecondClock = std::function<qint64()>;
MillisecondClock steadyClock();

// Util.waitMilliseconds: reads the clock once as its start and spins reading
// it until it exceeds start plus milliseconds. It neither sleeps nor lets
// events run, so the windows do not respond meanwhile: the short pauses
// between drive requests.
void waitMilliseconds(qint32 milliseconds, const MillisecondClock& clock = steadyClock());

// Waits until the clock has passed its start plus milliseconds, letting
// events run meanwhile without spinning (a value of 0 or less handles the
// events already waiting and returns): for a wait whose end can only come
// through the event loop, such as an HTTP reply.
void waitLettingEventsRun(qint32 milliseconds, const MillisecondClock& clock = steadyClock());

// Handles the events already waiting and returns: the pump of a long loop.
void letEventsRun();

// Handles every event already waiting, the user's input too, whether or not
// an exchange runs: for the message box, which takes aside the input waiting
// for the windows it is about to block (see UserInputWaits.h).
void letAllEventsRun();

// Handles the events already waiting, then sleeps the pause: one step of a
// poll whose answer comes sooner than a timer's millisecond, without
// spinning. The pause is at most a millisecond.
void letEventsRunThenPause(std::chrono::microseconds pause);

// The pump of a long loop whose steps are short: events run once the
// interval has passed since the last time (or since the first call), not at
// every step, where pumping would cost more than the work.
class PacedEvents {
public:
    static constexpr qint64 kIntervalMilliseconds = 50;
    explicit PacedEvents(qint64 intervalMilliseconds = kIntervalMilliseconds, MillisecondClock clock = steadyClock());
    // True when events ran.
    bool operator()();
    // True (and the interval starts again) when events are due; the caller
    // lets them run itself.
    bool due();

private:
    qint64 interval_;
    MillisecondClock clock_;
    qint64 last_ = -1;
};

} // namespace qoma::gui::Util
