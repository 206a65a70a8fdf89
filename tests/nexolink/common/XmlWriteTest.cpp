// Writing values, making documents and writing them back to their files.

#include "nexolink/common/XmlTestFiles.h"

#include "common/XmlDom.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::folderEntries;
using testing::pathText;
using testing::readBytes;
using testing::TempFolder;
using testing::writeText;
using testing::xmlFixture;

// Exercises XmlDom's write side against real files in a temporary folder. A test usually parses a
// private copy of a fixture, changes the document in memory with writeValue and puts it on disk
// with updateFile. The outcome is then checked through the Xerces nodes, a second XmlDom that
// reads the file again, or the raw bytes. The failure tests record the bytes before the write and
// compare them, and the folder's entries, afterwards. text() turns a null string from Xerces into
// an empty WString, because std::u16string must not be built from null.
WString text(const XMLCh* units)
{
    return units ? WString(std::u16string(units)) : WString();
}

// Walks element siblings only, so the whitespace text nodes of an indented file do not count. The
// element is dereferenced at once and must not be null.
std::size_t elementCount(const xercesc::DOMElement* element)
{
    std::size_t count = 0;
    for (auto* child = element->getFirstElementChild(); child; child = child->getNextElementSibling()) ++count;
    return count;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own folder and
// an unchanged copy of nested.xml.
class XmlWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests overwrite, link and lock this file, so they work on a copy and the shared
        // fixture stays as it is.
        file_ = folder_.path() / "nested.xml";
        fs::copy_file(xmlFixture("nested.xml"), file_);
    }
    TempFolder folder_;
    fs::path file_;
};

TEST_F(XmlWriteTest, CreatesTheMissingElementsBelowTheDeepestExistingOne)
{
    XmlDom dom(pathText(file_), WString());
    ASSERT_TRUE(dom.parseFile(false));
    ASSERT_TRUE(dom.writeValue("R/A/C/D", "5"));

    // The parents are reached from D upwards, which proves that the new elements hang in the chain
    // A, C, D and not merely somewhere in the document.
    xercesc::DOMElement* d = dom.findElement("R/A/C/D", "");
    ASSERT_NE(d, nullptr);
    auto* c = static_cast<xercesc::DOMElement*>(d->getParentNode());
    EXPECT_EQ(text(c->getTagName()).toUtf8(), "C");
    EXPECT_EQ(text(static_cast<xercesc::DOMElement*>(c->getParentNode())->getTagName()).toUtf8(), "A");
    EXPECT_EQ(c->getAttributes()->getLength(), 0u);
    EXPECT_EQ(d->getAttributes()->getLength(), 0u);
    EXPECT_EQ(c->getNextElementSibling(), nullptr); // appended as A's last child

    // A second write to the same path must reuse the D made by the first; a second D would raise
    // C's element count to 2.
    ASSERT_TRUE(dom.writeValue("R/A/C/D", "6"));
    EXPECT_EQ(elementCount(c), 1u);
    WString value;
    ASSERT_TRUE(dom.readValue("R/A/C/D", "", value));
    EXPECT_EQ(value.toUtf8(), "6");
}

