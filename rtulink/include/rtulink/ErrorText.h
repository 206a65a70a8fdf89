#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// The library's failure texts: their longest length, and how a text carries
// a number: a numbered text ends in a blank and the number in decimal, the
// low 16 bits of the code (-1 reads 65535). The library writes them so; a
// caller takes the number with errorNumberOf instead of knowing the texts.
namespace rtulink {

// The longest text a caller receives; mbStrCpyErrorString's buffer holds this
// plus the terminating zero.
inline constexpr std::size_t kMaxTextLength = 255;
inline constexpr char kNumberSeparator = ' ';

// The number at the end of a failure text; 0 for a null text and for a text
// that does not end in a number.
inline std::int32_t errorNumberOf(const char* text)
{
    if (!text) return 0;
    const std::string whole(text, strnlen(text, kMaxTextLength));
    const auto separator = whole.find_last_of(kNumberSeparator);
    if (separator == std::string::npos) return 0;
    const long number = std::strtol(whole.c_str() + separator + 1, nullptr, 10);
    return number < 0 || number > 0xFFFF ? 0 : static_cast<std::int32_t>(number);
}

} // namespace rtulink
