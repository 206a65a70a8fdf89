// The number reading rule: blanks ignored, the full stop as decimal point
// whatever the locale, the longest leading number, "&h" literals; and the
// same reading telling a literal beyond its reach from 0.
#include "core/NumberReading.h"

#include <QLocale>
#include <QString>

#include "support/RowNames.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace {

using qoma::guitest::PrintTo;

using qoma::gui::Util::readNumber;
using qoma::gui::Util::readNumberWithin;
using qoma::gui::Util::roundHalfEven;

struct Reading {
    const char* name;
    const char16_t* text;
    double expected;
};

class NumberReading : public testing::TestWithParam<Reading> {};

TEST_P(NumberReading, ReadsTheLongestLeadingNumber)
{
    EXPECT_DOUBLE_EQ(readNumber(GetParam().text), GetParam().expected);
}

const Reading kReadings[] = {
    {"Whole", u"42", 42},
    {"BlanksBetweenDigits", u" 1 2", 12},
    {"TabsAndLineFeeds", u"\t-3\n5", -35},
    {"DecimalPoint", u"12.5", 12.5},
    {"CommaEndsTheNumber", u"1,5", 1},
    {"LeadingPoint", u"-.5", -0.5},
    {"PlusSign", u"+7", 7},
    {"Exponent", u"1e3", 1000},
    {"ExponentUpperCaseWithSign", u"25E-1", 2.5},
    {"ExponentWithoutDigitsIsNoExponent", u"1e", 1},
    {"BlanksInsideTheExponent", u"1 e 2", 100},
    {"SecondPointEnds", u"12.5.6", 12.5},
    {"TextAfterTheNumber", u"3 mm", 3},
    {"NoNumber", u"abc", 0},
    {"Empty", u"", 0},
    {"SignAlone", u"-", 0},
    {"BeyondTheRangeOfADouble", u"1e400", 0},
    {"HexFourDigitsIsSigned", u"&hFFFF", -1},
    {"HexLowestShort", u"&h8000", -32768},
    {"HexLowerCase", u"&hff", 255},
    {"HexUpperCasePrefix", u"&H10", 16},
    {"HexLeadingZerosCount", u"&h0000FFFF", 65535},
    {"HexLongPositive", u"&h7FFFFFFF", 2147483647},
    {"HexLongNegative", u"&hFFFFFFFF", -1},
    {"HexStopsAtNonDigit", u"&h1G", 1},
    {"HexBlanksIgnored", u"&h F F", 255},
    {"HexWithoutDigits", u"&h", 0},
    {"HexBeyond32Bits", u"&h100000000", 0},
};

INSTANTIATE_TEST_SUITE_P(Table, NumberReading, testing::ValuesIn(kReadings), qoma::test::RowName());

// Where readNumber gives 0 for a literal beyond its reach, the bounded
// reading gives none; a number so near 0 that a double holds no other value
// is 0 to both, and every other reading is the same.
TEST(NumberReadingWithin, TellsALiteralBeyondItsReachFromZero)
{
    const std::u16string manyDigits(400, u'9');
    const std::u16string manyZeros = u"0." + std::u16string(400, u'0') + u"1";
    struct Row {
        std::u16string text;
        std::optional<double> expected;
    };
    const Row rows[] = {
        {u"1e400", std::nullopt},
        {u"-1e400", std::nullopt},
        {u"7mV1e400", 7},
        {manyDigits, std::nullopt},
        {manyDigits + u"e-50", std::nullopt},
        {u"0.001e312", std::nullopt},
        {u"&h100000000", std::nullopt},
        {u"1e-400", 0},
        {u"-1e-400", 0},
        {manyZeros, 0},
        {u"1000e-330", 0},
        {u"12.5", 12.5},
        {u"abc", 0},
        {u"", 0},
        {u"&hFFFF", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QString::fromStdU16String(row.text).left(40).toStdString());
        EXPECT_EQ(readNumberWithin(row.text), row.expected);
        EXPECT_EQ(readNumber(row.text), row.expected.value_or(0));
    }
}

TEST(NumberReadingLocale, FullStopIsTheDecimalPointInAnyLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // where the system has it
    EXPECT_DOUBLE_EQ(readNumber(u"12.5"), 12.5);
    EXPECT_DOUBLE_EQ(readNumber(u"12,5"), 12);
    std::setlocale(LC_NUMERIC, cBefore.c_str());
    QLocale::setDefault(before);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(2.6), 3);
}

} // namespace
