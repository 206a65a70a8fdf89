// Splitting lines of the program's text files, finding characters, bits.
#include "core/TextHelpers.h"

#include "support/RowNames.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using qoma::guitest::PrintTo;

using namespace qoma::gui::Util;

// A table of lines with their separator, field count and expected fields drives splitLine in two
// ways: each row on its own, then all rows through one shared list. The other tests call findChar,
// splitFirst and the bit tests directly with fixed values. splitFirst shortens the string it is
// given, so successive calls on one text depend on their order.
struct SplitCase {
    const char* name;
    const char16_t* line;
    const char16_t* separator;
    int count;
    std::vector<const char*> fields;
};

class SplitLine : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLine, FillsEveryAskedField)
{
    const auto& c = GetParam();
    // The stale entry must be gone afterwards, also when no field is asked for and the list has to
    // end up empty.
    QStringList fields{QStringLiteral("stale")};
    splitLine(c.line, c.separator, c.count, fields);
    // Fatal on purpose: the loop below indexes up to the count. Each row must also list exactly
    // that many expected fields, the empty ones included.
    ASSERT_EQ(fields.size(), c.count);
    for (int k = 0; k < c.count; ++k) EXPECT_EQ(fields[k].toStdString(), c.fields[k]) << "field " << k;
}

// A run of blanks separates once, but two commas enclose an empty field. After a closing quote one
// character is skipped, normally the separator. In "a"x,b that is the x, so the comma then ends an
// empty field and the result is a, empty, b.
const SplitCase kSplitCases[] = {
    {"CommaSeparated", u"1,2,3", u",", 3, {"1", "2", "3"}},
    {"QuotedFieldKeepsItsComma", u"1,2,\"a,b\",4", u",", 4, {"1", "2", "a,b", "4"}},
    {"EmptyFieldBetweenSeparators", u"1,,3", u",", 3, {"1", "", "3"}},
    {"RunOfBlanksSeparatesOnce", u"a  b   c", u" ", 3, {"a", "b", "c"}},
    {"KeyAndValue", u"Name=Value", u"=", 2, {"Name", "Value"}},
    {"FieldsBeyondTheCountAreLeftOut", u"1,2,3,4", u",", 2, {"1", "2"}},
    {"CharacterAfterClosingQuoteIsSkipped", u"\"a\"x,b", u",", 3, {"a", "", "b"}},
    {"EmptyQuotedField", u"\"\",b", u",", 2, {"", "b"}},
    {"FewerFieldsThanAsked", u"1,2", u",", 5, {"1", "2", "", "", ""}},
    {"EmptyLine", u"", u",", 3, {"", "", ""}},
    {"SeparatorAtTheEnd", u"1,", u",", 3, {"1", "", ""}},
    {"UnclosedQuoteRunsToTheEnd", u"1,\"a,b", u",", 4, {"1", "a,b", "", ""}},
    {"UnclosedQuoteAlone", u"\"", u",", 2, {"", ""}},
    {"NoFieldAsked", u"1,2", u",", 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, SplitLine, testing::ValuesIn(kSplitCases), qoma::test::RowName());

// A reader passes one list for every line of a file: each line gets its own
// fields, nothing is left over from a longer line before it, and the fields
// the reader kept from earlier lines keep their texts. The table runs
// forwards and backwards, so longer lines come before shorter ones either way.
TEST(SplitLineIntoOneList, EachLineGetsItsOwnFieldsAndKeptFieldsStay)
{
    std::vector<const SplitCase*> order;
    for (const SplitCase& c : kSplitCases) order.push_back(&c);
    for (auto it = std::rbegin(kSplitCases); it != std::rend(kSplitCases); ++it) order.push_back(&*it);

    QStringList fields;
    // A copied QString shares its buffer with the one in the list until either changes. If
    // splitLine wrote into a shared buffer, the copies held here would change too, so the expected
    // text is kept beside each.
    std::vector<std::pair<QString, std::string>> kept;
    for (const SplitCase* c : order) {
        splitLine(c->line, c->separator, c->count, fields);
        ASSERT_EQ(fields.size(), c->count) << c->name;
        for (int k = 0; k < c->count; ++k) {
            EXPECT_EQ(fields[k].toStdString(), c->fields[k]) << c->name << " field " << k;
            // Some kept, some not: the others' buffers take the next line.
            if (k % 2 == 0) kept.emplace_back(fields[k], c->fields[k]);
        }
    }
    // Checked only after the last line, when every later split has had its chance to disturb the
    // kept fields.
    for (const auto& [field, text] : kept) EXPECT_EQ(field.toStdString(), text);
}

TEST(FindChar, OneBasedPositionsFromStart)
{
    // The start position counts from 1 and is itself searched; 0 as a result means not found. From
    // 3 the search passes the comma at 2 and finds the one at 4. A start of 0 acts like 1, and a
    // start beyond the end finds nothing.
    EXPECT_EQ(findChar(1, u"a,b,c", u','), 2);
    EXPECT_EQ(findChar(3, u"a,b,c", u','), 4);
    EXPECT_EQ(findChar(5, u"a,b,c", u','), 0);
    EXPECT_EQ(findChar(9, u"a,b,c", u','), 0);
    EXPECT_EQ(findChar(0, u",", u','), 1);
    EXPECT_EQ(findChar(1, u"aAb", u'A'), 2);
    EXPECT_EQ(findChar(1, u"", u','), 0);
}

TEST(SplitFirst, TakesThePartBeforeAndDropsRepeatedSeparators)
{
    QString text = QStringLiteral("9600,,N,8,1");
    // Both commas after 9600 go, so the rest starts at N and not with an empty part.
    EXPECT_EQ(splitFirst(text, u','), "9600");
    EXPECT_EQ(text, "N,8,1");
    EXPECT_EQ(splitFirst(text, u','), "N");
    EXPECT_EQ(text, "8,1");

    QString single = QStringLiteral("9600");
    // Without a separator the whole text is the first part and nothing is left.
    EXPECT_EQ(splitFirst(single, u','), "9600");
    EXPECT_TRUE(single.isEmpty());

    QString trailing = QStringLiteral("a,,");
    EXPECT_EQ(splitFirst(trailing, u','), "a");
    EXPECT_TRUE(trailing.isEmpty());
}

TEST(BitTests, SignBitsAndBitsBeyondTheWord)
{
    // The lowest int is written as a difference because 2147483648 does not fit an int as a
    // literal.
    EXPECT_TRUE(isBitSet(31, -2147483647 - 1));
    EXPECT_FALSE(isBitSet(31, 2147483647));
    // -1 has all its bits set, so the false comes from the bit number alone: 32 lies outside the
    // word, and shifting by it would be undefined.
    EXPECT_FALSE(isBitSet(32, -1));
    EXPECT_TRUE(isBitSet(0, 1));
    EXPECT_FALSE(isBitSet(1, 1));
    EXPECT_TRUE(isBitSet(5, 32));
    EXPECT_TRUE(isBitSet16(15, -32768));
    EXPECT_FALSE(isBitSet16(15, 32767));
    // The 16-bit form has its own limit: bit 16 is refused although -1 has every bit set.
    EXPECT_FALSE(isBitSet16(16, -1));
    EXPECT_TRUE(isBitSet16(3, 8));
}

} // namespace
