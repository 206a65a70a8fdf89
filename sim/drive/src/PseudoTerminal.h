#pragma once

#include <cstdint>
#include <optional>
#include <termios.h>
#include <vector>

namespace qoma::sim {

// The termios speed constant of a baud rate; nothing for rates it lacks.
std::optional<speed_t> speedOf(std::uint32_t baud);
// The baud rates speedOf() knows, lowest first.
std::vector<std::uint32_t> knownBaudRates();

} // namespace qoma::sim
