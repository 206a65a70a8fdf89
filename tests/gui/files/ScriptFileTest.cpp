// Script files against the simulated drive: numeric and by-name writes in
// file order, a write the drive refuses and an unknown name reported and not
// counted, lines that are no commands ignored, a malformed command refusing
// the file before anything is sent, and no run offline.
#include "FilesFixture.h"

#include "files/ScriptFile.h"

namespace qoma::guitest {
namespace {

using namespace gui;

class ScriptFileTest : public FilesFixture {
protected:
    ScriptFileTest()
        : scripts(test.state, link, list, [this](qint16 index, qint16 subindex) {
              const auto& failure = link.lastFailure();
              return failure && failure->index == index && failure->subindex == subindex ? failure->text : QString();
          })
    {
    }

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

    ASSERT_EQ(test.messages.shown.size(), 1u);
    const ShownMessage& shown = test.messages.shown[0];
    EXPECT_TRUE(shown.title.isEmpty());
    EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    const QStringList lines = shown.text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4) << shown.text.toStdString();
    EXPECT_EQ(lines[0], path + QStringLiteral(": 4 Parameters sent to drive"));
    EXPECT_EQ(lines[1], QStringLiteral("2 not sent:"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("line 5: 1.1 := 5 not written: "))) << lines[2].toStdString();
    EXPECT_GT(lines[2].size(), QStringLiteral("line 5: 1.1 := 5 not written: ").size());
    EXPECT_EQ(lines[3], QStringLiteral("line 8: Unknown parameter NO_SUCH_NAME"));
    // The unknown name also lands in the error list under the address 0:0.
    ASSERT_FALSE(window.errors.isEmpty());
    EXPECT_TRUE(window.errors.filter(QStringLiteral("(0:0)  Unknown parameter NO_SUCH_NAME")).size() == 1)
        << window.errors.join(u'\n').toStdString();
}

// A line that carries no value its object's type holds refuses the script
// before anything is sent, named with its number and text: the value is
// checked by the one checker for the object's type (the recorder's table
// for 50.9, a UINT16, and 50.10, an INT16; the description's INT32 for 38.3).
TEST_F(ScriptFileTest, AMalformedCommandRefusesTheScriptBeforeAnythingIsSent)
{
    connectServo();
    struct Case {
        QByteArray bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"write 38 3 4\r\nwrite 38 4\r\n", "line 2: the command has no value"},
        {"write 38 3 4\r\nwrite GEAR_NUMERATOR\r\n", "line 2: the command has no value"},
        {"write 38 3 4\r\nwrite 70000 3 4\r\n", "line 2: index and subindex must be whole numbers of 16 bits"},
        // Line feeds alone end lines too: the fault is on the second line.
        {"write 38 3 4\nwrite 38 4\n", "line 2: the command has no value"},
        {"write 38 3 4\r\nwrite 38 3 4,5\r\n", "line 2: \"write 38 3 4,5\": 4,5 is neither a whole number nor 0x"},
        {"write 38 3 4\r\nwrite 38 3 1.5\r\n", "line 2: \"write 38 3 1.5\": 1.5 is neither a whole number nor 0x"},
        {"write 38 3 4\r\nwrite 38 3 1e-3\r\n", "line 2: \"write 38 3 1e-3\": 1e-3 is neither a whole number nor 0x"},
        {"write 38 3 4\r\nwrite 38 3 4294967295\r\n", "line 2: \"write 38 3 4294967295\": 4294967295 lies outside"},
        {"write 38 3 4\r\nwrite 50 9 -1\r\n", "line 2: \"write 50 9 -1\": -1 lies outside the range 0 to 65535"},
        {"write 38 3 4\r\nwrite FSCOPE.TIMEBASE -1\r\n",
         "line 2: \"write FSCOPE.TIMEBASE -1\": -1 lies outside the range 0 to 4294967295"},
        {"write 38 3 4\r\nwrite 50 10 40000\r\n", "line 2: \"write 50 10 40000\": 40000 lies outside the range -32768 to 32767"},
        {"write 38 3 4\r\nwrite 50 10 0xFFFF\r\n", "line 2: \"write 50 10 0xFFFF\": 0xFFFF lies outside"},
        {"write 38 3 4\r\nwrite 50 9 0x10000\r\n", "line 2: \"write 50 9 0x10000\": 0x10000 lies outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        test.messages.shown.clear();
        drive.clearAccessLog();
        const QString path = script(c.bytes);
        EXPECT_EQ(scripts.loadScriptFile(path), 0);
        EXPECT_EQ(drive.value(38, 3), 1u);
        for (const auto& access : drive.accessLog()) EXPECT_NE(access.kind, sim::AccessKind::Write);
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("Error when reading file") + path +
                                                           QStringLiteral("\r\n") + QString::fromLatin1(c.expected)))
            << test.messages.shown[0].text.toStdString();
    }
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
