#pragma once

#include <cstdint>
#include <optional>
#include <termios.h>

namespace qoma::sim {

// The termios speed constant of a baud rate; nothing for rates it lacks.
std::optional<speed_t> speedOf(std::uint32_t baud);

} // namespace qoma::sim
