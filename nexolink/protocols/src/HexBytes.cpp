/*
 * Converts bytes to upper-case hexadecimal text and back. Writing goes through one digit loop, and
 * parsing reuses the buffer that holds the text.
 */
#include "HexBytes.h"

#include <cstring>

namespace Nexolink::HexBytes {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

} // namespace

char* write(char* out, const uint8_t* begin, const uint8_t* end)
{
    for (const uint8_t* p = begin; p != end; ++p) {
        *out++ = kDigits[*p >> 4];
        *out++ = kDigits[*p & 0x0F];
    }
    return out;
}

void append(std::string& text, const uint8_t* begin, const uint8_t* end)
{
    const std::size_t at = text.size();
    text.resize(at + 2 * static_cast<std::size_t>(end - begin));
    // The pointer is taken after resize, which may move the text's storage.
    write(text.data() + at, begin, end);
}

std::string text(const uint8_t* begin, const uint8_t* end)
{
    std::string digits;
    append(digits, begin, end);
    return digits;
}

std::size_t textLength(const std::vector<uint8_t>& buffer)
{
    if (buffer.empty()) return 0;
    // The search is bounded by the size because the buffer need not contain a zero.
    return strnlen(reinterpret_cast<const char*>(buffer.data()), buffer.size());
}

bool parseInPlace(std::vector<uint8_t>& buffer)
{
    const auto* chars = reinterpret_cast<const char*>(buffer.data());
    const std::size_t length = textLength(buffer);
    if (length % 2 != 0) return false;
    // Byte i is written over digit i, after digits 2i and 2i+1 were read.
    for (std::size_t i = 0; i < length / 2; ++i) {
        const int high = digitValue(chars[2 * i]);
        const int low = digitValue(chars[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        buffer[i] = static_cast<uint8_t>(high << 4 | low);
    }
    // Cuts off the leftover digits, the terminating zero and anything behind it: "1A2B" leaves
    // 0x1A, 0x2B. Empty text succeeds with an empty buffer.
    buffer.resize(length / 2);
    return true;
}

} // namespace Nexolink::HexBytes
