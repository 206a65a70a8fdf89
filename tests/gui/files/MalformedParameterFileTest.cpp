// Parameter files as other programs, careless edits and cut copies leave
// them are read as their lines read: lines and sections the reader does not
// know are passed by, a "[Parameter]" or "[Monitoring]" head counts only
// where a section may begin, the records' head wherever a line begins with
// it, a number field is read by its leading number (online the one checker takes
// a value or names it). The one failure, an address beyond 16 bits, ends the
// load where it stands; what came before stays taken.
#include "FilesFixture.h"
#include "core/Cp1252.h"
#include "files/ParameterFileParser.h"

#include <vector>

namespace qoma::guitest {
namespace {

using namespace gui;

// A valid file whose first parameter line sets 38.3 (GEAR_NUMERATOR) to 77;
// each case breaks it after that line.
QByteArray validFile(const QByteArray& parameterTail = {}, const QByteArray& sectionsTail = {})
{
    return "#FileFormat=QOMA 1\r\n#AppPrgName=TARVELIN Drive Commissioning\r\n#DevPrgNumb=0x00005301\r\n"
           "#DevPrgVers=0x00000104\r\n#DevDevName=                \r\n#DevMotType=0\r\n\r\n"
           "[Parameter]\r\n38,3,77,\"Numerator\"\r\n38,4,0x10,\"\"\r\n" +
           parameterTail +
           "\r\n[Monitoring]\r\n50,4\r\n\r\n[SynchronousErrors]\r\n001 text\r\n\r\n" + sectionsTail +
           "[MotionSequenceData]\r\n\r\n";
}

struct UnusualCase {
    const char* name;
    QByteArray bytes;
    bool loaded;
    double numerator;         // 38.3's user value afterwards (5 before)
    const char* firstRow;     // the first monitor row's name afterwards ("kept" before)
    const char* message;      // none, or the start of the one message, %1 the path
};

class MalformedParameterFileTest : public FilesFixture {
protected:
    void SetUp() override
    {
        connectServo();
        driveIdentity("", 0);
        test.state.gParameterFileName = QStringLiteral("current.qrx");
        monitor.setMonitorRow(0, QStringLiteral("kept"), QStringLiteral(" 12808"));
    }
};

TEST_F(MalformedParameterFileTest, TheValidBaseFileLoads)
{
    const QString path = filePath("valid.qrx");
    ASSERT_TRUE(writeBytes(path, validFile("38,3,78,\"again\"\r\n", "[SCOPE_COMMENT]\r\nany text\r\n\r\n")));
    ASSERT_TRUE(loadSave.loadParameterFile(path));
    EXPECT_EQ(param("GEAR_NUMERATOR").wertUser, 78);
    EXPECT_EQ(param("GEAR_DENOMINATOR").wertUser, 16);
    EXPECT_TRUE(test.messages.shown.empty());
}

TEST_F(MalformedParameterFileTest, EachReadsAsItsLinesRead)
{
    QByteArray cutShort = validFile();
    cutShort.truncate(cutShort.indexOf("38,4,0x10"));
    QByteArray cutInsideALine = validFile();
    cutInsideALine.truncate(cutInsideALine.indexOf("38,4,0x10") + 7);
    QByteArray nul = validFile();
    nul.replace("Numerator", QByteArray("Nume\0ator", 9));
    const char* timebase = "Timebase";
    const char* refused = "%1\r\n1 values not taken; their parameters keep their values:\r\n";
    const std::vector<UnusualCase> cases = {
        {"a line without its value", validFile("38,3\r\n"), true, 77, timebase, nullptr},
        {"a value with more after its number", validFile("38,3,78abc,\"x\"\r\n"), true, 77, timebase, refused},
        {"a value with a decimal comma", validFile("38,3,\"1,5\",\"x\"\r\n"), true, 77, timebase, refused},
        {"an index with more after its number", validFile("38x,3,79\r\n"), true, 79, timebase, nullptr},
        {"a line outside any section", validFile({}, "stray\r\n"), true, 77, timebase, nullptr},
        {"a section of another name", validFile({}, "[Bogus]\r\n38,3,80\r\n\r\n"), true, 77, timebase, nullptr},
        {"a section head inside another section", validFile({}, "[SCOPE_COMMENT]\r\n[Parameter]\r\n38,3,80\r\n\r\n"),
         true, 77, timebase, nullptr},
        {"a second parameter section", validFile({}, "[Parameter]\r\n38,3,81\r\n\r\n"), true, 81, timebase, nullptr},
        {"a second monitoring section",
         QByteArray(validFile({}, "[Monitoring]\r\n38,3\r\n\r\n")).replace("[Monitoring]\r\n50,4", "[Monitoring]\r\n0,0"), true,
         77, "", nullptr},
        {"a monitoring line that is the file's last",
         "#FileFormat=QOMA 1\r\n\r\n[Parameter]\r\n38,3,84\r\n\r\n[Monitoring]\r\n50,4\r\n", true, 84, "", nullptr},
        {"a blank before the parameter head", QByteArray(validFile()).replace("[Parameter]", " [Parameter]"), true, 5,
         timebase, nullptr},
        {"text after the parameter head", QByteArray(validFile()).replace("[Parameter]", "[Parameter] x"), true, 5,
         timebase, nullptr},
        {"text after the monitoring head", QByteArray(validFile()).replace("[Monitoring]", "[Monitoring]rows"), true, 77,
         timebase, nullptr},
        {"a monitoring line without a comma", QByteArray(validFile()).replace("[Monitoring]\r\n50,4", "[Monitoring]\r\n50;4"),
         true, 77, "", nullptr},
        {"no format line", validFile().mid(QByteArray("#FileFormat=QOMA 1\r\n").size()), true, 77, timebase, nullptr},
        {"no parameter section", "#FileFormat=QOMA 1\r\n\r\n[Monitoring]\r\n50,4\r\n\r\n", true, 5, timebase, nullptr},
        {"cut short", cutShort, true, 77, "", nullptr},
        {"cut inside a line", cutInsideALine, true, 77, "", refused},
        {"cut after a section name", validFile().chopped(4), true, 77, timebase, nullptr},
        {"a 1 MB line", validFile("38,3,82,\"" + QByteArray(1024 * 1024, 'a') + "\"\r\n"), true, 82, timebase, nullptr},
        {"a NUL byte", nul, true, 77, timebase, nullptr},
        // A line feed alone ends no line: the file is one header line.
        {"line feeds alone", QByteArray(validFile()).replace("\r\n", "\n"), true, 5, "", nullptr},
        // Read in the code page, the mark is text before the first header line.
        {"a byte-order mark", "\xEF\xBB\xBF" + validFile(), true, 77, timebase, nullptr},
        {"an empty file", QByteArray(), true, 5, "", nullptr},
        {"an index beyond 16 bits", validFile("70000,1,5,\"x\"\r\n38,3,83\r\n"), false, 77, "kept",
         "Error when reading file%1\r\nline 11: Overflow"},
        {"a subindex beyond 16 bits", validFile("38,-32769,5\r\n"), false, 77, "kept",
         "Error when reading file%1\r\nline 11: Overflow"},
        {"a monitoring subindex beyond 16 bits",
         QByteArray(validFile()).replace("[Monitoring]\r\n50,4", "[Monitoring]\r\n50,4\r\n38,99999"), false, 77, timebase,
         "Error when reading file%1\r\nline 14: Overflow"},
    };
    for (const UnusualCase& c : cases) {
        SCOPED_TRACE(c.name);
        param("GEAR_NUMERATOR").wertUser = 5;
        monitor.setMonitorRow(0, QStringLiteral("kept"), QStringLiteral(" 12808"));
        test.state.gParameterFileName = QStringLiteral("current.qrx");
        test.messages.shown.clear();
        const QString path = filePath("unusual.qrx");
        ASSERT_TRUE(writeBytes(path, c.bytes));

        EXPECT_EQ(loadSave.loadParameterFile(path), c.loaded);
        EXPECT_EQ(param("GEAR_NUMERATOR").wertUser, c.numerator);
        EXPECT_EQ(monitor.rows[0].name, QString::fromLatin1(c.firstRow));
        EXPECT_EQ(test.state.gParameterFileName, c.loaded ? path : QStringLiteral("current.qrx"));
        if (!c.message) {
            EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown[0].text.toStdString();
            continue;
        }
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_TRUE(test.messages.shown[0].text.startsWith(QString::fromLatin1(c.message).arg(path)))
            << test.messages.shown[0].text.toStdString();
    }
}

// Offline the file's values are read by the number reading, as the reader
// takes every number of the file: the leading number, or "0x" and
// hexadecimal digits.
TEST_F(MalformedParameterFileTest, OfflineAValueIsItsLeadingNumber)
{
    const QString path = filePath("offline.qrx");
    ASSERT_TRUE(writeBytes(path, validFile("38,3,78abc,\"x\"\r\n38,4,0x1F\r\n")));
    test.state.gConnectionKind = 0;
    link.releaseComponent();
    ASSERT_TRUE(loadSave.loadParameterFile(path));
    EXPECT_EQ(param("GEAR_NUMERATOR").wertGeraet, 78);
    EXPECT_EQ(param("GEAR_NUMERATOR").wertUser, 78);
    EXPECT_EQ(param("GEAR_DENOMINATOR").wertGeraet, 31);
    EXPECT_TRUE(test.messages.shown.empty());
}

TEST_F(MalformedParameterFileTest, AMissingFileIsReportedWithTheSystemsReason)
{
    const QString path = filePath("missing.qrx");
    EXPECT_FALSE(loadSave.loadParameterFile(path));
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text,
              QStringLiteral("Error when reading file") + path + QStringLiteral("\r\nNo such file or directory"));
}

// A carriage return, with or without a line feed after it, ends a line.
TEST_F(MalformedParameterFileTest, CarriageReturnsEndTheLines)
{
    const QByteArray crLf = validFile({}, "[SCOPE_COMMENT]\r\nFu\xDF\x96Test\r\n\r\n");
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"CR LF", crLf},
        {"CR", QByteArray(crLf).replace("\r\n", "\r")},
        {"mixed", QByteArray(crLf).replace("[Parameter]\r\n", "[Parameter]\r").replace("[Monitoring]\r\n", "[Monitoring]\r")},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        param("GEAR_NUMERATOR").wertUser = 5;
        param("GEAR_DENOMINATOR").wertUser = 5;
        monitor.clearMonitorRows();
        test.messages.shown.clear();
        const QString path = filePath("endings.qrx");
        ASSERT_TRUE(writeBytes(path, bytes));
        EXPECT_TRUE(loadSave.loadParameterFile(path));
        EXPECT_TRUE(test.messages.shown.empty()) << (test.messages.shown.empty() ? "" : test.messages.shown[0].text.toStdString());
        EXPECT_EQ(param("GEAR_NUMERATOR").wertUser, 77);
        EXPECT_EQ(param("GEAR_DENOMINATOR").wertUser, 16);
        EXPECT_EQ(monitor.rows[0].name, param("FSCOPE_TIMEBASE").ShortName);
    }
    const QStringList lines = files::splitTextLines("a\r\nb\rc\n\r\r\nd");
    EXPECT_EQ(lines, QStringList({"a", "b", "c\n", "", "d"}));
    EXPECT_EQ(files::splitTextLines("a\r\n"), QStringList{"a"});
    EXPECT_TRUE(files::splitTextLines("").isEmpty());
}

