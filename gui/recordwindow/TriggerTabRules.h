#pragma once
// The trigger tab's rules as pure functions: the eight trigger types with
// their drive codes, which value fields each type uses and feeds and shows,
// the hexadecimal reading of a value field, and the delay in milliseconds
// turned into recorder ticks.

#include <QString>

#include <array>
#include <optional>

namespace qoma::gui {

inline constexpr int kTriggerTypes = 8;
inline constexpr int kBinaryOr = 4;
inline constexpr int kBinaryAnd = 5;

// The drive's trigger operation code of each entry of the trigger-type list
// (gSlopeCodes); entry 8 has no list entry and stays 0.
inline constexpr std::array<qint16, 9> kSlopeCodes{0, 1, 2, 3, 4, 4, 5, 6, 0};

// The list position of a drive trigger operation code read back: codes above 4
// move one on; code 4 with the second mask and level both 0 is "Binary AND".
// None for a code the list has no entry for (above 6 or below 0).
std::optional<int> slopeIndexOfCode(int code, double mask2, double level2);

struct TriggerFieldValues {
    double valVal1 = 0;
    double valVal2 = 0;
    double valMask1 = 0;
    double valMask2 = 0;
};

// Which of the four values each field feeds in a trigger type (none: the
// field is not used); the values no field feeds are 0.
struct TriggerFieldTargets {
    double TriggerFieldValues::*first = nullptr;
    double TriggerFieldValues::*second = nullptr;
};
TriggerFieldTargets triggerFieldTargets(int slope);

// Which fields and labels a trigger type shows, and the string-table numbers
// of its captions (0: unchanged).
struct TriggerDisplay {
    bool val2Shown = false;
    bool unit1Shown = false;
    bool unit2Shown = false;
    int labelVal1 = 0;
    int labelVal2 = 0;
    int labelVal = 0;
};
TriggerDisplay triggerDisplay(int slope);

// The delay in ticks of a timebase (microseconds): a positive delay is rounded
// up, a negative one down, to whole samples. None for a timebase of 0 or
// below, which has no ticks.
std::optional<double> delayTicks(double milliseconds, double timebase);

} // namespace qoma::gui
