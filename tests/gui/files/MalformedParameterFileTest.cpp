// Malformed parameter files are refused whole: the message names the file
// and the line, and nothing of the file is taken, although valid lines come
// before the bad one.
#include "FilesFixture.h"
#include "core/Cp1252.h"
#include "files/ParameterFileParser.h"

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

struct MalformedCase {
    const char* name;
    QByteArray bytes;
    const char* expected; // the end of the message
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

TEST_F(MalformedParameterFileTest, NumberedSectionsOfAnyNumberLoad)
{
    const QString path = filePath("numbered.qrx");
    ASSERT_TRUE(writeBytes(path, validFile({}, "[FAULT_1]\r\n\r\n[FAULT_0070]\r\n\r\n[TUNE_CONFIGURATION_3]\r\n\r\n"
                                               "[TUNE_CONFIGURATION_123456789012]\r\n\r\n")));
    EXPECT_TRUE(loadSave.loadParameterFile(path));
    EXPECT_TRUE(test.messages.shown.empty());
}

TEST_F(MalformedParameterFileTest, EachIsRefusedWholeWithItsLine)
{
    QByteArray cutShort = validFile();
    cutShort.truncate(cutShort.indexOf("38,4,0x10"));
    QByteArray cutInsideALine = validFile();
    cutInsideALine.truncate(cutInsideALine.indexOf("38,4,0x10") + 7);
    QByteArray nul = validFile();
    nul.replace("Numerator", QByteArray("Nume\0ator", 9));
    const std::vector<MalformedCase> cases = {
        {"short line", validFile("5,13\r\n"), "line 11: a parameter line needs index, subindex and value"},
        {"empty value", validFile("5,13,,\"x\"\r\n"), "line 11: a parameter line needs index, subindex and value"},
        {"bad value", validFile("5,13,12abc,\"x\"\r\n"), "line 11: the value \"12abc\" is not a number"},
        {"number cut short", validFile("5,13,1.5e,\"x\"\r\n"), "line 11: the value \"1.5e\" is not a number"},
        {"decimal comma", validFile("5,13,\"1,5\",\"x\"\r\n"), "line 11: the value \"1,5\" is not a number"},
        {"bad index", validFile("x5,13,1,\"x\"\r\n"), "line 11: the index \"x5\" is not a whole number"},
        {"index beyond 16 bits", validFile("70000,1,5,\"x\"\r\n"), "line 11: the index 70000 is outside 16 bits"},
        {"subindex beyond 16 bits", validFile("5,-32769,5,\"x\"\r\n"), "line 11: the subindex -32769 is outside 16 bits"},
        {"section twice", validFile({}, "[Monitoring]\r\n\r\n"), "line 18: the section [Monitoring] appears twice"},
        {"bad monitoring line", QByteArray(validFile()).replace("[Monitoring]\r\n50,4", "[Monitoring]\r\n50;4"),
         "line 13: a monitoring line needs index and subindex"},
        {"unknown section", validFile({}, "[Bogus]\r\n1,2\r\n\r\n"), "line 18: an unknown section [Bogus]"},
        {"numbered section without its number", validFile({}, "[FAULT_]\r\n\r\n"), "line 18: an unknown section [FAULT_]"},
        {"numbered section with more than digits", validFile({}, "[FAULT_1x]\r\n\r\n"),
         "line 18: an unknown section [FAULT_1x]"},
        {"numbered section with a sign", validFile({}, "[TUNE_CONFIGURATION_-1]\r\n\r\n"),
         "line 18: an unknown section [TUNE_CONFIGURATION_-1]"},
        {"numbered section of other digits", validFile({}, "[FAULT_\xB2]\r\n\r\n"),
         "line 18: an unknown section [FAULT_\xB2]"},
        {"stray line", validFile({}, "stray\r\n"), "line 18: a line outside any section: \"stray\""},
        {"parameter name with blank", QByteArray(validFile()).replace("[Parameter]", " [Parameter]"),
         "line 8: a line outside any section: \" [Parameter]\""},
        {"missing header", validFile().mid(QByteArray("#FileFormat=QOMA 1\r\n").size()),
         "line 1: the file does not begin with \"#FileFormat=QOMA 1\""},
        {"no parameter section", "#FileFormat=QOMA 1\r\n\r\n[Monitoring]\r\n\r\n", "the file has no [Parameter] section"},
        {"cut short", cutShort, "line 9: the file ends inside the section [Parameter]: it was cut short"},
        {"cut inside a line", cutInsideALine, "line 10: the value \"0x\" is not a number"},
        {"cut after a section name", validFile().chopped(4),
         "line 18: the file ends inside the section [MotionSequenceData]: it was cut short"},
        {"1 MB line", validFile("5,13,1,\"" + QByteArray(1024 * 1024, 'a') + "\"\r\n"),
         "line 11: the line is longer than 4096 characters"},
        {"NUL byte", nul, "line 9: the line holds a NUL character"},
        {"byte-order mark that does not fit", "\xEF\xBB\xBF" + QByteArray(validFile()).replace("Numerator", "Z\xE4hler"),
         "the file's byte-order mark says UTF-8, but its text is not"},
        {"empty file", QByteArray(), "line 1: the file does not begin with \"#FileFormat=QOMA 1\""},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        param("GEAR_NUMERATOR").wertUser = 5;
        test.messages.shown.clear();
        const QString path = filePath("bad.qrx");
        ASSERT_TRUE(writeBytes(path, c.bytes));

        EXPECT_FALSE(loadSave.loadParameterFile(path));
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_EQ(test.messages.shown[0].text,
                  QStringLiteral("Error when reading file") + path + QStringLiteral("\r\n") + QString::fromLatin1(c.expected));
        EXPECT_EQ(test.messages.shown[0].title, QStringLiteral("ERROR"));
        EXPECT_EQ(param("GEAR_NUMERATOR").wertUser, 5);
        EXPECT_EQ(monitor.rows[0].name, QStringLiteral("kept"));
        EXPECT_EQ(test.state.gParameterFileName, QStringLiteral("current.qrx"));
    }
}

TEST_F(MalformedParameterFileTest, AMissingFileIsReportedWithTheSystemsReason)
{
    const QString path = filePath("missing.qrx");
    EXPECT_FALSE(loadSave.loadParameterFile(path));
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text,
              QStringLiteral("Error when reading file") + path + QStringLiteral("\r\nNo such file or directory"));
}

