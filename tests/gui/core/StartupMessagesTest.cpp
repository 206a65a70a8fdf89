// The start-up message texts from "startup.ini" and the window's logic: its
// buttons, its answers and its help button, which shows only manuals inside
// the program folder's help folder.
#include "core/StartUpMsgLogic.h"
#include "core/StartupMessages.h"
#include "core/services/HelpViewer.h"
#include "support/RecordingHelpViewer.h"
#include "support/TestState.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;

// One sample startup.ini serves the reader tests and most of the window tests. The fixture writes
// it into the program folder of a TestState, and the reader tests check the text and the three
// captions read for a bit number. The window tests add a StartUpMsgLogic on the same folder: load
// picks the bit, show opens the window, then a button or the close box is used and the state is
// checked. Help calls and message boxes are recorded instead of shown, so the tests can compare
// what would have been opened or reported.
const char kStartupIni[] = "; start-up messages\r\n"
                           "[STARTUPMSG_BIT_0]\r\n"
                           "MSG=Motor replaced: check the commutation.\r\n"
                           "OK=Done\r\n"
                           "CANCEL=Later\r\n"
                           "[STARTUPMSG_BIT_1]\r\n"
                           "MSG=Firmware updated\r\n"
                           "HELP=manual.pdf#Startup5\r\n"
                           "[startupmsg_bit_2]\r\n"
                           "msg = case-blind section and key \r\n"
                           "this line has no equals sign\r\n"
                           "=value without a key\r\n"
                           "CANCEL=Close\r\n"
                           "[STARTUPMSG_BIT_3]\r\n"
                           "OK=only a caption\r\n"
                           "[STARTUPMSG_BIT_7]\r\n"
                           "[STARTUPMSG_BIT_4\r\n"
                           "MSG=under a broken section line\r\n";

