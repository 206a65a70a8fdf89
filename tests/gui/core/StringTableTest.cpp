// The string table: the compiled-in texts, and bad tables refused whole.
#include "core/StringIds.h"
#include "core/StringTable.h"

#include "support/RowNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qoma::guitest::PrintTo;

using qoma::gui::StringTable;

// The tests hand StringTable lines of a number, a tab and a text, and read the texts back by
// number. load gives no value when it takes a table and an error text naming the line when it
// refuses one, so ASSERT_FALSE on its result means success. A refused load must leave the earlier
// entries as they were. The last two tests probe the length limit, first on the line as given,
// then on the line as it would be written with escapes.
TEST(StringTable, ProgramTableHoldsTheTextsTheProgramNames)
{
    const StringTable table = StringTable::fromResource();
    struct Expected {
        int id;
        const char* text;
    };
    const Expected expected[] = {
        {qoma::gui::str::kFileMenu, "&File"},
        {qoma::gui::str::kError, "ERROR"},
        {qoma::gui::str::kErrorTimeout, "ERROR: Timeout"},
        {qoma::gui::str::kUnknownErrorNumber, "Unknown error number"},
        {qoma::gui::str::kProgramTitle, "TARVELIN Drive Commissioning"},
        {qoma::gui::str::kVersionV, "Version V"},
        {qoma::gui::str::kRelease, " Release "},
        {qoma::gui::str::kLoadingConfiguration, "Loading configuration..."},
        {qoma::gui::str::kParameterError, "Parameter error"},
        {2236, "User"},
        {3203, "WARNING\r\n"},
        {3595, "Attention: FORCE is active.\r\nDo you want to reset all forced signals?"},
    };
    for (const auto& e : expected) EXPECT_EQ(table.text(e.id).toStdString(), e.text) << e.id;
    // find tells a missing number from an empty text; text gives an empty string for both.
    EXPECT_FALSE(table.find(99).has_value());
    EXPECT_TRUE(table.text(99).isEmpty());
}

TEST(StringTable, EscapesCommentsAndBlankLines)
{
    StringTable table;
    // After the C++ escapes, the table holds a backslash and "n" for 100, and two backslashes, "x"
    // and "\t" for 101. Line ends with and without a carriage return are mixed on purpose.
    ASSERT_FALSE(table.load("# comment\r\n\r\n100\tA\\nB\r\n101\t\\\\x\\t\n102\t\n103\ttext with blanks  \n"));
    EXPECT_EQ(table.text(100), "A\nB");
    EXPECT_EQ(table.text(101), "\\x\t");
    // A number with nothing after its tab is still an entry, which is why the size below is 4.
    EXPECT_TRUE(table.find(102).has_value());
    EXPECT_EQ(table.text(103), "text with blanks  ");
    EXPECT_EQ(table.size(), 4);
}

struct BadTable {
    const char* name;
    const char* text;
    const char* error;
};

class StringTableRefuses : public testing::TestWithParam<BadTable> {};

TEST_P(StringTableRefuses, BadLineKeepsTheTableAndNamesTheLine)
{
    StringTable table;
    ASSERT_FALSE(table.load("100\told\n"));
    const auto error = table.load(GetParam().text);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->toStdString(), GetParam().error);
    // In rows such as NoTab a good line for 200 comes before the bad one. The old text and a size
    // of 1 show that not even that line was taken.
    EXPECT_EQ(table.text(100), "old");
    EXPECT_EQ(table.size(), 1);
}

// The line number in the error counts from 1. 32767 is the highest number allowed, so 32768 is the
// first one refused.
const BadTable kBadTables[] = {
    {"NoTab", "200\tok\n201 no tab\n", "line 2: no number and tab"},
    {"NoNumber", "x\ttext\n", "line 1: no number from 0 to 32767"},
    {"NumberTooLarge", "32768\ttext\n", "line 1: no number from 0 to 32767"},
    {"NegativeNumber", "-1\ttext\n", "line 1: no number from 0 to 32767"},
    {"NumberTwice", "200\ta\n200\tb\n", "line 2: number 200 given twice"},
    {"UnknownEscape", "200\ta\\qb\n", "line 1: unknown escape \\q"},
    {"BackslashAtTheEnd", "200\tab\\\n", "line 1: a backslash ends the text"},
};

INSTANTIATE_TEST_SUITE_P(Table, StringTableRefuses, testing::ValuesIn(kBadTables), qoma::test::RowName());

TEST(StringTable, OverlongLineIsRefused)
{
    StringTable table;
    // The text alone uses up the limit, so the number and its tab put the line four characters
    // over.
    const QByteArray line = "200\t" + QByteArray(StringTable::kMaxLineLength, 'x') + "\n";
    const auto error = table.load(line);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith("line 1: longer than"));
}

// A line that fits only while its tabs are raw would not load again once
// written with its escapes: it is refused; one that fits written is taken.
TEST(StringTable, ALineIsMeasuredAsItIsWrittenBack)
{
    // writtenLength counts each tab in the text as the two characters of its escape, while the tab
    // after the number counts once. For 4105 and 35 tabs that leaves 4105 - 4 - 70 = 4031 letters;
    // with the tabs and the first four characters the raw line has 4070.
    const auto lineWithTabs = [](qsizetype writtenLength, int tabs) {
        // "200", a tab, and a text of raw tabs and letters.
        QByteArray text(writtenLength - 4 - 2 * tabs, 'x');
        // The first tab lands at position 0, directly after the separating one, so load may split
        // only at the first tab of a line.
        for (int k = 0; k < tabs; ++k) text.insert(k * 3, '\t');
        return "200\t" + text;
    };
    const QByteArray tooLong = lineWithTabs(4105, 35);
    // 4070 is below the limit of 4096, so only the written length of 4105 can cause the refusal.
    ASSERT_EQ(tooLong.size(), 4070);
    StringTable table;
    const auto error = table.load(tooLong + "\n");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->toStdString(), "line 1: longer than 4096 characters written with its escapes");

    const QByteArray fits = lineWithTabs(StringTable::kMaxLineLength, 35);
    ASSERT_FALSE(table.load(fits + "\n"));
    QString written = table.text(200);
    // Tabs are the only characters in this text that need an escape, so this gives the written
    // form, exactly as long as the limit.
    written.replace(u'\t', QStringLiteral("\\t"));
    StringTable again;
    EXPECT_FALSE(again.load("200\t" + written.toUtf8() + "\n"));
    EXPECT_EQ(again.text(200), table.text(200));
}

} // namespace
