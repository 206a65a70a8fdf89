#pragma once
// Number texts of the component.
//
// Number to text: digits without leading zeros; a width above 0 pads on the
// left with the fill character (0 means blank), in front of a minus sign too.
// toHexString writes "0x" and pads only the lower-case hexadecimal digits.
//
// Text to number: an empty or unreadable text gives 0; reading stops at the
// first character that cannot continue the number. The decimal readers skip
// leading white space; the hexadecimal readers do not, and accept an optional
// sign and an optional "0x"/"0X" prefix.
//
// Numbers that do not fit 32 bits:
// - toLong saturates at INT32_MIN / INT32_MAX; toUnsigned saturates at
//   UINT32_MAX, and a negative text gives its 32-bit two's complement
//   ("-1" gives 4294967295), as stream input does.
// - The hexadecimal readers take up to 32 bits as a bit pattern, so
//   hexToLong("ffffffff") is -1 and hexToLong(toHexString(x)) == x for every
//   x; a magnitude above 0xffffffff saturates: hexToUnsigned gives
//   0xffffffff, hexToLong INT32_MAX (INT32_MIN with a minus sign).

#include "common/WString.h"

#include <cstdint>

namespace corvane {

WString toString(int32_t value, int width = 0, char fill = 0);
WString toStringUnsigned(uint32_t value, int width = 0, char fill = 0);
WString toHexString(uint32_t value, int width = 0, char fill = 0);

int32_t toLong(const WString& text);
uint32_t toUnsigned(const WString& text);
int32_t hexToLong(const WString& text);
uint32_t hexToUnsigned(const WString& text);

} // namespace corvane