// Blanks around a number field are passed by: the number reading of an
// address, the one checker's reading of a value online.
TEST_F(MalformedParameterFileTest, BlanksAroundANumberArePassedBy)
{
    const QString path = filePath("blanks.qrx");
    ASSERT_TRUE(writeBytes(path, QByteArray(validFile(" 38 ,\t3, 78\t,\"x\"\r\n")).replace("\r\n50,4\r\n", "\r\n 50, 4 \r\n")));
    ASSERT_TRUE(loadSave.loadParameterFile(path));
    EXPECT_EQ(param("GEAR_NUMERATOR").wertUser, 78);
    EXPECT_EQ(monitor.rows[0].name, param("FSCOPE_TIMEBASE").ShortName);
    EXPECT_TRUE(test.messages.shown.empty());
}

// A long file lets window events run while it is split into lines and again
// while its lines are read, at least once every kLinesBetweenCalls lines of
// each.
TEST(ParameterFileParse, LetsEventsRunWhileALongFileIsSplitAndRead)
{
    QByteArray bytes = validFile();
    const qsizetype extra = 10 * files::kLinesBetweenCalls;
    QByteArray comment = "[SCOPE_COMMENT]\r\n";
    for (qsizetype n = 0; n < extra; ++n) comment += "line\r\n";
    bytes.replace("[Monitoring]", comment + "\r\n[Monitoring]");
    int calls = 0;
    const files::ParameterFileContent content = files::parseParameterFile(bytes, [&calls] { ++calls; });
    const qsizetype lines = content.lines.size();
    ASSERT_GT(lines, extra);
    EXPECT_GE(calls, 2 * (lines / files::kLinesBetweenCalls));
    EXPECT_EQ(content.parameters.size(), 2);
}

