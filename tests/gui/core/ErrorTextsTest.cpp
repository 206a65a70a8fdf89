// Error texts from the program folder's INI files, and the parameter error
// report to the main window.
#include "core/ErrorTexts.h"
#include "support/ParameterListDouble.h"
#include "support/FakeShell.h"
#include "support/TestState.h"

#include "qoma/ini/ProfileReader.h"
#include "fixtures/FifoFeeder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace qoma::gui::Util;
using qoma::testing::writeText;

// Looks up error texts in errcodes.ini and sigerror.ini of a temporary program state, then follows
// parameter errors to a fake main window. Both lookups take the state, which also holds the cache
// of files already read, so a test can rewrite a file between two calls and count the reads. The
// derived fixture adds a parameter list and the window to the same state.
class ErrorTexts : public testing::Test {
protected:
    qoma::guitest::TestState t;
};

TEST_F(ErrorTexts, ErrorTextFromTheFileOrTheKeyWithUnknownErrorNumber)
{
    // The file does not exist yet. The lookup after it is written must find the text, so the
    // earlier absence may not be remembered.
    EXPECT_EQ(getErrorText(t.state, u"00001234"), "E1234: Unknown error number");
    // 00001234 is looked up as E1234, AB as EAB without padding, and 0042 as E0042 with its zeros
    // kept. The lower-case eab shows that keys match without regard to case, and the spaces around
    // the value of E0042 are dropped.
    writeText(
        t.programFile("errcodes.ini"),
        "[Errortext]\r\nE1234=E1234: Parameter locked\r\neab=EAB: short code\r\nE0042 = E0042: Overcurrent  \r\n");
    EXPECT_EQ(getErrorText(t.state, u"00001234"), "E1234: Parameter locked");
    EXPECT_EQ(getErrorText(t.state, u"AB"), "EAB: short code");
    EXPECT_EQ(getErrorText(t.state, u"0042"), "E0042: Overcurrent");
    EXPECT_EQ(getErrorText(t.state, u"00005555"), "E5555: Unknown error number");
}

// A file's error memory names thousands of codes: each file is read once
// for all of them, and again only when it changed.
TEST_F(ErrorTexts, EachFileIsReadOnceForManyCodesAndAgainWhenItChanges)
{
    writeText(t.programFile("errcodes.ini"), "[Errortext]\r\nE1234=E1234: Parameter locked\r\n");
    writeText(t.programFile("sigerror.ini"), "[Errortext]\r\nE0005=Following error\r\n");
    for (int k = 0; k < 500; ++k) {
        ASSERT_EQ(getErrorText(t.state, u"00001234"), "E1234: Parameter locked");
        // These codes run from E0 to E499 and have no entry. A miss must be answered from the text
        // already read, or each one would add to the read count.
        ASSERT_EQ(getErrorText(t.state, QString::number(k)), QStringLiteral("E%1: Unknown error number").arg(k));
        ASSERT_EQ(getSignalErrorText(t.state, u"0005"), "Following error");
    }
    // One read for each of the two files, after 1500 lookups.
    EXPECT_EQ(t.state.errorTextFiles.reads(), 2);
    writeText(t.programFile("errcodes.ini"), "[Errortext]\r\nE1234=E1234: Parameter released\r\n");
    EXPECT_EQ(getErrorText(t.state, u"00001234"), "E1234: Parameter released");
    // Only the changed file is read again, so the count rises from 2 to 3 and not to 4.
    EXPECT_EQ(t.state.errorTextFiles.reads(), 3);
}

