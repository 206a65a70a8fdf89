/*
 * Maps the eight trigger types of the list, positions 0 to 7, to their fields and captions, and
 * turns delays into ticks, all without state. A drive code goes through slopeIndexOfCode() first;
 * its position is the slope the other lookups take.
 */
#include "recordwindow/TriggerTabRules.h"

#include "core/NumberReading.h"

#include <cmath>

namespace qoma::gui {

std::optional<int> slopeIndexOfCode(int code, double mask2, double level2)
{
    if (code < 0 || code > 6) return std::nullopt;
    // Positions 4 and 5 share code 4, so code 5 is position 6 and code 6 position 7.
    int index = code > 4 ? code + 1 : code;
    if (index == kBinaryOr && mask2 == 0 && level2 == 0) index = kBinaryAnd;
    return index;
}

TriggerFieldTargets triggerFieldTargets(int slope)
{
    if (slope >= 0 && slope <= 3) return {&TriggerFieldValues::valVal1, nullptr};
    if (slope == kBinaryOr) return {&TriggerFieldValues::valMask2, &TriggerFieldValues::valVal2};
    if (slope == kBinaryAnd) return {&TriggerFieldValues::valMask1, &TriggerFieldValues::valVal1};
    if (slope == 6 || slope == 7) return {&TriggerFieldValues::valVal1, &TriggerFieldValues::valVal2};
    return {};
}

TriggerDisplay triggerDisplay(int slope)
{
    if (slope == kBinaryOr || slope == kBinaryAnd) return {true, false, false, 3460, 3461, 3466};
    if (slope == 6 || slope == 7) return {true, true, true, 3462, 3464, 3465};
    return {false, true, false, 3461, 0, 3465};
}

std::optional<double> delayTicks(double milliseconds, double timebase)
{
    if (!(timebase > 0)) return std::nullopt;
    double ticks = std::floor(milliseconds * 1000 / timebase);
    const double micro = std::nearbyint(milliseconds * 1000);
    const double base = std::nearbyint(timebase);
    // 5.5 ms at timebase 1000 floors to 5, fmod(5500, 1000) leaves 500, so 6.
    if (milliseconds > 0 && base > 0 && std::fmod(micro, base) != 0) ticks += 1;
    return ticks;
}

} // namespace qoma::gui
