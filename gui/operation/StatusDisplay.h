#pragma once
// The status word as the operation panel reads it: the text the status poll
// keeps (8 hexadecimal digits, empty after a failed read, which reads as 0)
// taken as an unsigned 32-bit word, whatever its bit 31.

#include <QString>

namespace qoma::gui {

struct AppState;

namespace statusbit {
inline constexpr int kWarning = 7;
inline constexpr int kHalt = 8;
inline constexpr int kAtRest = 14;
inline constexpr int kReferenceValid = 21;
} // namespace statusbit

quint32 statusWordBits(const QString& statusWordText);
bool statusBit(quint32 word, int bit);
// Bits 16 to 19: the active operating mode's number.
int statusModeNumber(quint32 word);
// The mode's name from the string table; empty for numbers without one.
QString operatingModeName(const AppState& state, int modeNumber);

} // namespace qoma::gui
