// Object value texts to numbers by data type and back, and the reading of
// typed values.
#include "core/GuiError.h"
#include "core/ValueConversions.h"

#include "support/RowNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qoma::guitest::PrintTo;

using namespace qoma::gui::Util;

// One row of the hex table: the text and the type name go to hexToValue unchanged. The result is a
// double because it must hold the full unsigned 32-bit range as well as negative values.
struct HexCase {
    const char* name;
    const char16_t* hex;
    const char16_t* type;
    double expected;
};

class HexToValue : public testing::TestWithParam<HexCase> {};

TEST_P(HexToValue, ConvertsByDataType)
{
    EXPECT_DOUBLE_EQ(hexToValue(GetParam().hex, GetParam().type), GetParam().expected);
}

// The type decides how the same digits read: FFFFFFFF is 4294967295 as UINT32, but 4294967295 -
// 4294967296 = -1 as INT32. The 16-bit types use only the last four digits, so 12345678 gives
// 0x5678 = 22136. A bad character counts as zero yet keeps its place, so "1x" is 1 * 16 + 0 = 16.
// An unknown type name gives 0.
const HexCase kHexCases[] = {
    {"Uint32AllOnes", u"FFFFFFFF", u"UINT32", 4294967295.0},
    {"Int32AllOnes", u"FFFFFFFF", u"INT32", -1},
    {"Int32Lowest", u"80000000", u"INT32", -2147483648.0},
    {"Int32LowWord", u"0000FFFF", u"INT32", 65535},
    {"Int32HighWord", u"FFFF0000", u"INT32", -65536},
    {"Int32ShortText", u"1A", u"INT32", 26},
    {"Int32LowerCase", u"0000ffff", u"INT32", 65535},
    {"Uint16LowWord", u"0000FFFF", u"UINT16", 65535},
    {"Uint16TakesLastFour", u"12345678", u"UINT16", 22136},
    {"Int16AllOnes", u"0000FFFF", u"INT16", -1},
    {"Int16Lowest", u"00008000", u"INT16", -32768},
    {"Int16Positive", u"000000FF", u"INT16", 255},
    {"Uint32BadCharactersCountZero", u"xyz", u"UINT32", 0},
    {"Uint32BadCharacterInside", u"1x", u"UINT32", 16},
    {"Uint32LongerThanEight", u"100000000", u"UINT32", 4294967296.0},
    {"TypeNamesAreCaseSensitive", u"0000FFFF", u"uint16", 0},
    {"UnknownType", u"0000FFFF", u"REAL32", 0},
};

// The last argument makes the test name of each row; GoogleTest needs these names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, HexToValue, testing::ValuesIn(kHexCases), qoma::test::RowName());

struct ToHexCase {
    const char* name;
    double value;
    int digits;
    const char* expected;
};

class ValueToHex : public testing::TestWithParam<ToHexCase> {};

TEST_P(ValueToHex, WritesUpperCaseDigitsPaddedNeverCut)
{
    EXPECT_EQ(valueToHex(GetParam().value, GetParam().digits).toStdString(), GetParam().expected);
}

const ToHexCase kToHexCases[] = {
    {"ZeroPadded", 0, 8, "00000000"},
    {"ZeroUnpadded", 0, 0, "0"},
    {"Byte", 255, 8, "000000FF"},
    {"LargestUnsigned", 4294967295.0, 8, "FFFFFFFF"},
    {"BeyondEightDigitsIsNotCut", 4294967296.0, 8, "100000000"},
    {"MinusOneIgnoresDigits", -1, 4, "FFFFFFFF"},
    {"LowestLong", -2147483648.0, 8, "80000000"},
    {"BelowLowestLongCannotBeWritten", -3000000000.0, 8, "00000000"},
    {"BelowLowestLongShortDigits", -3000000000.0, 3, "000"},
    {"BelowLowestLongManyDigits", -3000000000.0, 12, "00000000"},
    {"TwoDigits", 10, 2, "0A"},
    {"HalfRoundsToEven", 31.5, 8, "00000020"},
    {"HalfRoundsDownToEven", 30.5, 8, "0000001E"},
    {"NegativeFractionRounds", -1.4, 8, "FFFFFFFF"},
    {"NotANumber", std::numeric_limits<double>::quiet_NaN(), 4, "0000"},
};

INSTANTIATE_TEST_SUITE_P(Table, ValueToHex, testing::ValuesIn(kToHexCases), qoma::test::RowName());

