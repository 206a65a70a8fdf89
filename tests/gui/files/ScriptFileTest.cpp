// Script files against the simulated drive: numeric and by-name writes in
// file order, every line run to its end; a value the checker refuses, a
// write the drive refuses and an unknown name reported in the error list and
// not counted, lines that are no commands ignored, an index beyond 16 bits
// ending the run, and no run offline.
#include "FilesFixture.h"

#include "files/ScriptFile.h"

namespace qoma::guitest {
namespace {

using namespace gui;

class ScriptFileTest : public FilesFixture {
protected:
    ScriptFileTest() : scripts(test.state, link, list) {}

    QString script(const QByteArray& bytes)
    {
        const QString path = filePath("run.qre");
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }

    ScriptFile scripts;
};

TEST_F(ScriptFileTest, WritesNumericAndByNameAndCountsOnlyAcceptedWrites)
{
    connectServo();
    const QString path = script("; gear and time base\r\n"
                                "write 38 3 4\r\n"
                                "write 38   4  3 trailing text\r\n"
                                "write FSCOPE.TIMEBASE 0x2\r\n"
                                "write 1 1 5\r\n"              // read-only: the drive refuses it
                                "Write 38 3 99\r\n"            // not a command
                                "  write 38 3 98\r\n"          // not a command
                                "write NO.SUCH_NAME 3\r\n"
                                "write GEAR_DENOMINATOR 6\r");
    test.state.gParameterListValid = false;
    window.errors.clear();

    EXPECT_EQ(scripts.loadScriptFile(path), 4);
    EXPECT_EQ(drive.value(38, 3), 4u);
    EXPECT_EQ(drive.value(38, 4), 6u);
    EXPECT_EQ(drive.value(50, 4), 2u);
    EXPECT_TRUE(test.state.gParameterListValid);
    EXPECT_EQ(param("GEAR_NUMERATOR").wertUser, 1); // the list's values stay

    // The count alone: what was not sent stands in the error list.
    ASSERT_EQ(test.messages.shown.size(), 1u);
    const ShownMessage& shown = test.messages.shown[0];
    EXPECT_TRUE(shown.title.isEmpty());
    EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    EXPECT_EQ(shown.text, path + QStringLiteral(": 4 Parameters sent to drive"));
    // The unknown name lands in the error list under the address 0:0, the
    // refused write under its object's.
    EXPECT_EQ(window.errors.filter(QStringLiteral("(0:0)  Unknown parameter NO_SUCH_NAME")).size(), 1)
        << window.errors.join(u'\n').toStdString();
    EXPECT_EQ(window.errors.filter(QStringLiteral("(1:1)  ")).size(), 1) << window.errors.join(u'\n').toStdString();
}

// Every line runs: a line that carries no value its object's type holds is
// reported in the error list under its object, with the checker's reason,
// and is not sent; the lines before and after it are. The value is checked
// by the one checker for the object's type (the recorder's table for 50.9, a
// UINT16, and 50.10, an INT16; the description's UINT32 for 50.4).
TEST_F(ScriptFileTest, ARefusedValueIsReportedAndNotSentAndTheNextLineRuns)
{
    connectServo();
    struct Case {
        QByteArray line;
        qint16 index;
        qint16 subindex;
        const char* refusal; // the start of the reason after the address
    };
    const Case cases[] = {
        {"write 50 4", 50, 4, "The field is empty"},
        {"write FSCOPE_TIMEBASE", 50, 4, "The field is empty"},
        {"write 50 4 4,5", 50, 4, "4,5 is neither a whole number nor 0x"},
        {"write 50 4 1.5", 50, 4, "1.5 is neither a whole number nor 0x"},
        {"write 50 4 1e-3", 50, 4, "1e-3 is neither a whole number nor 0x"},
        {"write 50 4 12abc", 50, 4, "12abc is neither a whole number nor 0x"},
        {"write 50 4 4294967296", 50, 4, "4294967296 lies outside the range 0 to 4294967295"},
        {"write FSCOPE.TIMEBASE -1", 50, 4, "-1 lies outside the range 0 to 4294967295"},
        {"write 50 9 -1", 50, 9, "-1 lies outside the range 0 to 65535"},
        {"write 50 10 40000", 50, 10, "40000 lies outside the range -32768 to 32767"},
        {"write 50 10 0xFFFF", 50, 10, "0xFFFF lies outside"},
        {"write 50 9 0x10000", 50, 9, "0x10000 lies outside"},
        // A line feed alone ends no line: the value runs on into the next command.
        {"write 50 4 7\nwrite 38 4 6", 50, 4, "7\nwrite is neither"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.constData());
        test.messages.shown.clear();
        window.errors.clear();
        ASSERT_TRUE(drive.write(38, 3, 1).ok());
        ASSERT_TRUE(drive.write(38, 4, 1).ok());
        drive.clearAccessLog();
        const QString path = script("write 38 3 4\r\n" + c.line + "\r\nwrite GEAR_DENOMINATOR 6\r\n");
        EXPECT_EQ(scripts.loadScriptFile(path), 2);
        EXPECT_EQ(drive.value(38, 3), 4u);
        EXPECT_EQ(drive.value(38, 4), 6u);
        for (const auto& access : drive.accessLog())
            EXPECT_FALSE(access.kind == sim::AccessKind::Write && access.index == c.index && access.subindex == c.subindex);
        const QString reported = QStringLiteral("(%1:%2)  %3").arg(c.index).arg(c.subindex).arg(QString::fromLatin1(c.refusal));
        ASSERT_EQ(window.errors.size(), 1) << window.errors.join(u'\n').toStdString();
        EXPECT_TRUE(window.errors[0].contains(reported)) << window.errors[0].toStdString();
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_EQ(test.messages.shown[0].text, path + QStringLiteral(": 2 Parameters sent to drive"));
    }
}

// An index or subindex beyond 16 bits ends the run at its line, without the
// count: what was sent before stays sent.
TEST_F(ScriptFileTest, AnAddressBeyond16BitsEndsTheRun)
{
    connectServo();
    test.state.gParameterListValid = false;
    for (const QByteArray& line : {QByteArray("write 70000 3 4"), QByteArray("write 38 -32769 4")}) {
        SCOPED_TRACE(line.constData());
        test.messages.shown.clear();
        ASSERT_TRUE(drive.write(38, 3, 1).ok());
        ASSERT_TRUE(drive.write(38, 4, 1).ok());
        const QString path = script("write 38 3 4\r\n" + line + "\r\nwrite 38 4 6\r\n");
        EXPECT_EQ(scripts.loadScriptFile(path), 1);
        EXPECT_EQ(drive.value(38, 3), 4u);
        EXPECT_EQ(drive.value(38, 4), 1u);
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_EQ(test.messages.shown[0].text,
                  QStringLiteral("Error when reading file") + path + QStringLiteral("\r\nline 2: Overflow"));
        EXPECT_EQ(test.messages.shown[0].buttons, MessageButtons::AbortRetryIgnore);
        EXPECT_FALSE(test.state.gParameterListValid);
    }
}

// Index and subindex are read as the number reading reads them: "0x10" is 0,
// "3abc" is 3, "38.6" rounds to 39.
TEST_F(ScriptFileTest, AddressFieldsAreReadByTheirLeadingNumber)
{
    const files::ParsedScript parsed = files::parseScriptFile(
        "write 0x10 3 4\r\nwrite 38 3abc 5\r\nwrite 38.6 2.5 6\r\nwrite 1e1 0 7\r\n");
    ASSERT_FALSE(parsed.fault.has_value());
    ASSERT_EQ(parsed.commands.size(), 4);
    const std::pair<qint16, qint16> expected[] = {{0, 3}, {38, 3}, {39, 2}, {10, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(parsed.commands[i].index, expected[i].first) << i;
        EXPECT_EQ(parsed.commands[i].subindex, expected[i].second) << i;
        EXPECT_TRUE(parsed.commands[i].name.isEmpty());
    }
    EXPECT_EQ(parsed.commands[1].value, QStringLiteral("5"));
}

// What the checker takes is what is sent: a number with blanks of the code
// page around it, 0x and the object's bits, a signed 16-bit value written
// sign-extended, the limits of the type.
TEST_F(ScriptFileTest, TheCheckedNumberIsTheOneSent)
{
    connectServo();
    const struct {
        const char* line;
        std::uint16_t index;
        std::uint16_t subindex;
        std::uint32_t held;
    } rows[] = {
        {"write 38 3 \xA0" "5", 38, 3, 5},
        {"write 38 3 \x0B" "6", 38, 3, 6},
        {"write 38 3 -7", 38, 3, static_cast<std::uint32_t>(-7)},
        {"write 38 3 0xFFFFFFF8", 38, 3, static_cast<std::uint32_t>(-8)},
        {"write 50 10 0xFFFFFF9C", 50, 10, 0xFFFFFF9Cu},
        {"write 50 10 -1", 50, 10, 0xFFFFFFFFu},
        {"write 50 9 65535", 50, 9, 65535},
        {"write FSCOPE_TIMEBASE 0X1F", 50, 4, 31},
        {"write 50 4 4294967295", 50, 4, 0xFFFFFFFFu},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        test.messages.shown.clear();
        ASSERT_TRUE(drive.write(row.index, row.subindex, 0x1234u).ok());
        EXPECT_EQ(scripts.loadScriptFile(script(QByteArray(row.line) + "\r\n")), 1);
        // A 16-bit object keeps its low word.
        const std::uint32_t mask = row.index == 50 && (row.subindex == 9 || row.subindex == 10) ? 0xFFFFu : 0xFFFFFFFFu;
        EXPECT_EQ(drive.value(row.index, row.subindex).value_or(0) & mask, row.held & mask);
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_TRUE(test.messages.shown[0].text.endsWith(QStringLiteral(": 1 Parameters sent to drive")))
            << test.messages.shown[0].text.toStdString();
    }
}

TEST_F(ScriptFileTest, AScriptWithoutCommandsReportsNone)
{
    connectServo();
    const QString path = script("; nothing to do\r\n\r\nWRITE 38 3 4\r\n");
    EXPECT_EQ(scripts.loadScriptFile(path), 0);
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, path + QStringLiteral(": 0 Parameters sent to drive"));
}

TEST_F(ScriptFileTest, OfflineTheScriptIsNotRun)
{
    const QString path = filePath("never-opened.qre");
    EXPECT_EQ(scripts.loadScriptFile(path), 0);
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("Cannot load Qre file when offline"));
    EXPECT_TRUE(test.messages.shown[0].title.isEmpty());
}

TEST_F(ScriptFileTest, TheSampleScriptRunsAgainstTheServoSample)
{
    connectServo();
    EXPECT_EQ(scripts.loadScriptFile(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/samples/servo_gear.qre")), 3);
    EXPECT_EQ(drive.value(38, 3), 4u);
    EXPECT_EQ(drive.value(50, 4), 2u);
}

} // namespace
} // namespace qoma::guitest