class StartupMessages : public testing::Test {
protected:
    // Opening with WriteOnly empties the file, so each call replaces the whole text. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void writeIni(const QByteArray& text)
    {
        QFile file(QDir(test.state.programFolder).filePath(QStringLiteral("startup.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    qoma::guitest::TestState test;
};

// ok, cancel and help are compared with buttonText 0, 1 and 2, in this order.
struct ReaderRow {
    const char* name;
    int bit;
    const char* text;
    const char* ok;
    const char* cancel;
    const char* help;
};

// A section without MSG counts as missing: bit 3 loses even its OK caption and gets "Bit = 3" with
// Cancel. With a message there is no default caption, so bit 1 has an empty Cancel. The line for
// bit 4 lacks its closing bracket and opens no section; the MSG below it therefore belongs to bit
// 7, whose section is still open.
const ReaderRow kReaderRows[] = {
    {"OkAndCancelNoHelp", 0, "Motor replaced: check the commutation.", "Done", "Later", ""},
    {"MessageWithHelpOnly", 1, "Firmware updated", "", "", "manual.pdf#Startup5"},
    {"CaseBlindAmongMalformedLines", 2, "case-blind section and key", "", "Close", ""},
    {"CaptionWithoutMessage", 3, "Bit = 3", "", "Cancel", ""},
    {"BrokenSectionLineStartsNoSection", 4, "Bit = 4", "", "Cancel", ""},
    {"KeysAfterABrokenSectionLineStayAbove", 7, "under a broken section line", "", "", ""},
    {"NoSection", 5, "Bit = 5", "", "Cancel", ""},
};

// WithParamInterface adds only the row. TestWithParam would bring in a second testing::Test base
// beside the one from StartupMessages.
class StartupMessageReader : public StartupMessages, public testing::WithParamInterface<ReaderRow> {};

TEST_P(StartupMessageReader, ReadsTheBitsSection)
{
    writeIni(kStartupIni);
    const auto& row = GetParam();
    const StartupMessage m = Util::readStartupMessageTexts(test.state.programFolder, row.bit);
    EXPECT_EQ(m.text, QString::fromLatin1(row.text));
    EXPECT_EQ(m.buttonText[0], QString::fromLatin1(row.ok));
    EXPECT_EQ(m.buttonText[1], QString::fromLatin1(row.cancel));
    EXPECT_EQ(m.buttonText[2], QString::fromLatin1(row.help));
}

// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, StartupMessageReader, testing::ValuesIn(kReaderRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupMessages, MissingFileGivesTheFallback)
{
    // No file is written in this test. The sample has a message for bit 7, so the fallback here
    // comes from the missing file.
    const StartupMessage m = Util::readStartupMessageTexts(test.state.programFolder, 7);
    EXPECT_EQ(m.text, "Bit = 7");
    EXPECT_EQ(m.buttonText[1], "Cancel");
}

TEST_F(StartupMessages, LongValuesAreCutAndWindows1252IsRead)
{
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and "e" is one. The bytes FC and DF are ü and ß in Windows-1252.
    writeIni("[STARTUPMSG_BIT_0]\r\nMSG=" + QByteArray(300, 'x') + "\r\nOK=Gr\xFC\xDF" "e\r\n");
    const StartupMessage m = Util::readStartupMessageTexts(test.state.programFolder, 0);
    // Of the 300 characters, 253 are left.
    EXPECT_EQ(m.text, QString(253, u'x'));
    EXPECT_EQ(m.buttonText[0], QStringLiteral(u"Grüße"));
}

using qoma::guitest::RecordingViewer;

class StartUpMsgWindow : public StartupMessages {
protected:
    // The members, logic among them, are built before this body runs; the file only has to be
    // there by the time load is called.
    StartUpMsgWindow() { writeIni(kStartupIni); }
    RecordingViewer viewer;
    // Must stay below viewer: logic is given its address, and members go in reverse order, so the
    // viewer outlives it.
    StartUpMsgLogic logic{test.state, &viewer};
};

TEST_F(StartUpMsgWindow, OkAcknowledgesCancelAndCloseBoxDoNot)
{
    logic.load(0);
    logic.show();
    EXPECT_EQ(logic.state().okCaption, "Done");
    EXPECT_EQ(logic.state().cancelCaption, "Later");
    EXPECT_TRUE(logic.state().helpReference.isEmpty());
    logic.buttonOK_Click();
    EXPECT_TRUE(logic.state().answer);
    EXPECT_FALSE(logic.state().visible);

    // Loading again after an OK must clear the answer, or the old acknowledgement would count for
    // the next message.
    logic.load(0);
    logic.show();
    EXPECT_FALSE(logic.state().answer);
    logic.buttonCancel_Click();
    EXPECT_FALSE(logic.state().answer);

    logic.load(1);
    logic.show();
    logic.Form_QueryUnload();
    EXPECT_FALSE(logic.state().answer);
    EXPECT_FALSE(logic.state().visible);
}

TEST_F(StartUpMsgWindow, HelpOpensTheManualInTheProgramsHelpFolderAndStaysOpen)
{
    logic.load(1);
    logic.show();
    logic.buttonHelp_Click();
    // "manual.pdf#Startup5" is split at the "#": the first part becomes a path below "help", the
    // second is handed over separately.
    ASSERT_EQ(viewer.opened.size(), 1u);
    EXPECT_EQ(viewer.opened[0].first, QDir(test.state.programFolder).filePath(QStringLiteral("help/manual.pdf")));
    EXPECT_EQ(viewer.opened[0].second, "Startup5");
    EXPECT_TRUE(logic.state().visible);
    EXPECT_TRUE(test.messages.shown.empty());

    // From here on the viewer reports failure, which must lead to the error box.
    viewer.answer = false;
    logic.buttonHelp_Click();
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, "Problems with helpfile occured!");
    EXPECT_EQ(test.messages.shown[0].title, "ERROR");
}

TEST_F(StartUpMsgWindow, HelpReferencesWithoutAFileOrLeavingTheHelpFolderAreRefused)
{
    // The first reference has no "#", the second no file before it, and the others hold a path or
    // the parent folder. Even "sub/manual.pdf", which would stay below the help folder, is
    // refused: only a plain file name passes.
    for (const char* reference : {"manual.pdf", "#Startup5", "../secret.pdf#x", "sub/manual.pdf#x", "..#x",
                                  "..\\up.pdf#x"}) {
        writeIni(QByteArray("[STARTUPMSG_BIT_6]\r\nMSG=m\r\nHELP=") + reference + "\r\n");
        // Cleared in each round so that the count of one below belongs to this reference. The
        // viewer's list is not cleared, as it has to stay empty throughout.
        test.messages.shown.clear();
        logic.load(6);
        logic.show();
        logic.buttonHelp_Click();
        EXPECT_TRUE(viewer.opened.empty()) << reference;
        ASSERT_EQ(test.messages.shown.size(), 1u) << reference;
        EXPECT_EQ(test.messages.shown[0].text, "Problems with helpfile occured!");
    }
}

} // namespace
