#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rtulink {

enum class HexError { None, OddLength, TooLong, BadCharacter, TooShort };

// The longest request text: 255 bytes.
constexpr std::size_t kMaxRequestChars = 510;

// In place, so that parsing a request allocates nothing.
struct ParsedRequest {
    HexError error = HexError::None;
    std::size_t position = 0; // of the bad character
    std::array<std::uint8_t, kMaxRequestChars / 2> bytes;
    std::size_t count = 0; // bytes parsed
};

// A request as hexadecimal text, two digits per byte, either case. Checked in
// this order: odd length, too long, a character that is no hex digit, fewer
// than two bytes (no function code to read the reply by: a reply read by a
// code the request does not hold is a plainly wrong result).
ParsedRequest parseHexRequest(std::string_view text);

// The bytes as upper-case hex digits, two per byte, without a terminating
// zero: `out` takes 2 * count characters. Every hex text the library writes
// (direct replies, frame dumps) goes through this one writer.
void writeHexDigits(const std::uint8_t* bytes, std::size_t count, char* out);
void appendHexDigits(std::string& text, const std::uint8_t* bytes, std::size_t count);

// Writes the bytes as upper-case hex digits, each digit only when it fits
// the buffer, then a terminating zero when room is left after the last digit:
// a buffer of exactly twice the byte count takes the digits alone, and the
// caller knows their number by the size it gave. False when a digit did not
// fit; the digits written before it stay.
bool writeHexReply(const std::uint8_t* bytes, std::size_t count, char* buffer, std::size_t bufferSize);

} // namespace rtulink
