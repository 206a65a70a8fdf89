/*
 * Maps baud rates to termios speed constants through one table that both functions read, so the
 * rates listed are exactly the rates accepted.
 */
#include "PseudoTerminal.h"

namespace qoma::sim {
namespace {

struct Speed {
    std::uint32_t baud;
    speed_t speed;
};
// Keep the rates ascending: knownBaudRates() returns them in this order.
constexpr Speed kSpeeds[] = {{1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
                             {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};

} // namespace

std::optional<speed_t> speedOf(std::uint32_t baud)
{
    for (const auto& entry : kSpeeds)
        if (entry.baud == baud)
            return entry.speed;
    return std::nullopt;
}

std::vector<std::uint32_t> knownBaudRates()
{
    std::vector<std::uint32_t> rates;
    for (const auto& entry : kSpeeds)
        rates.push_back(entry.baud);
    return rates;
}

} // namespace qoma::sim