// The records' heads: every line that begins with the head, wherever it
// stands, except among the field lines of the head before it (up to the next
// empty line), where it is one of them.
TEST(ParameterFileParse, RecordHeadsStandWhereverALineBeginsWithOne)
{
    struct Case {
        const char* name;
        std::vector<const char*> lines; // after the format line
        QList<qsizetype> heads;         // indexes into those lines
    };
    const Case cases[] = {
        {"AsWritten", {"[SynchronousErrors]", "001 text", "", "[MotionSequenceData]", "1 48 17 1", ""}, {3}},
        {"RightAfterASectionsLastLine", {"[SynchronousErrors]", "001 text", "[MotionSequenceData]", "1 48 17 1"}, {2}},
        {"RightAfterAnEmptySectionsHead", {"[SynchronousErrors]", "[MotionSequenceData] rest", "1 48 17 1"}, {1}},
        {"ACommentThatBeginsLikeIt",
         {"[SCOPE_COMMENT]", "[MotionSequenceData] note", "", "[MotionSequenceData]", "1 48 17 1"},
         {1, 3}},
        {"AmongTheFieldLinesOfOne",
         {"[MotionSequenceData]", "1 48 17 1", "[MotionSequenceData]", "2 48 17 1", "", "[MotionSequenceData]"},
         {0, 5}},
        {"NotAtTheLinesStartOrInAnotherCase", {"", " [MotionSequenceData]", "[motionsequencedata]"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = "#FileFormat=QOMA 1\r\n";
        for (const char* line : c.lines) bytes += QByteArray(line) + "\r\n";
        const files::ParameterFileContent content = files::parseParameterFile(bytes);
        QList<qsizetype> heads = content.motionSequenceHeads;
        for (qsizetype& head : heads) --head; // the format line
        EXPECT_EQ(heads, c.heads);
    }
}

// A value field reads as the number it shows, whichever road reads it (whole
// numbers of up to 15 digits take a short one).
TEST(ValueField, ReadsTheNumberItShows)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"5", 5.0},
        {"-5", -5.0},
        {" 12\t", 12.0},
        {"000123", 123.0},
        {"123456789012345", 123456789012345.0},
        {"-123456789012345", -123456789012345.0},
        {"1234567890123456", 1234567890123456.0},
        {"4294967295", 4294967295.0},
        {"1.5", 1.5},
        {"-0.25", -0.25},
        {"1e3", 1000.0},
        {"0x10", 16.0},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"+5", std::nullopt},
        {"5-", std::nullopt},
        {"1 2", std::nullopt},
        {"\xd9\xa3", std::nullopt}, // an Arabic-Indic digit is no digit of a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(files::readValueField(QString::fromUtf8(c.text)), c.value);
    }
    const std::pair<const char*, std::optional<qint16>> fields[] = {
        {"12", 12},   {"-32768", -32768}, {"32767", 32767},  {"32768", std::nullopt}, {"0000000000000000007", 7},
        {"-1", -1},   {" 3 ", 3},         {"1.0", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [text, value] : fields) {
        SCOPED_TRACE(text);
        EXPECT_EQ(files::readInt16Field(QString::fromUtf8(text)), value);
    }
}

} // namespace
} // namespace qoma::guitest
