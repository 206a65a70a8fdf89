#pragma once
// The trigger tab's rules as pure functions: the eight trigger types with
// their drive codes, which value fields each type uses and shows, the two
// readings of a value field, and the delay in milliseconds turned into
// recorder ticks.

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

// A field read as a number: the leading number, "." as decimal point, 0 when none.
double fieldNumber(const QString& text);
// "0x" and hexadecimal digits (up to the first other character) unsigned,
// else as fieldNumber; none when the hexadecimal value does not fit 32 bits.
std::optional<double> hexOrNumber(const QString& text);

struct TriggerFieldValues {
    double valVal1 = 0;
    double valVal2 = 0;
    double valMask1 = 0;
    double valMask2 = 0;
};
// The four values a trigger type takes from the two fields' texts; none when
// a hexadecimal text does not fit (the caller writes "0" into that field).
struct TriggerFieldsRead {
    TriggerFieldValues values;
    bool val1Failed = false;
    bool val2Failed = false;
};
TriggerFieldsRead triggerFieldValues(int slope, const QString& t1, const QString& t2);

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
