#pragma once

#include <cstdint>
#include <optional>
#include <termios.h>

namespace qoma::serial {

// The termios speed constant for a baud rate; nothing for a rate the system
// has no constant for. The one table of them: the serial port and the
// simulated drive's pseudo-terminal lines both ask here.
std::optional<speed_t> speedFor(std::uint32_t baud);

} // namespace qoma::serial