// An editor saves the file again with a text of the same length in the same
// second: the next lookup has the new text.
TEST_F(ErrorTexts, ARewriteOfTheSameLengthInTheSameSecondIsRead)
{
    namespace fs = std::filesystem;
    const fs::path file = t.programFile("errcodes.ini");
    writeText(file, "[Errortext]\r\nE1234=E1234: Parameter locked\r\n");
    const auto second = std::chrono::floor<std::chrono::seconds>(fs::last_write_time(file));
    // The time is set to a whole second so that the rewrite can be placed 300 ms later within that
    // same second, whatever the clock says. As "locked" and "LOCKED" are equally long, only the
    // fraction of the second tells the two versions apart; a check of size and whole seconds would
    // return the old text.
    fs::last_write_time(file, second);
    EXPECT_EQ(getErrorText(t.state, u"00001234"), "E1234: Parameter locked");
    writeText(file, "[Errortext]\r\nE1234=E1234: Parameter LOCKED\r\n");
    fs::last_write_time(file, second + std::chrono::milliseconds(300));
    EXPECT_EQ(getErrorText(t.state, u"00001234"), "E1234: Parameter LOCKED");
}

// A FIFO in place of the files is not opened: the texts are those of no file.
TEST_F(ErrorTexts, AFifoInPlaceOfTheFileGivesTheTextsOfNoFile)
{
    // The text holds both codes looked up below, so reading either FIFO would show in the result.
    const std::string fed = "[Errortext]\nE1234=E1234: from the FIFO\nE0005=from the FIFO\n";
    const qoma::testing::FifoFeeder codes(t.programFile("errcodes.ini"), fed);
    const qoma::testing::FifoFeeder signal(t.programFile("sigerror.ini"), fed);
    ASSERT_TRUE(codes.made() && signal.made());
    EXPECT_EQ(getErrorText(t.state, u"00001234"), "E1234: Unknown error number");
    // The default for a signal error has no key in front, unlike the one from getErrorText.
    EXPECT_EQ(getSignalErrorText(t.state, u"0005"), "Unknown error number");
}

TEST_F(ErrorTexts, SignalErrorTextDefaultsWithoutTheKey)
{
    EXPECT_EQ(getSignalErrorText(t.state, u"0005"), "Unknown error number");
    writeText(t.programFile("sigerror.ini"), "[Errortext]\nE0005=Following error\n");
    EXPECT_EQ(getSignalErrorText(t.state, u"0005"), "Following error");
    // 0105 is a key of its own and must not fall back to the entry of 0005.
    EXPECT_EQ(getSignalErrorText(t.state, u"0105"), "Unknown error number");
}

TEST_F(ErrorTexts, LongValuesAreCutAndEightBitTextIsDecoded)
{
    // The first value is longer than the limit and is cut, not rejected. In the second, byte 80 is
    // the euro sign in Windows-1252 but a control character in Latin-1, so it shows which of the
    // two decodings is used.
    writeText(t.programFile("errcodes.ini"),
              "[Errortext]\nE0001=" + std::string(300, 'x') + "\nE0002=E0002: 5 \x80 \xE4\xF6\xFC\n");
    EXPECT_EQ(getErrorText(t.state, u"0001"), QString(kMaxErrorTextLength, u'x'));
    EXPECT_EQ(getErrorText(t.state, u"0002"), QString::fromUtf8("E0002: 5 \u20AC \u00E4\u00F6\u00FC"));
}

TEST_F(ErrorTexts, FileExistsOnlyForFilesWithContent)
{
    writeText(t.programFile("empty.txt"), "");
    writeText(t.programFile("full.txt"), "x");
    const auto path = [&](const char* name) { return QString::fromStdString(t.programFile(name).string()); };
    EXPECT_FALSE(fileExists(path("empty.txt")));
    EXPECT_TRUE(fileExists(path("full.txt")));
    EXPECT_FALSE(fileExists(path("missing.txt")));
    // A folder exists on disk but does not count as a file.
    EXPECT_FALSE(fileExists(t.state.programFolder));
    EXPECT_FALSE(fileExists(QString()));
}

