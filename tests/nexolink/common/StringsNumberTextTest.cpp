/*
 * Pins down how 32-bit numbers are written as decimal and hexadecimal text and how such text is
 * read back. Most tests walk a table of inputs, so a failing row is reported with its input and
 * the remaining rows still run. The readers signal no error: text without a leading number gives
 * 0, and a number too large for the type gives the nearest limit. The last test joins both
 * directions by reading back what the writers made.
 */
#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace corvane;

TEST(NumberTextTest, SignedDecimalWithWidthAndFill)
{
    // The width is a minimum and counts the sign: "-5" has two characters, so width 4 puts two
    // fills before it, while 12345 with width 2 keeps all its digits.
    struct Case {
        int32_t value;
        int width;
        char fill;
        const char* expected;
    } cases[] = {
        {0, 0, 0, "0"},
        {42, 0, 0, "42"},
        {-42, 0, 0, "-42"},
        {-5, 4, '0', "00-5"}, // padding goes in front of the sign
        {7, 3, 0, "  7"},     // fill 0 means a blank
        {12345, 2, '0', "12345"},
        {255, 8, '0', "00000255"},
        {std::numeric_limits<int32_t>::min(), 0, 0, "-2147483648"},
        {std::numeric_limits<int32_t>::max(), 0, 0, "2147483647"},
    };
    for (const auto& c : cases) {
        const WString text = toString(c.value, c.width, c.fill);
        EXPECT_EQ(text.toNarrow(), c.expected) << c.value << " width " << c.width;
        // The narrow text carries no locale, so the locale of the result needs its own check.
        EXPECT_EQ(text.getLocale(), std::locale::classic());
    }
    EXPECT_EQ(toString(-3).toNarrow(), "-3");
}

TEST(NumberTextTest, UnsignedDecimalWithWidthAndFill)
{
    EXPECT_EQ(toStringUnsigned(0).toNarrow(), "0");
    // The largest 32-bit value would come out as -1 if it passed through a signed type.
    EXPECT_EQ(toStringUnsigned(4294967295u).toNarrow(), "4294967295");
    EXPECT_EQ(toStringUnsigned(9, 2, '0').toNarrow(), "09");
    EXPECT_EQ(toStringUnsigned(9, 3).toNarrow(), "  9");
}

TEST(NumberTextTest, HexTextPadsDigitsAfterThePrefix)
{
    // Here the width counts the digits without the prefix: 0x801 with width 4 gets one zero and
    // becomes the six characters "0x0801". A blank fill therefore lands between prefix and digits.
    struct Case {
        uint32_t value;
        int width;
        char fill;
        const char* expected;
    } cases[] = {
        {0, 0, 0, "0x0"},
        {0x801, 4, '0', "0x0801"},
        {10, 2, '0', "0x0a"},
        {0xABCDE, 4, '0', "0xabcde"},
        {static_cast<uint32_t>(-1), 0, 0, "0xffffffff"},
        {static_cast<uint32_t>(-1), 4, '0', "0xffffffff"},
        {0x12, 8, '0', "0x00000012"},
        {0xF, 3, 0, "0x  f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toHexString(c.value, c.width, c.fill).toNarrow(), c.expected) << std::hex << c.value;
    }
}

TEST(NumberTextTest, DecimalReadersFollowStreamInputRules)
{
    // Reading skips leading white space, takes one sign and stops at the first character that is
    // no digit. So "0x10" yields the 0 before the x, "- 5" fails because the sign must touch its
    // digits, and "007" is plain decimal.
    struct Case {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"", 0},
        {"x", 0},
        {"42", 42},
        {" 42", 42},
        {"\t\n42", 42},
        {"-17", -17},
        {"+17", 17},
        {"12ab", 12},
        {"- 5", 0},
        {"-", 0},
        {"0x10", 0},
        {"007", 7},
        {"3 4", 3},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(toLong(WString(c.text)), c.expected) << "'" << c.text << "'";

    EXPECT_EQ(toUnsigned(WString("4294967295")), 4294967295u);
    EXPECT_EQ(toUnsigned(WString(" 12ab")), 12u);
    EXPECT_EQ(toUnsigned(WString("")), 0u);
    EXPECT_EQ(toUnsigned(WString("z1")), 0u);
}

TEST(NumberTextTest, HexReadersDoNotSkipWhiteSpace)
{
    // A sign comes before the optional prefix, as in "-0x10", and a prefix without digits counts
    // as 0. "80000000" sets only the top bit, which as a signed value is the minimum.
    struct Case {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"", 0},
        {" 2a", 0},
        {"2A", 42},
        {"2a", 42},
        {"0x2a", 42},
        {"0X2A", 42},
        {"-0x10", -16},
        {"+1f", 31},
        {"1g", 1},
        {"g1", 0},
        {"0x", 0},
        {"x2a", 0},
        {"7fffffff", 2147483647},
        {"80000000", std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(hexToLong(WString(c.text)), c.expected) << "'" << c.text << "'";

    EXPECT_EQ(hexToUnsigned(WString("0x80040801")), 0x80040801u);
    EXPECT_EQ(hexToUnsigned(WString("ffffffff")), 0xffffffffu);
    EXPECT_EQ(hexToUnsigned(WString("\t1")), 0u);
}

// Out-of-range behaviour, as documented in NumberText.h.
TEST(NumberTextTest, NumbersBeyondThirtyTwoBits)
{
    EXPECT_EQ(toLong(WString("2147483648")), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(toLong(WString("-2147483649")), std::numeric_limits<int32_t>::min());
    // These exceed 64 bits as well, so a reader that collects in 64 bits and clamps afterwards
    // would fail here.
    EXPECT_EQ(toLong(WString("99999999999999999999999")), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(toLong(WString("-99999999999999999999999")), std::numeric_limits<int32_t>::min());

    EXPECT_EQ(toUnsigned(WString("4294967296")), 4294967295u);
    EXPECT_EQ(toUnsigned(WString("99999999999999999999999")), 4294967295u);
    EXPECT_EQ(toUnsigned(WString("-1")), 4294967295u); // two's complement, as stream input
    // The magnitude 2^32 is already out of range, so it saturates; wrapping would give 0.
    EXPECT_EQ(toUnsigned(WString("-4294967296")), 4294967295u);

    // Hex reads take 32 bits as a pattern; beyond that they saturate.
    EXPECT_EQ(hexToLong(WString("ffffffff")), -1);
    EXPECT_EQ(hexToLong(WString("0x80040801")), static_cast<int32_t>(0x80040801u));
    // Nine digits make 2^32, the first value beyond the pattern range; cutting it to 32 bits would
    // give 0.
    EXPECT_EQ(hexToLong(WString("100000000")), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(hexToLong(WString("-100000000")), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(hexToUnsigned(WString("123456789abcdef0123")), 0xffffffffu);
}

TEST(NumberTextTest, HexTextReadsBackToTheSameValue)
{
    const int32_t values[] = {0,
                              1,
                              -1,
                              42,
                              0x801,
                              std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max(),
                              static_cast<int32_t>(0x80040802u)};
    for (int32_t v : values) {
        // Negative values travel as their bit pattern: -1 is written as 0xffffffff and must be
        // read as -1 again.
        EXPECT_EQ(hexToLong(toHexString(static_cast<uint32_t>(v))), v) << v;
        EXPECT_EQ(toLong(toString(v)), v) << v;
    }
}