TEST_F(XmlWriteTest, NestedPathsReadBackAfterTheFileIsWritten)
{
    // The order matters: NodeGuard's keys are written with other keys between them, and Interval
    // is written twice, first 3 and then 4. The last value holds umlauts, markup characters and
    // both quotes, so it only survives if encoding and escaping are right in both directions.
    const std::vector<std::pair<const char*, const char*>> values = {
        {"ComParameter/ModbusTCP/IpAddress", "192.168.0.5"},
        {"ComParameter/ModbusTCP/NodeGuard/Enabled", "1"},
        {"ComParameter/ModbusTCP/NodeGuard/Interval", "3"},
        {"ComParameter/ModbusRS485_NetworkScan/ScanRange", "1-5,7"},
        {"ComParameter/ModbusTCP/EthernetPort", "502"},
        {"ComParameter/ModbusTCP/NodeGuard/Interval", "4"}, // rewritten
        {"ComParameter/TarvelinRS485/DeviceAddress", "Grüße <&> \"'"},
    };
    const fs::path settings = folder_.path() / "LastSettings.xml";
    {
        XmlDom dom(pathText(settings), pathText(folder_.path() / "LastSettings.xsd"));
        // The failed parse leaves the object usable: the first writeValue below starts a new
        // document.
        EXPECT_FALSE(dom.parseFile(false)); // no file yet
        for (const auto& [path, value] : values) ASSERT_TRUE(dom.writeValue(path, WString::fromUtf8(value)));
        ASSERT_TRUE(dom.updateFile()) << dom.getLastErrorText().toUtf8();
    }
    // A fresh object has nothing in memory, so the values it returns must come from the file.
    XmlDom reread(pathText(settings), WString());
    ASSERT_TRUE(reread.parseFile(false)) << reread.getLastErrorText().toUtf8();
    WString value;
    for (const char* path : {"ComParameter/ModbusTCP/IpAddress", "ComParameter/ModbusTCP/NodeGuard/Enabled",
                             "ComParameter/ModbusRS485_NetworkScan/ScanRange", "ComParameter/ModbusTCP/EthernetPort",
                             "ComParameter/TarvelinRS485/DeviceAddress"}) {
        ASSERT_TRUE(reread.readValue(path, "", value)) << path;
        // The search stops at the first entry with this path. That is why Interval is left out of
        // the loop: it would be compared with 3, the value that was replaced, and it gets its own
        // check for 4 below.
        const auto expected =
            std::find_if(values.begin(), values.end(), [&](auto& v) { return v.first == std::string(path); });
        EXPECT_EQ(value.toUtf8(), expected->second) << path;
    }
    ASSERT_TRUE(reread.readValue("ComParameter/ModbusTCP/NodeGuard/Interval", "", value));
    EXPECT_EQ(value.toUtf8(), "4");
    // One NodeGuard element holds both of its keys.
    EXPECT_EQ(elementCount(reread.findElement("ComParameter/ModbusTCP/NodeGuard", "")), 2u);
    // The three are IpAddress, NodeGuard and EthernetPort. EthernetPort was written after
    // NodeGuard existed and still joined the same ModbusTCP element.
    EXPECT_EQ(elementCount(reread.findElement("ComParameter/ModbusTCP", "")), 3u);
}

TEST(XmlNewDocument, TheFirstWriteMakesTheDocumentWithItsRoot)
{
    TempFolder folder;
    // Both passes use the same absent file name, which works because neither calls updateFile.
    for (bool withSchema : {true, false}) {
        SCOPED_TRACE(withSchema);
        XmlDom dom(pathText(folder.path() / "absent.xml"), withSchema ? WString("/any/Other.xsd") : WString());
        ASSERT_TRUE(dom.writeValue("S/T/U", "v"));
        xercesc::DOMElement* u = dom.findElement("S/T/U", "");
        ASSERT_NE(u, nullptr);
        auto* t = static_cast<xercesc::DOMElement*>(u->getParentNode());
        auto* s = static_cast<xercesc::DOMElement*>(t->getParentNode());
        EXPECT_EQ(text(s->getTagName()).toUtf8(), "S");
        // The first part of the path names the document element itself; it is not placed below
        // some other root.
        EXPECT_EQ(s, s->getOwnerDocument()->getDocumentElement());
        if (withSchema) {
            EXPECT_EQ(s->getAttributes()->getLength(), 2u);
            EXPECT_EQ(text(s->getAttribute(u"xmlns:xsi")).toUtf8(), "http://www.w3.org/2001/XMLSchema-instance");
            // The schema location is the fixed name LastSettings.xsd, although the constructor was
            // given /any/Other.xsd.
            EXPECT_EQ(text(s->getAttribute(u"xsi:noNamespaceSchemaLocation")).toUtf8(), "LastSettings.xsd");
        } else {
            EXPECT_EQ(s->getAttributes()->getLength(), 0u);
        }
        EXPECT_FALSE(fs::exists(folder.path() / "absent.xml")); // nothing is written before updateFile
    }
}

TEST(XmlWrite, InvalidRequestsFailWithoutTouchingAnything)
{
    TempFolder folder;
    const fs::path file = folder.path() / "settings.xml";
    XmlDom dom(pathText(file), WString());
    // A path needs at least a root and one element below it. The one-part path is refused before a
    // document is made, so the updateFile that follows has nothing to write.
    EXPECT_FALSE(dom.writeValue("Single", "1"));
    EXPECT_FALSE(dom.hasDocument());
    EXPECT_FALSE(dom.updateFile()); // no document
    EXPECT_FALSE(fs::exists(file));

    // Without a file name a document can still be built in memory; only updateFile needs the name,
    // and it reports the lack with a code of its own.
    XmlDom unnamed{WString(), WString()};
    ASSERT_TRUE(unnamed.writeValue("R/A", "1"));
    EXPECT_FALSE(unnamed.updateFile());
    EXPECT_EQ(unnamed.getLastErrorCode(), XmlDom::kUpdateNoFileName);

    // A name with a space is no valid XML name, so Xerces throws when the element is created.
    // writeValue lets that exception through instead of returning false, and callers must expect
    // both.
    EXPECT_THROW(dom.writeValue("R/not valid/A", "1"), xercesc::DOMException);
}