TEST(ValueToHexRoundTrip, EveryObjectValueTextComesBackByItsType)
{
    for (const double value : {0.0, 1.0, 65535.0, 2147483647.0, 4294967295.0})
        EXPECT_DOUBLE_EQ(hexToValue(valueToHex(value, 8), u"UINT32"), value) << value;
    // -1 here and 4294967295 above share the text FFFFFFFF, so only the type name brings each one
    // back. 2147483647 has no sign bit and stands in both lists.
    for (const double value : {-1.0, -32768.0, -2147483648.0, 2147483647.0})
        EXPECT_DOUBLE_EQ(hexToValue(valueToHex(value, 8), u"INT32"), value) << value;
}

TEST(ShortHex, Int16AndByte)
{
    // A negative value keeps its 16-bit pattern and is padded with zeros, not with its sign:
    // 0000FFFF, not FFFFFFFF.
    EXPECT_EQ(int16ToHex(-1, 8), "0000FFFF");
    EXPECT_EQ(int16ToHex(-1, 2), "FFFF");
    // The width never cuts: 300 is 1 * 256 + 2 * 16 + 12, three digits despite the 2.
    EXPECT_EQ(int16ToHex(300, 2), "12C");
    EXPECT_EQ(int16ToHex(0, 4), "0000");
    EXPECT_EQ(int16ToHex(-32768, 0), "8000");
    EXPECT_EQ(byteToHex(0x0A), "0A");
    EXPECT_EQ(byteToHex(0xFF), "FF");
    EXPECT_EQ(byteToHex(0), "00");
}

struct TextCase {
    const char* name;
    const char16_t* text;
    double expected;
};

class TextToValue : public testing::TestWithParam<TextCase> {};

TEST_P(TextToValue, ReadsHexPrefixOrTheNumberRule)
{
    EXPECT_DOUBLE_EQ(textToValue(GetParam().text), GetParam().expected);
}

// After 0x the digits read as unsigned and stop at the first non-digit; more than 32 bits give 0.
// The &h form is signed by its length, so &hFFFF is -1 where 0xFFFF is 65535.
const TextCase kTextCases[] = {
    {"HexPrefixUnsigned", u"0xFFFF", 65535},
    {"HexPrefixShort", u"0x1F", 31},
    {"HexPrefixAlone", u"0x", 0},
    {"HexPrefixHighBitStaysUnsigned", u"0x80000000", 2147483648.0},
    {"HexPrefixAllOnes", u"0xFFFFFFFF", 4294967295.0},
    {"HexPrefixBeyond32Bits", u"0x100000000", 0},
    {"HexPrefixStopsAtNonDigit", u"0x1Fz9", 31},
    {"CapitalXIsNotAPrefix", u"0XFF", 0},
    {"Decimal", u"12.5", 12.5},
    {"CommaEnds", u"1,5", 1},
    {"BlanksIgnored", u" 1 2", 12},
    {"Letters", u"abc", 0},
    {"Empty", u"", 0},
    {"AmpersandHex", u"&hFFFF", -1},
};

INSTANTIATE_TEST_SUITE_P(Table, TextToValue, testing::ValuesIn(kTextCases), qoma::test::RowName());

TEST(TextToHex, DecimalTextToObjectValueText)
{
    EXPECT_EQ(textToHex(u"-1", 8), "FFFFFFFF");
    EXPECT_EQ(textToHex(u"1000", 8), "000003E8");
    EXPECT_EQ(textToHex(u"0x1F", 4), "001F");
}

TEST(TextToInteger, RoundsHalvesToEvenAndRefusesWhatDoesNotFit)
{
    EXPECT_EQ(textToInteger(u"2.5"), 2);
    EXPECT_EQ(textToInteger(u"3.5"), 4);
    EXPECT_EQ(textToInteger(u"-32768"), -32768);
    EXPECT_EQ(textToInteger(u"32767.4"), 32767);
    // Rounding comes before the range check: 32767.4 fits, while 32767.5 goes to the even 32768
    // and overflows. 0xFFFF reads as 65535, not -1, and so is refused too.
    for (const char16_t* text : {u"40000", u"32767.5", u"-32769", u"0xFFFF"}) {
        try {
            textToInteger(text);
            // Reached only if nothing was thrown. The failure is not fatal, so the remaining texts
            // are still tried.
            ADD_FAILURE() << "no overflow for " << QString::fromUtf16(text).toStdString();
        } catch (const qoma::gui::GuiError& e) {
            EXPECT_EQ(e.number(), qoma::gui::error::kOverflow);
        }
    }
}

} // namespace