// The shipped files hold a text for every code the drive, the serial library
// and the component report, each in the form "key: message".
TEST(ShippedErrorFiles, HoldEveryReportedCode)
{
    const std::filesystem::path folder = QOMA_PROGRAM_DIR;
    const char* codes[] = {"E0001", "E0002", "E0003", "E0021", "E0022", "E0023", "E0024", "E1100", "E1101",
                           "E1102", "E1103", "E1104", "E1105", "E1106", "E1107", "E1210", "E1211", "EFFFF"};
    for (const char* code : codes) {
        // The file is read directly because getErrorText would hide a gap: its substitute for a
        // missing code also starts with the key, a colon and a space.
        const auto value = qoma::ini::readProfileValue(folder / "errcodes.ini", "Errortext", code);
        ASSERT_TRUE(value.has_value()) << code;
        // Seven characters are the five of the key plus the colon and the space.
        EXPECT_EQ(value->substr(0, 7), std::string(code) + ": ") << code;
    }
    for (int bit = 0; bit < 32; ++bit) {
        // The bit number is written in decimal with two digits, so bit 31 has the key E0031, not
        // E001F.
        const std::string key = QStringLiteral("E00%1").arg(bit, 2, 10, QLatin1Char('0')).toStdString();
        EXPECT_TRUE(qoma::ini::readProfileValue(folder / "sigerror.ini", "Errortext", key).has_value()) << key;
    }
    for (int bit = 0; bit < 16; ++bit) {
        // The second group has 16 bits, with the keys E0100 to E0115.
        const std::string key = QStringLiteral("E01%1").arg(bit, 2, 10, QLatin1Char('0')).toStdString();
        EXPECT_TRUE(qoma::ini::readProfileValue(folder / "sigerror.ini", "Errortext", key).has_value()) << key;
    }
}

class ParameterErrorReport : public ErrorTexts {
protected:
    ParameterErrorReport()
    {
        // The entries are found by the two numbers passed to reportParameterError. With the last
        // field true, as for 12:3, the report withholds both names and says only "Parameter".
        list.names[{11, 1}] = {QStringLiteral("Motor"), QStringLiteral("CURRENT"), false};
        list.names[{12, 3}] = {QStringLiteral("Service"), QStringLiteral("SECRET"), true};
        // The state keeps a plain pointer to a member of this fixture. The members are already
        // built when the constructor body runs, so the address is valid here.
        t.state.gParaListe = &list;
    }
    qoma::guitest::ParameterListDouble list;
    // reportParameterError receives only the state, yet its messages arrive in this object, so
    // both must use the same state. The base class builds t first and destroys it last.
    qoma::guitest::FakeShell main{t.state};
};

TEST_F(ParameterErrorReport, NamesTheParameterByGroupAndShortName)
{
    reportParameterError(t.state, 11, 1, QStringLiteral("0x0021 Object does not exist"));
    reportParameterError(t.state, 12, 3, QStringLiteral("hidden"));
    // An object missing from the list is reported by its numbers alone. The %1 in the message must
    // come through unchanged, so the text may not serve as a pattern for a later arg() call.
    reportParameterError(t.state, 99, 0, QStringLiteral("unknown %1"));
    ASSERT_EQ(main.errors.size(), 3);
    EXPECT_EQ(main.errors[0], "Motor.CURRENT (11:1)  0x0021 Object does not exist");
    EXPECT_EQ(main.errors[1], "Parameter (12:3)  hidden");
    EXPECT_EQ(main.errors[2], "Parameter (99:0)  unknown %1");
}

TEST_F(ParameterErrorReport, SilentWhileMessagesAreSuppressed)
{
    suppressMessages(t.state);
    reportParameterError(t.state, 11, 1, QStringLiteral("lost"));
    EXPECT_TRUE(main.errors.isEmpty());
    allowMessages(t.state);
    reportParameterError(t.state, 11, 1, QStringLiteral("shown"));
    // The message reported during suppression is dropped, not held back: only the second one
    // arrives.
    EXPECT_EQ(main.errors.size(), 1);
}

TEST_F(ParameterErrorReport, WithoutAParameterListEveryObjectIsParameter)
{
    t.state.gParaListe = nullptr;
    reportParameterError(t.state, 11, 1, QStringLiteral("x"));
    // value(0) gives an empty string if nothing was reported, so the test fails cleanly where an
    // index access would be out of range.
    EXPECT_EQ(main.errors.value(0), "Parameter (11:1)  x");
}

} // namespace
