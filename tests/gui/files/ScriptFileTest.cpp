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
        {"write 38 3 4\r\nwrite 38 3 4,5\r\n", "line 2: the value \"4,5\" is not a number"},
        {"write 38 3 4\r\nwrite 70000 3 4\r\n", "line 2: index and subindex must be whole numbers of 16 bits"},
        // Line feeds alone end lines too: the fault is on the second line.
        {"write 38 3 4\nwrite 38 4\n", "line 2: the command has no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        test.messages.shown.clear();
        const QString path = script(c.bytes);
        EXPECT_EQ(scripts.loadScriptFile(path), 0);
        EXPECT_EQ(drive.value(38, 3), 1u);
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("Error when reading file ") + path + QStringLiteral("\r\n") +
                                                    QString::fromLatin1(c.expected));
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