// Line ends of any system and a byte-order mark read alike; without a mark
// the file is Windows-1252, also where its bytes happen to be valid UTF-8.
TEST_F(MalformedParameterFileTest, LineEndsAndEncodingsReadAlike)
{
    const QByteArray crLf = validFile({}, "[SCOPE_COMMENT]\r\nFu\xDF\x96Test\r\n\r\n");
    const QString text = QString::fromLatin1(QByteArray(crLf).replace("Numerator", "Z\xE4hler")).replace(
        QStringLiteral("Fu\u00DF\u0096Test"), QStringLiteral("Fu\u00DF\u2013Test"));
    QByteArray utf16;
    for (const QChar c : text) utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"CR LF", crLf},
        {"LF", QByteArray(crLf).replace("\r\n", "\n")},
        {"CR", QByteArray(crLf).replace("\r\n", "\r")},
        {"mixed", QByteArray(crLf).replace("[Parameter]\r\n", "[Parameter]\n").replace("[Monitoring]\r\n", "[Monitoring]\r")},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16 with its mark", "\xFF\xFE" + utf16},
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
}

// Blanks around a number are dropped only where the code page can write
// them: a field taken reads the same once the file's lines are written
// again (as the program writes files); one between other blanks is no
// number. The places: the value of 38.3 and the subindex of the monitoring
// row, in a file whose byte-order mark says UTF-16.
TEST_F(MalformedParameterFileTest, OnlyBlanksTheCodePageWritesStandAroundANumber)
{
    struct Blank {
        const char* name;
        char16_t blank;
        bool taken;
    };
    const Blank blanks[] = {
        {"space", u' ', true},
        {"tab", u'\t', true},
        {"no-break space", u'\u00A0', true},
        {"ideographic space", u'\u3000', false},
        {"em space", u'\u2003', false},
        {"next line", u'\u0085', false},
    };
    struct Place {
        const char* name;
        const char* plain;
        const char* expected; // the refusal's end, %1 for the field with its blank
    };
    const Place places[] = {
        {"value", "38,3,77", "line 9: the value \"%1\" is not a number"},
        {"monitoring subindex", "50,4", "line 13: the subindex \"%1\" is not a whole number"},
    };
    const QString plainText = QString::fromLatin1(validFile());
    for (const Place& place : places)
        for (const Blank& b : blanks) {
            SCOPED_TRACE(std::string(place.name) + ", " + b.name);
            const QString plain = QString::fromLatin1(place.plain);
            const qsizetype lastComma = plain.lastIndexOf(u',');
            const QString field = QChar(b.blank) + plain.mid(lastComma + 1) + QChar(b.blank);
            const QString text = QString(plainText).replace(plain, plain.left(lastComma + 1) + field);
            QByteArray utf16("\xFF\xFE");
            for (const QChar c : text) utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);

            const files::ParsedParameterFile parsed = files::parseParameterFile(utf16);
            param("GEAR_NUMERATOR").wertUser = 5;
            monitor.clearMonitorRows();
            test.messages.shown.clear();
            const QString path = filePath("blanks.qrx");
            ASSERT_TRUE(writeBytes(path, utf16));
            EXPECT_EQ(loadSave.loadParameterFile(path), b.taken);
            if (!b.taken) {
                EXPECT_TRUE(parsed.fault.has_value());
                ASSERT_EQ(test.messages.shown.size(), 1u);
                EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("Error when reading file") + path +
                                                           QStringLiteral("\r\n") +
                                                           QString::fromLatin1(place.expected).arg(field));
                EXPECT_EQ(param("GEAR_NUMERATOR").wertUser, 5);
                continue;
            }
            EXPECT_TRUE(test.messages.shown.empty());
            EXPECT_EQ(param("GEAR_NUMERATOR").wertUser, 77);
            EXPECT_EQ(monitor.rows[0].name, param("FSCOPE_TIMEBASE").ShortName);
            ASSERT_FALSE(parsed.fault.has_value());
            QByteArray written;
            for (const QString& line : parsed.content.lines) written += cp1252::encode(line) + "\r\n";
            const files::ParsedParameterFile again = files::parseParameterFile(written);
            ASSERT_FALSE(again.fault.has_value()) << again.fault->describe().toStdString();
            ASSERT_EQ(again.content.parameters.size(), parsed.content.parameters.size());
            EXPECT_EQ(again.content.parameters[0].value, 77);
            ASSERT_EQ(again.content.monitoring.size(), 1);
            EXPECT_EQ(again.content.monitoring[0].subindex, 4);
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
