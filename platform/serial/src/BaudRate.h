#pragma once

#include <cstdint>
#include <optional>
#include <termios.h>

namespace qoma::serial {

// The termios speed constant for a baud rate; nothing for a rate the system
// has no constant for.
std::optional<speed_t> speedFor(std::uint32_t baud);

} // namespace qoma::serial
