/*
 * Exercises a text type made of 16-bit code units: construction, comparison, trimming, case
 * change, splitting, narrowing, UTF-8 and stream output. Expected values are narrow strings where
 * the text is ASCII, and arrays of code units where higher units matter, because toNarrow() drops
 * the high byte. Those arrays end in 0, since the constructor gets a bare pointer and finds the
 * length from the terminator.
 */
#include "common/WString.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

using corvane::WString;

namespace {

// Makes split results comparable with a table of plain strings. Use it for units up to 0xFF only,
// as narrowing could make different pieces look equal.
std::vector<std::string> narrowPieces(const std::vector<WString>& pieces)
{
    std::vector<std::string> out;
    for (const auto& p : pieces) out.push_back(p.toNarrow());
    return out;
}

} // namespace

TEST(WStringTest, ConstructorsWidenCopyAndKeepLocale)
{
    const unsigned short units[] = {0x41, 0x20AC, 0xE4, 0};
    WString fromCom(units);
    ASSERT_EQ(fromCom.size(), 3u);
    EXPECT_EQ(fromCom[1], 0x20AC);

    // A byte above 0x7f widens to the code unit of the same value, no code page.
    WString widened("\xE4x");
    ASSERT_EQ(widened.size(), 2u);
    // Where char is signed, this byte is negative, and a plain conversion would give 0xFFE4.
    EXPECT_EQ(widened[0], 0xE4);

    // The locale takes ownership of the new facet. Replacing a facet leaves the locale without a
    // name, so it compares unequal to the classic one although it behaves the same.
    const std::locale other(std::locale::classic(), new std::numpunct<char>());
    WString withOther(fromCom, other);
    // The locale takes no part in comparing texts.
    EXPECT_EQ(withOther, fromCom);
    EXPECT_NE(withOther.getLocale(), fromCom.getLocale());
    WString copy(withOther);
    EXPECT_EQ(copy.getLocale(), other);
    EXPECT_EQ(withOther.toUpper().getLocale(), other);

    // The casts choose the constructor; a bare nullptr would fit both pointer types.
    EXPECT_TRUE(WString(static_cast<const unsigned short*>(nullptr)).empty());
    EXPECT_TRUE(WString(static_cast<const char*>(nullptr)).empty());
}

TEST(WStringTest, EqualityIsExactComparisonOfCodeUnits)
{
    EXPECT_EQ(WString("abc"), WString("abc"));
    EXPECT_FALSE(WString("abc") == WString("ABC"));
    EXPECT_FALSE(WString("abc") == WString("abc "));
}

TEST(WStringTest, TrimRemovesOnlyOuterBlanksTabsAndLineEnds)
{
    struct Case {
        const char* input;
        const char* expected;
    } cases[] = {
        {"\t abc \r\n", "abc"},     {" \r\n", ""},          {"", ""}, {"a b\tc", "a b\tc"},
        {"\n\na \r b\r", "a \r b"}, {"\vabc\f", "\vabc\f"}, // only blank, tab, line feed and carriage return
    };
    for (const auto& c : cases) {
        WString text(c.input);
        WString& result = text.trim();
        // Compares addresses: trim() must return the object itself, not a trimmed copy.
        EXPECT_EQ(&result, &text) << "trim works in place";
        EXPECT_EQ(text.toNarrow(), c.expected) << "input '" << c.input << "'";
    }
}

TEST(WStringTest, CaseConversionChangesAsciiLettersOnly)
{
    // '@' and '[' sit directly before 'A' and after 'Z', so a range check that is off by one shows
    // up. 0xE4 and 0xC4 differ by 0x20 just like an ASCII letter pair, yet must stay as they are.
    const unsigned short units[] = {'a', 'Z', 0xE4, 0xC4, '1', '@', '[', 0};
    const WString text(units);
    const WString upper = text.toUpper();
    const WString lower = text.toLower();
    const unsigned short upperUnits[] = {'A', 'Z', 0xE4, 0xC4, '1', '@', '[', 0};
    const unsigned short lowerUnits[] = {'a', 'z', 0xE4, 0xC4, '1', '@', '[', 0};
    EXPECT_EQ(upper, WString(upperUnits));
    EXPECT_EQ(lower, WString(lowerUnits));
    EXPECT_EQ(text, WString(units)) << "the source text is unchanged";
}

