// Parsing: faults and their reports, validation, and what a document may reach.

#include "nexolink/common/XmlTestFiles.h"

#include "common/XmlDom.h"
#include "common/XmlDomResourceResolver.h"

#include <string_view>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

#include "fixtures/RowNames.h"

#include <xercesc/util/PlatformUtils.hpp>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::pathText;
using testing::TempFolder;
using testing::writeText;
using testing::xmlFixture;

// A file as reports name it: in single quotes. Built by appending, as g++ 12
// warns falsely about "'" + std::string.
std::string quoted(const fs::path& file)
{
    std::string text = "'";
    text += file.string();
    text += '\'';
    return text;
}

std::size_t countOf(const std::string& text, const std::string& piece)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

TEST(XmlParse, AWarningFailsTheParseButLeavesTheTreeReadable)
{
    const fs::path file = xmlFixture("warning.xml");
    XmlDom dom(pathText(file), WString());
    EXPECT_FALSE(dom.parseFile(false));
    EXPECT_EQ(dom.getLastErrorCode(), XmlDom::kWarning);
    const std::string report = dom.getLastErrorText().toUtf8();
    EXPECT_EQ(report.rfind(quoted(file) + ",line 5,char ", 0), 0u) << report;

    WString value;
    ASSERT_TRUE(dom.readValue("A/B", "id=2", value));
    EXPECT_EQ(value.toUtf8(), "q");

    // Once a fault is recorded the object does not parse again: a new parse
    // would have reported the warning a second time.
    EXPECT_FALSE(dom.parseFile(false));
    EXPECT_EQ(dom.getLastErrorText().toUtf8(), report);
    EXPECT_TRUE(dom.readValue("A/B", "id=1", value));
}

TEST(XmlParse, ReportsOfOneParseAccumulateInOrder)
{
    const fs::path file = xmlFixture("two_warnings.xml");
    XmlDom dom(pathText(file), WString());
    EXPECT_FALSE(dom.parseFile(false));
    const std::string report = dom.getLastErrorText().toUtf8();
    EXPECT_EQ(countOf(report, quoted(file) + ",line "), 2u) << report;
    const std::size_t notation = report.find("notation");
    const std::size_t attribute = report.find("attribute 'id'");
    ASSERT_NE(notation, std::string::npos) << report;
    ASSERT_NE(attribute, std::string::npos) << report;
    EXPECT_LT(notation, attribute);
    // Each group is "'<uri>',line <n>,char <n>,'<message>'", the second right after the first.
    EXPECT_EQ(report.rfind(quoted(file) + ",line 5,char ", 0), 0u) << report;
    const std::size_t second = report.find(quoted(file) + ",line 7,char ");
    ASSERT_NE(second, std::string::npos) << report;
    EXPECT_EQ(report[second - 1], '\'') << report;
    EXPECT_EQ(report.back(), '\'');
}

// A document with a document type is read again once its declarations are
// known: what came before them is reported once all the same.
TEST(XmlParse, AWarningBeforeTheDocumentTypeIsReportedOnce)
{
    TempFolder folder;
    const fs::path file = folder.path() / "declared.xml";
    writeText(file, "<?xml version='1.0' encoding='UTF-16'?><!DOCTYPE R [<!ENTITY e 'entity text'>]><R><A>&e;</A></R>");
    XmlDom dom(pathText(file), WString());
    EXPECT_FALSE(dom.parseFile(false));
    EXPECT_EQ(dom.getLastErrorCode(), XmlDom::kWarning);
    const std::string report = dom.getLastErrorText().toUtf8();
    EXPECT_EQ(countOf(report, "contradicts the auto-sensed encoding"), 1u) << report;
    EXPECT_EQ(countOf(report, ",line "), 1u) << report;
    WString value;
    ASSERT_TRUE(dom.readValue("R/A", "", value));
    EXPECT_EQ(value.toUtf8(), "entity text");
}

// A missing file keeps nothing; a file that is not well-formed keeps the
// tree up to its fault, and nothing after it.
TEST(XmlParse, MissingOrBrokenFilesAreFatalAndKeepWhatCameBeforeTheFault)
{
    TempFolder folder;
    writeText(folder.path() / "unclosed.xml", "<R><A>text</A><B></R>");
    writeText(folder.path() / "null_character.xml", "<R><A>text</A><B>&#0;</B><C>after</C></R>");
    for (const char* name : {"missing.xml", "unclosed.xml", "null_character.xml"}) {
        SCOPED_TRACE(name);
        const bool missing = std::string_view(name) == "missing.xml";
        XmlDom dom(pathText(folder.path() / name), WString());
        EXPECT_FALSE(dom.parseFile(false));
        EXPECT_EQ(dom.getLastErrorCode(), XmlDom::kFatalError);
        EXPECT_FALSE(dom.getLastErrorText().empty());
        EXPECT_EQ(dom.hasDocument(), !missing);
        WString value;
        EXPECT_EQ(dom.readValue("R/A", "", value), !missing);
        EXPECT_EQ(value.toUtf8(), missing ? "" : "text");
        EXPECT_FALSE(dom.readValue("R/C", "", value));
    }
}

