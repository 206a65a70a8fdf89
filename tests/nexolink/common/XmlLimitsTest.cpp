// Generated hostile documents against the bounds of a parse, and documents
// just inside each bound, which still parse.

#include "nexolink/common/XmlTestFiles.h"

#include "common/XmlDom.h"
#include "common/XmlDomLimits.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace corvane {
namespace {

namespace fs = std::filesystem;
namespace limits = xml_limits;
using testing::pathText;
using testing::TempFolder;
using testing::writeText;

// Builds depth elements inside one another around the inner text: a depth of 2 around x gives
// <e><e>x</e></e>. The 7 is the length of one opening and one closing tag together.
std::string nested(std::size_t depth, const std::string& inner)
{
    std::string text;
    text.reserve(depth * 7 + inner.size());
    for (std::size_t i = 0; i < depth; ++i) text += "<e>";
    text += inner;
    for (std::size_t i = 0; i < depth; ++i) text += "</e>";
    return text;
}

// Attributes are numbered from 0 and carry their number as value, so with 1000 of them the last is
// a999='999', which the row at the limit uses as its selector.
std::string withAttributes(std::size_t count)
{
    std::string text = "<R><E";
    for (std::size_t i = 0; i < count; ++i) text += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    return text + ">x</E></R>";
}

// A document declaring entity e with `size` characters, and its body.
std::string withEntity(std::size_t size, const std::string& body)
{
    // The value is plain text of the given length, so one reference expands to exactly that many
    // characters and the rows can work out their totals.
    return "<?xml version='1.0'?>\n<!DOCTYPE R [<!ENTITY e '" + std::string(size, 'x') + "'>]>\n" + body;
}

std::string repeated(const std::string& piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// Ten levels of ten references each: 10^10 characters from a few hundred bytes.
std::string billionLaughs()
{
    std::string text = "<?xml version='1.0'?>\n<!DOCTYPE R [\n<!ENTITY l0 'lol'>\n";
    // Each level refers ten times to the one before. From the 3 characters of l0 come 30 for l1
    // and 300 for l2; l6 with 3,000,000 is the first to pass 1 MB, long before l10 is reached.
    for (int level = 1; level <= 10; ++level) {
        text +=
            "<!ENTITY l" + std::to_string(level) + " '" + repeated("&l" + std::to_string(level - 1) + ";", 10) + "'>\n";
    }
    return text + "]>\n<R><A>&l10;</A></R>";
}

// A file of exactly `size` bytes that is a well-formed document.
std::string documentOfSize(std::size_t size)
{
    const std::string head = "<R><A>v</A><!--", tail = "--></R>";
    // The comment between head and tail fills the document up to the wanted size without adding to
    // the value of A, which stays one character. The size must be at least the 22 characters of
    // head and tail, or the unsigned subtraction wraps round.
    return head + std::string(size - head.size() - tail.size(), 'c') + tail;
}

// One row of the table. The document is a function so that large texts are built only when their
// test runs. A row without a failure text must give a path and a selector, because the test reads
// the value back with them.
struct LimitCase {
    const char* name;
    std::function<std::string()> document;
    const char* failure;        // part of the error text; null: the document parses
    const char* path = nullptr; // read back when it parses
    const char* selector = nullptr;
    std::size_t valueSize = 0;
};

// GoogleTest finds this by its name and the type of its argument, and then shows a failing row by
// its name instead of dumping the bytes of the struct.
void PrintTo(const LimitCase& row, std::ostream* out)
{
    *out << row.name;
}

class XmlLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(XmlLimits, DocumentsBeyondALimitFailNamingIt)
{
    const LimitCase& row = GetParam();
    TempFolder folder;
    const fs::path file = folder.path() / "settings.xml";
    writeText(file, row.document());
    XmlDom dom(pathText(file), WString());
    const bool parsed = dom.parseFile(false);
    WString value;
    if (row.failure == nullptr) {
        ASSERT_TRUE(parsed) << dom.getLastErrorText().toUtf8();
        // Reading a value back shows that the document was not just accepted but kept whole; a
        // text cut off at the limit would have the wrong size.
        ASSERT_TRUE(dom.readValue(row.path, row.selector, value));
        EXPECT_EQ(value.size(), row.valueSize);
        return;
    }
    EXPECT_FALSE(parsed);
    EXPECT_EQ(dom.getLastErrorCode(), XmlDom::kFatalError);
    const std::string report = dom.getLastErrorText().toUtf8();
    // Searching backwards from position 0 can match only at the start, so the report must open
    // with the file's name in quotes.
    EXPECT_EQ(report.rfind("'" + file.string() + "'", 0), 0u) << report;
    EXPECT_NE(report.find(row.failure), std::string::npos) << report;
    // Nothing of such a document is kept.
    EXPECT_FALSE(dom.hasDocument());
}

// The rows mostly come in pairs, at a limit and one step beyond. For depth, "e/e" names only the
// second of 256 elements, yet its value is the 4 characters of the innermost, so a value includes
// the text of nested elements. An entity beyond the limit is refused even though nothing refers to
// it. References in text and in attributes add up: two of the full size are too many. The row
// names become part of the test names, so they must be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlLimits,
    ::testing::Values(
        LimitCase{"DepthAtTheLimit", [] { return nested(limits::kMaxDepth, "deep"); }, nullptr, "e/e", "", 4},
        LimitCase{"DepthOneBeyond", [] { return nested(limits::kMaxDepth + 1, "deep"); },
                  "elements nest deeper than the limit of 256"},
        LimitCase{"EmptyElementOneBeyond", [] { return nested(limits::kMaxDepth, "<x/>"); },
                  "elements nest deeper than the limit of 256"},
        LimitCase{"DepthFarBeyond", [] { return nested(250000, ""); }, "elements nest deeper than the limit of 256"},
        LimitCase{"AttributesAtTheLimit", [] { return withAttributes(limits::kMaxAttributes); }, nullptr, "R/E",
                  "a999=999", 1},
        LimitCase{"AttributesOneBeyond", [] { return withAttributes(limits::kMaxAttributes + 1); },
                  "element 'E' has more attributes than the limit of 1000"},
        LimitCase{"AttributesFarBeyond", [] { return withAttributes(100000); },
                  "element 'E' has more attributes than the limit of 1000"},
        // 1000 references of 1048 characters: 1,048,000 characters, just inside.
        LimitCase{"ExpansionAtTheLimit", [] { return withEntity(1048, "<R><A>" + repeated("&e;", 1000) + "</A></R>"); },
                  nullptr, "R/A", "", 1048000},
        LimitCase{"EntityOfTheLimitOnce", [] { return withEntity(limits::kMaxExpandedChars, "<R><A>&e;</A></R>"); },
                  nullptr, "R/A", "", limits::kMaxExpandedChars},
        LimitCase{"EntityOfTheLimitTwice", [] { return withEntity(limits::kMaxExpandedChars, "<R><A>&e;&e;</A></R>"); },
                  "entity references expand to more than the limit of 1 MB"},
        LimitCase{"EntityBeyondTheLimit", [] { return withEntity(limits::kMaxExpandedChars + 1, "<R><A>x</A></R>"); },
                  "entity 'e' expands to more than the limit of 1 MB"},
        LimitCase{"LargeEntity900TimesInText",
                  [] { return withEntity(1000000, "<R><A>" + repeated("&e;", 900) + "</A></R>"); },
                  "entity references expand to more than the limit of 1 MB"},
        LimitCase{"LargeEntity900TimesInAnAttribute",
                  [] { return withEntity(1000000, "<R><A v='" + repeated("&e;", 900) + "'/></R>"); },
                  "entity references expand to more than the limit of 1 MB"},
        LimitCase{"BillionLaughs", billionLaughs, "' expands to more than the limit of 1 MB"},
        LimitCase{"ParameterEntity",
                  [] { return "<!DOCTYPE R [<!ENTITY % p '<!ENTITY x \"y\">'> %p; %p;]><R><A>&x;</A></R>"; },
                  "parameter entity 'p' is not accepted"},
        LimitCase{"FileAtTheLimit", [] { return documentOfSize(limits::kMaxFileBytes); }, nullptr, "R/A", "", 1},
        LimitCase{"FileOneByteBeyond", [] { return documentOfSize(limits::kMaxFileBytes + 1); },
                  "is larger than the limit of 8 MB"}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

TEST(XmlLimitsFile, AHugeSparseFileIsRefusedUnread)
{
    TempFolder folder;
    const fs::path file = folder.path() / "huge.xml";
    writeText(file, "<R><A>v</A></R>");
    // Extends the file to 4 GiB without writing the data. The wide type is needed because 4 << 30
    // does not fit an int, and the size is exactly 2^32, which would come out as 0 if it were kept
    // in 32 bits.
    fs::resize_file(file, std::uintmax_t{4} << 30);
    XmlDom dom(pathText(file), WString());
    EXPECT_FALSE(dom.parseFile(false));
    EXPECT_NE(dom.getLastErrorText().toUtf8().find("is larger than the limit of 8 MB"), std::string::npos);
}

TEST(XmlLimitsFile, AfterARefusedDocumentTheSameObjectWritesAndParsesAgain)
{
    TempFolder folder;
    const fs::path file = folder.path() / "settings.xml";
    writeText(file, nested(limits::kMaxDepth + 1, ""));
    XmlDom dom(pathText(file), WString());
    EXPECT_FALSE(dom.parseFile(false));
    // The refused parse left no document, so this write has to start a new one. updateFile then
    // replaces the refused text on disk, and the parse after it reads what was written.
    ASSERT_TRUE(dom.writeValue("R/A", "again"));
    ASSERT_TRUE(dom.updateFile()) << dom.getLastErrorText().toUtf8();
    ASSERT_TRUE(dom.parseFile(false)) << dom.getLastErrorText().toUtf8();
    WString value;
    ASSERT_TRUE(dom.readValue("R/A", "", value));
    EXPECT_EQ(value.toUtf8(), "again");
}

// The second parse of one object, after a first broken off at a limit or
// at its document type, meets a limit before it reads anything.
TEST(XmlLimitsFile, ALimitMetBeforeTheParseOfTheSameObjectIsReportedWithoutAPlace)
{
    // The entity is one character over the limit, so its declaration alone is enough to have the
    // document refused.
    const std::string tooLarge = withEntity(limits::kMaxExpandedChars + 1, "<R><A>&e;</A></R>");
    for (const std::string& first : {nested(limits::kMaxDepth + 1, ""), withEntity(3, "<R><A>&e;</A></R>")}) {
        SCOPED_TRACE(first.substr(0, 40));
        TempFolder folder;
        const fs::path file = folder.path() / "settings.xml";
        writeText(file, first);
        XmlDom dom(pathText(file), WString());
        // The result is not checked. What matters is the state this parse leaves behind in the
        // object, which must not show up in the report of the later one.
        dom.parseFile(false);
        ASSERT_TRUE(dom.writeValue("R/A", "again"));
        ASSERT_TRUE(dom.updateFile()) << dom.getLastErrorText().toUtf8();
        // The file is exchanged underneath the same object, whose document in memory still holds
        // the value just written.
        writeText(file, tooLarge);
        EXPECT_FALSE(dom.parseFile(false));
        // After the quoted file name the message follows directly. A line and column here could
        // only be left over from the first parse.
        const std::string report = dom.getLastErrorText().toUtf8();
        // No line and column between the file's name and the limit named.
        EXPECT_NE(report.find("settings.xml','entity 'e' expands to more than the limit of"), std::string::npos)
            << report;
        WString value;
        // A refused parse does not discard a document the object already holds, so the value from
        // before is still there.
        EXPECT_TRUE(dom.readValue("R/A", "", value));
        EXPECT_EQ(value.toUtf8(), "again");
    }
}

TEST(XmlLimitsFile, ExternalDeclarationsAreNotRead)
{
    TempFolder folder;
    writeText(folder.path() / "types.dtd", "<!ENTITY e 'from outside'>");
    writeText(folder.path() / "part.xml", "from outside");
    // Two ways to point outside: a document type kept in another file, and an entity whose text is
    // another file. Both files exist next to the document, so the parse does not fail merely
    // because they are missing.
    for (const char* document : {"<!DOCTYPE R SYSTEM 'types.dtd'><R><A>&e;</A></R>",
                                 "<!DOCTYPE R [<!ENTITY e SYSTEM 'part.xml'>]><R><A>&e;</A></R>"}) {
        SCOPED_TRACE(document);
        writeText(folder.path() / "settings.xml", document);
        XmlDom dom(pathText(folder.path() / "settings.xml"), WString());
        EXPECT_FALSE(dom.parseFile(false));
        EXPECT_EQ(dom.getLastErrorCode(), XmlDom::kFatalError);
        WString value;
        // The result is ignored on purpose: whether the read fails or finds nothing, the value
        // must stay empty, and text from the other files would show up in it.
        dom.readValue("R/A", "", value);
        EXPECT_EQ(value.toUtf8(), "");
    }
}

} // namespace
} // namespace corvane
