#pragma once
// A write carries the object's value in the object's size (1, 2 or 4 bytes);
// a value that does not fit that size is refused before anything is sent,
// never cut to its low bytes.

#include <QString>

#include <optional>

namespace qoma::gui {

struct AppState;

// True when the 32 bits hold a value of size bytes: as an unsigned or as a
// sign-extended signed number (a 16-bit -5 travels as FFFFFFFB).
bool fitsObjectSize(quint32 bits, int size);

// Checks the bits against the size; a value that does not fit is reported
// for the object and false returned.
bool takeForSize(AppState& state, qint16 index, qint16 subindex, quint32 bits, int size);
// The same for a value text of hexadecimal digits; a text that is no such
// value is refused too.
bool takeForSize(AppState& state, qint16 index, qint16 subindex, const QString& hexDigits, int size);

} // namespace qoma::gui
