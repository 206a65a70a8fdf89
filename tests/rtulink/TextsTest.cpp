/*
 * Checks the library's helpers that need no port or drive: the copying of error texts, the version
 * words, the hex dump, the frame CRC, and the conversion between hex text and bytes. Most cases
 * sit at a limit, such as a full buffer, an empty input or the longest request. The tests share no
 * state.
 */
#include "Crc16.h"
#include "HexText.h"
#include "rtulink/rtulink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(TextsTest, StrCpyCopiesTextAndGivesItsLength)
{
    char buffer[256] = "stale";
    // A null text counts as an empty one: the stale content must go and the length is 0.
    EXPECT_EQ(mbStrCpyErrorString(buffer, nullptr), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(mbStrCpyErrorString(buffer, "ERRDLL:checksum-error.  65535"), 29);
    EXPECT_STREQ(buffer, "ERRDLL:checksum-error.  65535");
    // A foreign text longer than the 256-byte buffer is cut, not overrun.
    const std::string longText(600, 'x');
    // The heap block has exactly 256 bytes, so a memory checker can see a write past its end. Of
    // the 600 characters 255 are kept, with the last byte for the closing zero.
    auto exact = std::make_unique<char[]>(256);
    EXPECT_EQ(mbStrCpyErrorString(exact.get(), longText.c_str()), 255);
    EXPECT_EQ(std::string(exact.get()), std::string(255, 'x'));
}

TEST(TextsTest, VersionWordsAndDebugInfos)
{
    std::uint32_t first = 0, second = 0;
    EXPECT_EQ(mbGetVersionLib(&first, &second), &first);
    EXPECT_EQ(first, 0x00010007u);
    EXPECT_EQ(second, 0x08022008u);
    EXPECT_EQ(mbGetDebugInfos(1, 0), 0u);
    EXPECT_EQ(mbSetDebug(0), 0);
}

TEST(TextsTest, PrintDebugInfoWritesOneHexLine)
{
    const std::uint8_t bytes[] = {0x01, 0x03, 0xA0};
    testing::internal::CaptureStdout();
    PrintDebugInfo(bytes, 3, 0);
    PrintDebugInfo(bytes, 2, 1);
    // Without bytes the label and the line end are still written.
    PrintDebugInfo(bytes, 0, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "RTLNKSnd: 0103A0\nRTLNKRcv: 0103\nRTLNKRcv: \n");
}

TEST(CrcTest, ModbusCheckValueAndLongFrames)
{
    const std::string check = "123456789";
    EXPECT_EQ(rtulink::calcCrc(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x4B37);
    // No input leaves the start value 0xFFFF, and the null pointer is not read.
    EXPECT_EQ(rtulink::calcCrc(nullptr, 0), 0xFFFF);
    // A frame followed by its CRC (low byte first) has the CRC 0, whatever its
    // length: an 8-bit byte counter would break this beyond 255 bytes.
    for (std::size_t length : {1u, 255u, 256u, 300u, 600u}) {
        std::vector<std::uint8_t> frame(length);
        for (std::size_t i = 0; i < length; ++i) frame[i] = static_cast<std::uint8_t>(i * 7 + 3);
        const auto crc = rtulink::calcCrc(frame.data(), frame.size());
        frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
        frame.push_back(static_cast<std::uint8_t>(crc >> 8));
        EXPECT_EQ(rtulink::calcCrc(frame.data(), frame.size()), 0) << length;
    }
}

TEST(HexTextTest, RequestChecksInOrder)
{
    using rtulink::HexError;
    struct Case {
        std::string text;
        HexError error;
        std::size_t position;
    };
    // The rows fix which error wins. 511 times 'g' is reported for its odd length, not for its
    // characters, and "0x" for its character, although "01" of the same length is too short. The
    // longest request taken is 510 digits, or 255 bytes.
    const Case cases[] = {
        {"", HexError::TooShort, 0},
        {"01", HexError::TooShort, 0},
        {"010", HexError::OddLength, 0},
        {std::string(512, '0'), HexError::TooLong, 0},
        {std::string(511, 'g'), HexError::OddLength, 0},
        {"0103G0", HexError::BadCharacter, 4},
        {"01 3", HexError::BadCharacter, 2},
        {"0x", HexError::BadCharacter, 1},
        {"0103000a0001", HexError::None, 0},
        {std::string(510, 'F'), HexError::None, 0},
    };
    for (const auto& c : cases) {
        const auto parsed = rtulink::parseHexRequest(c.text);
        EXPECT_EQ(parsed.error, c.error) << c.text.substr(0, 20);
        if (c.error == HexError::BadCharacter) {
            EXPECT_EQ(parsed.position, c.position) << c.text;
        }
    }
    const auto parsed = rtulink::parseHexRequest("0103000a0001");
    EXPECT_EQ(std::vector<std::uint8_t>(parsed.bytes.begin(), parsed.bytes.begin() + parsed.count),
              (std::vector<std::uint8_t>{0x01, 0x03, 0x00, 0x0A, 0x00, 0x01}));
}

// Each digit is written while it fits; the zero only when room is left after
// the last digit. Bytes past what was written keep their filler, and so does
// a guard byte just past the buffer.
TEST(HexTextTest, ReplyDigitsFillTheBufferAndEndWithAZeroWhereRoomIsLeft)
{
    const std::uint8_t bytes[] = {0x01, 0x03, 0x02, 0xAB, 0xCD};
    struct Case {
        std::size_t size;
        bool ok;
        std::string written; // the buffer's bytes afterwards, filler '#'
    };
    // Five bytes need ten digits. Size 10 succeeds without a closing zero, while size 9 fails in
    // the middle of the last byte. The zero is appended as a character because a literal would end
    // there.
    const Case cases[] = {
        {11, true, std::string("010302ABCD") + '\0'},
        {12, true, std::string("010302ABCD") + '\0' + "#"},
        {10, true, "010302ABCD"},
        {9, false, "010302ABC"},
        {4, false, "0103"},
        {1, false, "0"},
        {0, false, ""},
    };
    for (const auto& c : cases) {
        // One byte more than the size passed on, as the guard.
        std::string buffer(c.size + 1, '#');
        EXPECT_EQ(rtulink::writeHexReply(bytes, 5, buffer.data(), c.size), c.ok) << c.size;
        EXPECT_EQ(buffer, c.written + '#') << c.size;
    }
    EXPECT_FALSE(rtulink::writeHexReply(bytes, 5, nullptr, 0));
    EXPECT_FALSE(rtulink::writeHexReply(bytes, 5, nullptr, 64)) << "no buffer holds no digit";
}

} // namespace
