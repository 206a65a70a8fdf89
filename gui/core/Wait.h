#pragma once
// A pause that lets the event loop run: timers and window events go on while
// the caller waits. The end is computed in 64 bits, so no uptime overflows it.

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

} // namespace qoma::gui::Util
