#pragma once
// Bytes and their hexadecimal text, two upper-case digits per byte: the form
// in which rtulink's text exports, the block transfers and the traces carry
// Modbus frames. Everything else inside the protocols works on bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Nexolink::HexBytes {

// The value of one hexadecimal digit (either case), or -1.
constexpr int digitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Writes the digits of the bytes from out on; gives the end of the digits.
char* write(char* out, const uint8_t* begin, const uint8_t* end);
// Appends the digits of the bytes.
void append(std::string& text, const uint8_t* begin, const uint8_t* end);
std::string text(const uint8_t* begin, const uint8_t* end);
inline std::string text(std::span<const uint8_t> bytes)
{
    return text(bytes.data(), bytes.data() + bytes.size());
}

// The length of the text at the front of the buffer: up to its first zero
// byte, or the whole buffer. An empty buffer (which has no storage) holds none.
std::size_t textLength(const std::vector<uint8_t>& buffer);

// Reads the zero-terminated hexadecimal text at the front of the buffer and
// puts its bytes in its place (the bytes never overtake the digits still to
// be read); false, with the buffer unusable, when the text is not an even
// count of hexadecimal digits.
bool parseInPlace(std::vector<uint8_t>& buffer);

} // namespace Nexolink::HexBytes
