/*
 * Looks up a baud rate in a fixed table and gives its termios constant, matching exact rates only.
 */
#include "qoma/serial/BaudRate.h"

namespace qoma::serial {

std::optional<speed_t> speedFor(std::uint32_t baud)
{
    struct Entry {
        std::uint32_t baud;
        speed_t speed;
    };
    // The B constants need not equal the rates they stand for, so a number cannot simply be cast.
    // Rate 0 has no entry, which keeps B0, the hang-up request, from being returned.
    static constexpr Entry kTable[] = {
        {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
        {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
        {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
        {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
        {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
    };
    for (const auto& e : kTable)
        if (e.baud == baud) return e.speed;
    return std::nullopt;
}

} // namespace qoma::serial
