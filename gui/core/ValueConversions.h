#pragma once
// Drive values travel as object value texts of 8 hexadecimal digits; these
// conversions turn them into numbers by data type and back, and read numbers
// that a user typed or a file holds. Hexadecimal texts written here use upper
// case; texts read may use either case.

#include <QString>
#include <QStringView>

namespace qoma::gui::Util {

// Data-type names, compared exactly; any other name is an unknown type.
inline constexpr char16_t kUint16[] = u"UINT16";
inline constexpr char16_t kInt16[] = u"INT16";
inline constexpr char16_t kUint32[] = u"UINT32";
inline constexpr char16_t kInt32[] = u"INT32";

// "UINT32": every character a digit (other characters count as 0);
// "UINT16": the last four characters the same way; "INT16": the last four
// characters as a 16-bit signed literal; "INT32": the first four as a 16-bit
// signed literal and every further character appended, so 8 digits give their
// 32-bit two's complement value. An unknown data type gives 0.
double hexToValue(QStringView hex, QStringView dataType);

// The same for the object's 32 bits: what hexToValue gives for their 8 digits.
double bitsToValue(quint32 bits, QStringView dataType);

// The value rounded (halves to even) in hexadecimal, padded with zeros to
// digits and never cut; a negative value from -2147483648 on gives the 8
// digits of its 32-bit two's complement. A value that cannot be written (below
// -2147483648, not finite) gives the first digits characters of "00000000".
QString valueToHex(double value, int digits);

// Negative values as their 16-bit two's complement (4 digits), others without
// leading zeros; then padded to digits, never cut.
QString int16ToHex(qint16 value, int digits);
QString byteToHex(quint8 value);

// "0x" (lower-case x) and hexadecimal digits give their unsigned value up to
// FFFFFFFF (longer values give 0); any other text is read by the number
// reading rule (NumberReading.h).
double textToValue(QStringView text);
QString textToHex(QStringView text, int digits);
// textToValue rounded (halves to even) to a 16-bit integer; throws GuiError
// (overflow) outside -32768..32767.
qint16 textToInteger(QStringView text);

// The drive's serial number as the device information shows it (and every
// print-out): the decimal high word (16 bits of its object text) followed by
// the decimal low part (32 bits).
QString serialNumberText(QStringView highText, QStringView lowText);

} // namespace qoma::gui::Util