TEST(XmlWrite, ASuccessfulWriteClearsAnEarlierFault)
{
    TempFolder folder;
    const fs::path file = folder.path() / "warning.xml";
    fs::copy_file(xmlFixture("warning.xml"), file);
    XmlDom dom(pathText(file), WString());
    EXPECT_FALSE(dom.parseFile(false));
    EXPECT_EQ(dom.getLastErrorCode(), XmlDom::kWarning);
    ASSERT_TRUE(dom.writeValue("R/A/B", "new"));
    EXPECT_TRUE(dom.updateFile());
    EXPECT_EQ(dom.getLastErrorCode(), 0);
    // Either result is accepted: the rewritten file may parse without complaint or raise the same
    // warning again. Another error code would fail the test.
    EXPECT_TRUE(dom.parseFile(false) || dom.getLastErrorCode() == XmlDom::kWarning);
}

TEST_F(XmlWriteTest, AFailedWriteLeavesTheOldFileIntact)
{
    // Taken before anything else so that the comparison at the end is byte for byte.
    const std::string before = readBytes(file_);
    XmlDom dom(pathText(file_), WString());
    ASSERT_TRUE(dom.parseFile(false));
    // A control character cannot be written into an XML 1.0 file.
    ASSERT_TRUE(dom.writeValue("R/A/C", WString(std::u16string(u"bad\u0001text"))));
    // The document accepts the character, as the successful writeValue shows; the fault only
    // appears when the text is serialized.
    EXPECT_FALSE(dom.updateFile());
    EXPECT_NE(dom.getLastErrorCode(), 0);
    EXPECT_EQ(readBytes(file_), before);
    // A leftover temporary file would show up here as a second entry.
    EXPECT_EQ(folderEntries(folder_.path()), std::vector<std::string>{"nested.xml"});
}

// Faults the serializer reports, whether it stops writing or carries on: the
// write fails and the file keeps its old content.
struct SerializerFaultCase {
    // Also becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*spoil)(xercesc::DOMElement* element);
    int32_t code;
};

// GoogleTest finds this by argument lookup and prints the row's name in its messages; otherwise it
// would dump the struct's bytes.
void PrintTo(const SerializerFaultCase& row, std::ostream* out)
{
    *out << row.name;
}

// XmlWriteTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in Test a second time.
class XmlSerializerFault : public XmlWriteTest, public ::testing::WithParamInterface<SerializerFaultCase> {};

TEST_P(XmlSerializerFault, FailsTheWriteAndKeepsTheOldFile)
{
    const std::string before = readBytes(file_);
    XmlDom dom(pathText(file_), WString());
    ASSERT_TRUE(dom.parseFile(false));
    ASSERT_TRUE(dom.writeValue("R/A/C", "new"));
    // The write above makes sure that the element exists. The spoiler then changes the node
    // directly, past writeValue.
    GetParam().spoil(dom.findElement("R/A/C", ""));
    EXPECT_FALSE(dom.updateFile());
    EXPECT_EQ(dom.getLastErrorCode(), GetParam().code);
    EXPECT_FALSE(dom.getLastErrorText().empty());
    EXPECT_EQ(readBytes(file_), before);
    EXPECT_EQ(folderEntries(folder_.path()), std::vector<std::string>{"nested.xml"});
}

INSTANTIATE_TEST_SUITE_P(Faults, XmlSerializerFault,
                         ::testing::Values(
                             // Stops the serializer with an exception.
                             SerializerFaultCase{"LoneSurrogateInText",
                                                 [](xercesc::DOMElement* e) { e->setTextContent(u"half \xD800 pair"); },
                                                 XmlDom::kDomException},
                             SerializerFaultCase{"ControlCharacterInComment",
                                                 [](xercesc::DOMElement* e) {
                                                     e->appendChild(e->getOwnerDocument()->createComment(u"bad\u0001"));
                                                 },
                                                 XmlDom::kDomException},
                             // Reported through the error handler while the serializer goes on.
                             SerializerFaultCase{"CdataSectionThatMustBeSplit",
                                                 [](xercesc::DOMElement* e) {
                                                     // The characters ]]> end a CDATA section, so this
                                                     // text cannot stand in a single one. Xerces splits
                                                     // it and only warns, yet updateFile must treat the
                                                     // warning as a failure.
                                                     e->appendChild(
                                                         e->getOwnerDocument()->createCDATASection(u"a]]>b"));
                                                 },
                                                 XmlDom::kWarning}),
                         [](const ::testing::TestParamInfo<SerializerFaultCase>& info) { return info.param.name; });

