#pragma once

#include "qoma/serial/SerialPort.h"

#include <termios.h>

namespace qoma::serial {

// Turns tio into a raw line with the given settings (no flow control, no
// character translation, parity checked when parity is on). Returns EINVAL for
// settings the system cannot carry, else 0. Pseudo-terminals drop parity and
// data-bit settings, so this is kept apart for checking.
int applyLineSettings(const LineSettings& settings, termios& tio);

} // namespace qoma::serial
