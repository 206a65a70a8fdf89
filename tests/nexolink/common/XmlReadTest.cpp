// Finding elements by path and selector, and reading their texts.

#include "nexolink/common/XmlTestFiles.h"

#include "common/XmlDom.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace corvane {
namespace {

using testing::pathText;
using testing::TempFolder;
using testing::writeText;
using testing::xmlFixture;

struct ReadCase {
    const char* path;
    const char* selector;
    bool found;
    const char* value;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << "path:" << c.path << "[" << c.selector << "]";
}

class XmlReadTest : public ::testing::TestWithParam<ReadCase> {};

// R holds A; A holds X (with B id=1 'p') and then B id=2 ' q '.
TEST_P(XmlReadTest, FindsByPathAndSelectorInDocumentOrder)
{
    XmlDom dom(pathText(xmlFixture("nested.xml")), WString());
    ASSERT_TRUE(dom.parseFile(false));
    const ReadCase& c = GetParam();
    WString value("stale");
    EXPECT_EQ(dom.readValue(c.path, c.selector, value), c.found);
    EXPECT_EQ(value.toUtf8(), c.value);
    EXPECT_EQ(dom.findElement(c.path, c.selector) != nullptr, c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, XmlReadTest,
    ::testing::Values(ReadCase{"A/B", "id=2", true, "q"}, // trimmed
                      ReadCase{"A/B", "", true, "p"},     // first in document order; X skipped
                      ReadCase{"R/A/B", "id=1", true, "p"},
                      ReadCase{"R/B", "", true, "p"},       // ancestors between steps are skipped
                      ReadCase{"R/X/B", "id=2", false, ""}, // that B has no X above it
                      ReadCase{"X/A/B", "", false, ""},     // steps name ancestors from the nearest upward
                      ReadCase{"a/B", "", false, ""},       // names compare case-sensitively
                      ReadCase{"B", "", false, ""},         // one step never finds anything
                      ReadCase{"R", "", false, ""}, ReadCase{"", "", false, ""}, ReadCase{"A/B", "id=3", false, ""},
                      ReadCase{"A/B", "name=1", false, ""}, // attribute missing
                      ReadCase{"A/B", "id=", false, ""},    // malformed selectors accept nothing
                      ReadCase{"A/B", "id=1=2", false, ""}, ReadCase{"A/B", "=1", false, ""},
                      ReadCase{"A/Q", "", false, ""}),
    [](const auto& info) {
        // The path and selector in letters and digits, numbered for uniqueness.
        std::string name = std::string(info.param.path) + "_" + info.param.selector + "_" + std::to_string(info.index);
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(XmlSelector, ComparesAttributeTextsExactly)
{
    TempFolder folder;
    const auto file = folder.path() / "ids.xml";
    writeText(file,
              "<Dictionary><Label id='0x801'>short</Label><Label id='0X0801'>upper</Label>"
              "<Label id='0x0801'>exact</Label></Dictionary>");
    XmlDom dom(pathText(file), WString());
    ASSERT_TRUE(dom.parseFile(false));
    WString value;
    ASSERT_TRUE(dom.readValue("Dictionary/Label", "id=0x0801", value));
    EXPECT_EQ(value.toUtf8(), "exact");
}

TEST(XmlRead, TextsAndPathsBeyondAsciiSurvive)
{
    TempFolder folder;
    const auto subfolder = folder.path() / "Größe";
    std::filesystem::create_directory(subfolder);
    const auto file = subfolder / "Maße.xml";
    writeText(file, "<?xml version='1.0' encoding='UTF-8'?><R><Größe wert='ü'> Drehzahl 1/min € </Größe></R>");
    XmlDom dom(pathText(file), WString());
    ASSERT_TRUE(dom.parseFile(false)) << dom.getLastErrorText().toUtf8();
    WString value;
    ASSERT_TRUE(dom.readValue(WString::fromUtf8("R/Größe"), WString::fromUtf8("wert=ü"), value));
    EXPECT_EQ(value.toUtf8(), "Drehzahl 1/min €");
}

TEST(XmlRead, TextContentJoinsDescendantTexts)
{
    TempFolder folder;
    const auto file = folder.path() / "mixed.xml";
    writeText(file, "<R><A>\n\t one <i>two</i> three\r\n</A></R>");
    XmlDom dom(pathText(file), WString());
    ASSERT_TRUE(dom.parseFile(false));
    WString value;
    ASSERT_TRUE(dom.readValue("R/A", "", value));
    EXPECT_EQ(value.toUtf8(), "one two three");
}

TEST(XmlRead, NothingIsFoundWithoutADocument)
{
    XmlDom unparsed(pathText(xmlFixture("nested.xml")), WString());
    WString value("stale");
    EXPECT_FALSE(unparsed.readValue("A/B", "", value));
    EXPECT_TRUE(value.empty());
    EXPECT_EQ(unparsed.findElement("A/B", ""), nullptr);
}

} // namespace
} // namespace corvane
