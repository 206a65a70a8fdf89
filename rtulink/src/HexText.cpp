/*
 * Converts between hexadecimal text and bytes in both directions. Parsing checks the whole text
 * first and converts only afterwards, so a refused request comes back with an error and a count of
 * zero. Both output paths get their digits from the same writer, one into a growing string, the
 * other pair by pair into a buffer of fixed size.
 */
#include "HexText.h"

namespace rtulink {
namespace {

int nibble(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

ParsedRequest parseHexRequest(std::string_view text)
{
    ParsedRequest parsed;
    if (text.size() % 2 != 0) {
        parsed.error = HexError::OddLength;
        return parsed;
    }
    if (text.size() > kMaxRequestChars) {
        parsed.error = HexError::TooLong;
        return parsed;
    }
    // Every character is checked before any is converted, so the conversion below never meets the
    // -1 of nibble(), and position is the index of the first bad one.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (nibble(text[i]) < 0) {
            parsed.error = HexError::BadCharacter;
            parsed.position = i;
            return parsed;
        }
    }
    // Empty text passes the checks above and ends here.
    if (text.size() < 4) {
        parsed.error = HexError::TooShort;
        return parsed;
    }
    for (std::size_t i = 0; i < text.size(); i += 2)
        parsed.bytes[parsed.count++] = static_cast<std::uint8_t>(nibble(text[i]) << 4 | nibble(text[i + 1]));
    return parsed;
}

void writeHexDigits(const std::uint8_t* bytes, std::size_t count, char* out)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < count; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
}

void appendHexDigits(std::string& text, const std::uint8_t* bytes, std::size_t count)
{
    const std::size_t start = text.size();
    text.resize(start + 2 * count);
    writeHexDigits(bytes, count, text.data() + start);
}

bool writeHexReply(const std::uint8_t* bytes, std::size_t count, char* buffer, std::size_t bufferSize)
{
    // A buffer that is not there holds no digit (a crash otherwise).
    if (!buffer) bufferSize = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char pair[2];
        writeHexDigits(bytes + i, 1, pair);
        for (const char digit : pair) {
            // Two bytes with room for three characters: three digits are written, the fourth
            // returns false.
            if (at >= bufferSize) return false;
            buffer[at++] = digit;
        }
    }
    if (at < bufferSize) buffer[at] = '\0';
    return true;
}

} // namespace rtulink