TEST_F(XmlWriteTest, AFileThatCannotBeReplacedIsReportedAndNothingIsLeftBehind)
{
    // The settings' place is taken by a folder, so the new file cannot be renamed over it.
    const fs::path blocked = folder_.path() / "blocked.xml";
    fs::create_directory(blocked);
    // The file inside shows that the folder was not emptied or removed to make room.
    writeText(blocked / "keep.txt", "kept");
    XmlDom dom(pathText(blocked), WString());
    ASSERT_TRUE(dom.writeValue("R/A", "1"));
    EXPECT_FALSE(dom.updateFile());
    EXPECT_EQ(dom.getLastErrorCode(), XmlDom::kWriteFailed);
    EXPECT_EQ(readBytes(blocked / "keep.txt"), "kept");
    EXPECT_EQ(folderEntries(folder_.path()), (std::vector<std::string>{"blocked.xml", "nested.xml"}));

    // The parent folder does not exist either, and updateFile must fail without creating it.
    XmlDom nowhere(pathText(folder_.path() / "missing" / "settings.xml"), WString());
    ASSERT_TRUE(nowhere.writeValue("R/A", "1"));
    EXPECT_FALSE(nowhere.updateFile());
    EXPECT_FALSE(fs::exists(folder_.path() / "missing"));
}

TEST_F(XmlWriteTest, ALinkedFileIsWrittenInItsPlaceAndAReadOnlyOneIsLeftAlone)
{
    const fs::path link = folder_.path() / "link.xml";
    fs::create_symlink(file_, link);
    XmlDom linked(pathText(link), WString());
    ASSERT_TRUE(linked.parseFile(false));
    ASSERT_TRUE(linked.writeValue("R/A/C", "through the link"));
    ASSERT_TRUE(linked.updateFile()) << linked.getLastErrorText().toUtf8();
    // Renaming a new file over the link would have turned it into a regular file and left the
    // target with its old content.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(readBytes(file_).find("through the link"), std::string::npos);

    // On POSIX systems these bits alone do not stop a rename over the file, since that needs write
    // permission on the folder. The refusal therefore has to be deliberate.
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read);
    const std::string before = readBytes(file_);
    XmlDom readOnly(pathText(file_), WString());
    ASSERT_TRUE(readOnly.parseFile(false));
    ASSERT_TRUE(readOnly.writeValue("R/A/C", "changed"));
    EXPECT_FALSE(readOnly.updateFile());
    // The disk refused it, not the XML: named so in the log and the error text.
    EXPECT_EQ(readOnly.getLastErrorCode(), XmlDom::kWriteFailed);
    // rfind with start position 0 can only match at the beginning, so this tests for a prefix.
    EXPECT_EQ(readOnly.getLastErrorText().toUtf8().rfind("Disk error: ", 0), 0u) << readOnly.getLastErrorText().toUtf8();
    EXPECT_NE(readOnly.getLastErrorText().toUtf8().find("read-only"), std::string::npos);
    EXPECT_EQ(readBytes(file_), before);
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(XmlWriteTest, TheWrittenFileIsPrettyPrintedAndKeepsItsPermissions)
{
    // Group may read and others may not, a mode that a newly created file would not usually get by
    // itself.
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    XmlDom dom(pathText(file_), WString());
    ASSERT_TRUE(dom.parseFile(false));
    ASSERT_TRUE(dom.writeValue("R/A/C/D", "5"));
    ASSERT_TRUE(dom.updateFile());
    const std::string written = readBytes(file_);
    // Each level is indented by two spaces: R by 0, A by 2, C by 4 and D by 6. D's text stays on
    // the line of its tags, because line breaks there would become part of the value.
    EXPECT_NE(written.find("\n    <C>\n      <D>5</D>\n    </C>\n"), std::string::npos) << written;
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

} // namespace
} // namespace corvane
