#pragma once
// The program's one event pump. Code that must let the event loop run while
// it works or waits (a long receive, a connect, a pause) calls these and
// nothing else, so every nested wait is bounded and found in one place. A loop
// that pumps walks a copy of its list: a timer or an event inside the pump may
// change the list. The end is computed in 64 bits, so no uptime overflows it.

#include <QtGlobal>

#include <functional>

namespace qoma::gui::Util {

// Milliseconds of a monotonic clock.
using MillisecondClock = std::function<qint64()>;
MillisecondClock steadyClock();

// Waits until the clock has passed its start plus milliseconds (a value of 0
// or less handles the events already waiting and returns), handling events
// meanwhile without spinning.
void waitMilliseconds(qint32 milliseconds, const MillisecondClock& clock = steadyClock());

// Handles the events already waiting and returns: the pump of a long loop.
void letEventsRun();

} // namespace qoma::gui::Util
