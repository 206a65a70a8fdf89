// Finding elements by path and selector, and reading their texts.

#include "nexolink/common/XmlTestFiles.h"

#include "common/XmlDom.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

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

// Elements of one name at several depths, under other names, inside each
// other and inside an entity's text: a path finds the first element in
// document order whose ancestors hold its earlier steps in order, whatever
// lies between them.
TEST(XmlPaths, SameNameAtOtherDepthsFindsTheFirstInDocumentOrder)
{
    TempFolder folder;
    const auto file = folder.path() / "depths.xml";
    writeText(file,
              "<!DOCTYPE R [<!ENTITY part '<E id=\"e\"><B id=\"in-entity\"/></E>'>]>"
              "<R id='r'><B id='top'/>"
              "<A id='a'><C id='c'><B id='under-c'/></C><A id='a-in-a'><B id='b-in-a-in-a'/></A></A>"
              "<B id='outer'><B id='b-in-b'/></B>"
              "&part;</R>");
    XmlDom dom(pathText(file), WString());
    ASSERT_TRUE(dom.parseFile(false)) << dom.getLastErrorText().toUtf8();
    struct Case {
        const char* path;
        const char* selector;
        const char* id; // of the element found, null for none
    };
    const Case cases[] = {
        {"R/B", "", "top"},
        {"A/B", "", "under-c"}, // C lies between
        {"A/A/B", "", "b-in-a-in-a"},
        {"R/A/C/B", "", "under-c"},
        {"R/A", "", "a"},
        {"A/A", "", "a-in-a"},
        {"C/A/B", "", nullptr}, // steps in the wrong order
        {"B/B", "", "b-in-b"},
        {"A/B", "id=b-in-a-in-a", "b-in-a-in-a"}, // the selector passes over earlier ones
        {"R/B", "id=b-in-b", "b-in-b"},
        {"E/B", "", "in-entity"},
        {"part/B", "", "in-entity"}, // the entity's reference stands between
        {"#document/B", "", "top"},  // the document is an ancestor too
        {"#document/R", "", "r"},
        {"A/*", "", "c"}, // "*" takes any name
        {"B/*", "", "b-in-b"},
        {"C/C", "", nullptr},
        {"R/", "", nullptr},
        {"R/A/", "", "a"}, // an empty last step counts for nothing
        {"/B", "", nullptr},
        {"R//B", "", nullptr},
    };
    for (const Case& c : cases) {
        const xercesc::DOMElement* found = dom.findElement(c.path, c.selector);
        const std::string id = found ? WString(std::u16string(found->getAttribute(u"id"))).toUtf8() : "(none)";
        EXPECT_EQ(id, c.id ? c.id : "(none)") << c.path << "[" << c.selector << "]";
    }
    // The last step goes to the library as 8-bit text, which ends at a null
    // character.
    EXPECT_EQ(dom.findElement(WString(std::u16string(u"R/A\0B", 5)), WString()), dom.findElement("R/A", ""));
}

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