TEST(WStringTest, SplitKeepsEmptyPiecesButNotAnEmptyLastOne)
{
    // Each separator closes a piece, and what follows the last one counts only if it is not empty.
    // So "," gives one empty piece, "a," gives just "a", and empty text gives none.
    struct Case {
        const char* input;
        char16_t separator;
        std::vector<std::string> expected;
    } cases[] = {
        {"1,2,,5,", u',', {"1", "2", "", "5"}},
        {"a,,b", u',', {"a", "", "b"}},
        {",a", u',', {"", "a"}},
        {"a,", u',', {"a"}},
        {"", u',', {}},
        {",", u',', {""}},
        {",,", u',', {"", ""}},
        {"abc", u',', {"abc"}},
        {"1-5", u'-', {"1", "5"}},
        {"Dictionary/Label", u'/', {"Dictionary", "Label"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(narrowPieces(WString(c.input).split(c.separator)), c.expected) << "input '" << c.input << "'";
    }
}

TEST(WStringTest, NarrowingKeepsLowByteAndRoundTripsWidening)
{
    std::string allBytes;
    // Starts at 1 because a zero byte would end the C string.
    for (int b = 1; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
    EXPECT_EQ(WString(allBytes.c_str()).toNarrow(), allBytes);

    const unsigned short euro[] = {0x20AC, 0x0141, 0};
    // 0x20AC leaves 0xAC and 0x0141 leaves 0x41, the letter A.
    EXPECT_EQ(WString(euro).toNarrow(), std::string("\xAC\x41"));
}

TEST(WStringTest, Utf8FormRoundTripsAndMarksBrokenInput)
{
    const unsigned short units[] = {'A', 0xE4, 0x20AC, 0xD83D, 0xDE00, 0}; // A ä € U+1F600
    const WString text(units);
    const std::string utf8 = text.toUtf8();
    // The surrogate pair must become one four-byte sequence, not two sequences of three bytes.
    EXPECT_EQ(utf8, "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(WString::fromUtf8(utf8), text);

    // A lone surrogate and bytes that are no UTF-8 become U+FFFD.
    const unsigned short lone[] = {0xD800, 'x', 0};
    EXPECT_EQ(WString(lone).toUtf8(), "\xEF\xBF\xBDx");
    const unsigned short replaced[] = {0xFFFD, 'y', 0xFFFD, 0};
    // 0x80 continues a sequence that never began, and 0xC3 begins one that the end of the text
    // cuts off. Each yields one mark, and the y between them survives.
    EXPECT_EQ(WString::fromUtf8("\x80y\xC3"), WString(replaced));
}

TEST(WStringTest, StreamOutputIsFormattedNarrowText)
{
    std::ostringstream out;
    out << '[' << std::setw(6) << WString("ab") << ']' << std::setw(0);
    out << '[' << std::left << std::setfill('*') << std::setw(5) << WString("cd") << ']';
    // Left alignment and the '*' fill still apply here, so a leftover width would show as stars.
    out << '[' << WString("e") << ']'; // the width was reset after the last text
    EXPECT_EQ(out.str(), "[    ab][cd***][e]");

    const unsigned short euro[] = {0x20AC, 0};
    std::ostringstream narrowed;
    narrowed << WString(euro);
    EXPECT_EQ(narrowed.str(), "\xAC");
}

TEST(WStringTest, UnitBufferedStreamIsFlushedAfterText)
{
    // Flushing a stream ends in sync() of its buffer, which makes the flushes countable.
    struct CountingBuf : std::stringbuf {
        int syncs = 0;
        int sync() override
        {
            ++syncs;
            return std::stringbuf::sync();
        }
    } buffer;
    std::ostream out(&buffer);
    out << std::unitbuf << WString("x");
    EXPECT_GE(buffer.syncs, 1);
    EXPECT_EQ(buffer.str(), "x");
}
