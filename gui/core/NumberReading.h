#pragma once
// The program's rule for reading a number from a text, and its rounding.
//
// Blanks, tabs and line feeds anywhere in the text are ignored. Then the
// longest leading number is read: an optional sign, decimal digits, the full
// stop as decimal point whatever the locale, and an optional exponent (e or E,
// optional sign, digits); reading stops at the first other character, and a
// text without a leading number gives 0. A text beginning with "&h" (either
// case) is a hexadecimal literal up to the first character that is no
// hexadecimal digit: up to 4 digits give their 16-bit two's complement value
// (&hFFFF is -1), longer ones their value below 80000000 hexadecimal and their
// 32-bit two's complement value from there to FFFFFFFF; a literal beyond 32
// bits, like a decimal number beyond the range of a double, gives 0.

#include <QStringView>

#include <optional>

namespace qoma::gui::Util {

double readNumber(QStringView text);

// The same reading, but none for a literal beyond what it reads (a decimal
// number beyond a double, a hexadecimal one beyond 32 bits), which readNumber
// gives as 0: for a caller to which such a number is no 0.
std::optional<double> readNumberWithin(QStringView text);

// The nearest whole number, halves to the even neighbour (2.5 gives 2).
double roundHalfEven(double value);

// The value of one hexadecimal digit, or -1 for any other character.
int hexDigitValue(QChar c);

} // namespace qoma::gui::Util