// A file cut short, or broken right after an element's text: of an element
// whose end tag was never read nothing is found (not the text cut at the
// fault, nor an empty one); the elements completed before the fault are, also
// inside an unfinished one, which itself is not.
struct CutFile {
    const char* name;
    std::string text;
    std::vector<std::pair<const char*, const char*>> found; // path, value
    std::vector<const char*> notFound;
};

using qoma::test::PrintTo;

// The file's parse failed fatally; what it completed is served, nothing else.
void expectCompletedServedAlone(XmlDom& dom, const CutFile& cut)
{
    EXPECT_EQ(dom.getLastErrorCode(), XmlDom::kFatalError);
    for (const auto& [path, expected] : cut.found) {
        SCOPED_TRACE(path);
        WString value;
        EXPECT_TRUE(dom.readValue(path, "", value));
        EXPECT_EQ(value.toUtf8(), expected);
    }
    for (const char* path : cut.notFound) {
        SCOPED_TRACE(path);
        WString value;
        EXPECT_FALSE(dom.readValue(path, "", value)) << "served as '" << value.toUtf8() << "'";
        EXPECT_EQ(dom.findElement(path, ""), nullptr);
    }
}

class XmlCutFile : public ::testing::TestWithParam<CutFile> {};

TEST_P(XmlCutFile, ServesWhatWasCompletedBeforeTheFault)
{
    TempFolder folder;
    const fs::path file = folder.path() / "cut.xml";
    writeText(file, GetParam().text);
    XmlDom dom(pathText(file), WString());
    EXPECT_FALSE(dom.parseFile(false));
    expectCompletedServedAlone(dom, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    XmlParse, XmlCutFile,
    ::testing::Values(
        CutFile{"CutInsideAText", "<R><A>text</A><B>At the fa", {{"R/A", "text"}}, {"R/B"}},
        CutFile{"ControlByteRightAfterAText", "<R><A>text</A><B>At the fault\x01</B><C>after</C></R>",
                {{"R/A", "text"}}, {"R/B", "R/C"}},
        CutFile{"ControlByteInsideAText", "<R><A>text</A><B>At the\x02 fault</B></R>", {{"R/A", "text"}}, {"R/B"}},
        CutFile{"CutInsideAStartTag", "<R><A>text</A><B id='1", {{"R/A", "text"}}, {"R/B"}},
        CutFile{"CutRightAfterAStartTag", "<R><A>text</A><B>", {{"R/A", "text"}}, {"R/B"}},
        // The unfinished G holds a completed A: found inside it, G itself
        // not, and the first element below R is A, not G with its cut text.
        CutFile{"CutInsideANestedElement",
                "<R><G><A>one</A> between <B>cu",
                {{"R/G/A", "one"}, {"R/A", "one"}, {"R/*", "one"}},
                {"R/G", "R/B", "G/B"}},
        CutFile{"CutInsideAnEntitysText",
                "<!DOCTYPE R [<!ENTITY e 'entity text'>]><R><A>&e;</A><B>&e; and more \x03</B></R>",
                {{"R/A", "entity text"}}, {"R/B"}},
        CutFile{"CutBeforeAnyElementWasCompleted", "<R><A>At the fa", {}, {"R/A", "R/*"}},
        // A fatal fault inside an entity's replacement text: the element the
        // entity is used in never saw its end tag either.
        CutFile{"FaultInsideAnEntitysReplacementText",
                "<!DOCTYPE R [<!ENTITY e 'entity &#38;#1; text'>]><R><A>&e;x</A><B>before &e;</B><C>after</C></R>",
                {},
                {"R/A", "R/B", "R/C", "R/*"}},
        CutFile{"FaultInsideAnEntityUsedAfterACompletedElement",
                "<!DOCTYPE R [<!ENTITY e 'entity &#38;#1; text'>]><R><A>ok</A><B>before &e;</B><C>after</C></R>",
                {{"R/A", "ok"}},
                {"R/B", "R/C"}},
        CutFile{"UnclosedElementInAnEntitysReplacementText",
                "<!DOCTYPE R [<!ENTITY e 'entity <X>text'>]><R><A>ok</A><B>before &e;</B><C>after</C></R>",
                {{"R/A", "ok"}},
                {"R/B", "R/X", "B/X", "R/C"}}),
    qoma::test::RowName());

// One object reads cut files one after the other, each fault cleared by a
// write as a caller does: each file is read as if it came first (its cut
// element not found, its completed ones found), whatever the one before left.
TEST(XmlParse, EachCutFileIsReadAsIfItCameFirst)
{
    TempFolder folder;
    const fs::path file = folder.path() / "cut.xml";
    // The first and the third file hold the same elements before G, so many
    // that G lies in one of the larger blocks the parser's memory keeps for
    // the next document (XmlDomMemory): the third document's G lies where the
    // first one's unfinished G lay, which a list of unfinished elements left
    // from the first would hide.
    std::string filler;
    for (int i = 0; i < 1000; ++i) filler += "<F>" + std::to_string(i) + "</F>";
    const CutFile files[] = {
        {"GCut", "<R>" + filler + "<G><A>one</A><B>cu", {{"R/G/A", "one"}, {"R/F", "0"}}, {"R/G", "R/B"}},
        {"AnotherCut", "<R><P>two</P><Q>cut her", {{"R/P", "two"}}, {"R/Q", "R/G", "R/F"}},
        {"GCompleted", "<R>" + filler + "<G><A>one</A></G><C>cut ag", {{"R/G", "one"}, {"R/G/A", "one"}}, {"R/C"}},
    };
    XmlDom dom(pathText(file), WString());
    for (const CutFile& cut : files) {
        SCOPED_TRACE(cut.name);
        writeText(file, cut.text);
        EXPECT_FALSE(dom.parseFile(false));
        expectCompletedServedAlone(dom, cut);
        // The fault stands until a write clears it.
        ASSERT_TRUE(dom.updateFile());
    }
}

TEST(XmlParse, ValidatesAgainstTheGivenSchemaOnlyWhenAsked)
{
    TempFolder folder;
    fs::copy_file(xmlFixture("ErrorDictionary.xsd"), folder.path() / "ErrorDictionary.xsd");
    const fs::path schema = folder.path() / "ErrorDictionary.xsd";
    writeText(folder.path() / "good.xml", "<Dictionary><Label id='0x0001'>one</Label></Dictionary>");
    writeText(folder.path() / "bad.xml", "<Dictionary><Label>no id</Label><Other/></Dictionary>");

    XmlDom good(pathText(folder.path() / "good.xml"), pathText(schema));
    EXPECT_TRUE(good.parseFile(true)) << good.getLastErrorText().toUtf8();

    XmlDom bad(pathText(folder.path() / "bad.xml"), pathText(schema));
    EXPECT_FALSE(bad.parseFile(true));
    EXPECT_EQ(bad.getLastErrorCode(), XmlDom::kError);
    EXPECT_GE(countOf(bad.getLastErrorText().toUtf8(), ",line "), 2u);

    XmlDom unchecked(pathText(folder.path() / "bad.xml"), pathText(schema));
    EXPECT_TRUE(unchecked.parseFile(false));
}

TEST(XmlParse, ValidationNeedsASchema)
{
    XmlDom dom(pathText(xmlFixture("errors_no_schema.xml")), WString());
    EXPECT_FALSE(dom.parseFile(true));
    EXPECT_EQ(dom.getLastErrorCode(), XmlDom::kError);
}

struct ResolveCase {
    const char* name;
    std::string systemId; // "$" stands for the document's folder, "%" for the other folder
    bool allowed;
};

using qoma::test::PrintTo;

class XmlResolverTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(XmlResolverTest, ResolvesOnlyFilesOfTheDocumentsOwnFolder)
{
    TempFolder root;
    const fs::path own = root.path() / "own";
    const fs::path other = root.path() / "other";
    fs::create_directories(own / "sub");
    fs::create_directories(other);
    writeText(own / "Schema.xsd", "<x/>");
    writeText(own / "sub" / "Deeper.xsd", "<x/>");
    writeText(other / "Outside.xsd", "<x/>");
    fs::create_symlink(other / "Outside.xsd", own / "Link.xsd");

    std::string id = GetParam().systemId;
    for (auto [mark, folder] : {std::pair{'$', own}, std::pair{'%', other}}) {
        const std::size_t at = id.find(mark);
        if (at != std::string::npos) id.replace(at, 1, folder.string());
    }
    xercesc::XMLPlatformUtils::Initialize();
    XmlDomResourceResolver resolver;
    resolver.setAllowedFolders({own});
    const fs::path resolved = resolver.resolvePath(WString::fromUtf8(id).units());
    EXPECT_EQ(!resolved.empty(), GetParam().allowed) << id << " -> " << resolved;
    if (GetParam().allowed) {
        EXPECT_EQ(resolved.parent_path(), fs::canonical(own));
    }
    xercesc::XMLPlatformUtils::Terminate();
}

INSTANTIATE_TEST_SUITE_P(SystemIds, XmlResolverTest,
                         ::testing::Values(ResolveCase{"PlainName", "Schema.xsd", true},
                                           ResolveCase{"AbsoluteInFolder", "$/Schema.xsd", true},
                                           ResolveCase{"FileUrlInFolder", "file://$/Schema.xsd", true},
                                           ResolveCase{"DotDotBackIn", "sub/../Schema.xsd", true},
                                           ResolveCase{"Missing", "Nothing.xsd", false},
                                           ResolveCase{"Subfolder", "sub/Deeper.xsd", false},
                                           ResolveCase{"ParentFolder", "../other/Outside.xsd", false},
                                           ResolveCase{"OtherFolder", "%/Outside.xsd", false},
                                           ResolveCase{"SymlinkLeadingOut", "Link.xsd", false},
                                           ResolveCase{"Http", "http://127.0.0.1:9/Schema.xsd", false},
                                           ResolveCase{"Ftp", "ftp://127.0.0.1/Schema.xsd", false},
                                           ResolveCase{"Empty", "", false}),
                         [](const ::testing::TestParamInfo<ResolveCase>& info) { return info.param.name; });

// The document's folder and its schema's, which may be the same one.
TEST(XmlResolver, ResolvesFromEachFolderGivenOnceOrTwice)
{
    TempFolder root;
    const fs::path own = root.path() / "own";
    const fs::path other = root.path() / "other";
    fs::create_directories(own);
    fs::create_directories(other);
    writeText(own / "Schema.xsd", "<x/>");
    writeText(other / "Outside.xsd", "<x/>");
    xercesc::XMLPlatformUtils::Initialize();
    XmlDomResourceResolver resolver;
    resolver.setAllowedFolders({own, own, other});
    EXPECT_EQ(resolver.resolvePath(u"Schema.xsd"), fs::canonical(own / "Schema.xsd"));
    EXPECT_EQ(resolver.resolvePath(WString::fromUtf8((other / "Outside.xsd").string()).units()),
              fs::canonical(other / "Outside.xsd"));
    EXPECT_TRUE(resolver.resolvePath(u"Outside.xsd").empty()); // a plain name is the document's
    xercesc::XMLPlatformUtils::Terminate();
}

TEST(XmlParse, ExternalEntitiesOutsideTheFolderAreNotRead)
{
    TempFolder root;
    fs::create_directories(root.path() / "own");
    writeText(root.path() / "secret.txt", "SECRET");
    const fs::path file = root.path() / "own" / "entity.xml";
    writeText(file, "<?xml version='1.0'?>\n<!DOCTYPE R [ <!ENTITY e SYSTEM '" + (root.path() / "secret.txt").string() +
                        "'> ]>\n<R><A>x&e;</A></R>");
    XmlDom dom(pathText(file), WString());
    EXPECT_FALSE(dom.parseFile(false));
    WString value;
    dom.readValue("R/A", "", value);
    EXPECT_EQ(value.toUtf8().find("SECRET"), std::string::npos);
}

TEST(XmlParse, EntityExpansionIsBounded)
{
    // Each level doubles the one below: far more expansions than the limit.
    std::string text = "<?xml version='1.0'?>\n<!DOCTYPE R [\n<!ENTITY l0 'a'>\n";
    for (int level = 1; level <= 30; ++level) {
        text += "<!ENTITY l" + std::to_string(level) + " '&l" + std::to_string(level - 1) + ";&l" +
                std::to_string(level - 1) + ";'>\n";
    }
    text += "]>\n<R><A>&l30;</A></R>";
    TempFolder folder;
    writeText(folder.path() / "bomb.xml", text);
    XmlDom dom(pathText(folder.path() / "bomb.xml"), WString());
    EXPECT_FALSE(dom.parseFile(false));
    EXPECT_EQ(dom.getLastErrorCode(), XmlDom::kFatalError);
    WString value;
    dom.readValue("R/A", "", value);
    EXPECT_LE(value.size(), 2u * XmlDom::kEntityExpansionLimit);
}

TEST(XmlParse, WithoutADomImplementationNothingWorks)
{
    XmlDom::setImplementationFeatureForTesting(u"NoSuchFeature");
    XmlDom dom(pathText(xmlFixture("nested.xml")), WString("Settings.xsd"));
    XmlDom::setImplementationFeatureForTesting(nullptr);
    EXPECT_EQ(dom.getLastErrorCode(), XmlDom::kNoImplementation);
    EXPECT_FALSE(dom.parseFile(false));
    WString value;
    EXPECT_FALSE(dom.readValue("A/B", "", value));
    EXPECT_FALSE(dom.writeValue("R/A/C", "1"));
    EXPECT_FALSE(dom.hasDocument());
    EXPECT_FALSE(dom.updateFile());
    EXPECT_EQ(dom.getLastErrorCode(), XmlDom::kUpdateNoImplementation);
}

} // namespace
} // namespace corvane
