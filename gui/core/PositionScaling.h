#pragma once
// The default distance of a relative movement, from the drive's position
// scaling: with r the ratio MOTION_NORMPOSDENOM / MOTION_NORMPOSNUM rounded
// (halves to even) and n the number of characters of r in decimal, the
// distance is 10^(n-2) when n is above 1, else 0 ("1000" for a ratio of
// 16384). "1000" when the list lacks either parameter, "0" when either device
// value is 0.

#include <QString>

namespace qoma::gui {
struct AppState;
}

namespace qoma::gui::Util {

inline constexpr char kPositionDenominator[] = "MOTION_NORMPOSDENOM";
inline constexpr char kPositionNumerator[] = "MOTION_NORMPOSNUM";

QString getPositionScaling(AppState& state);

} // namespace qoma::gui::Util
