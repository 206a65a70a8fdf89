// The main window's file commands: the dialogs they ask, what each answer
// runs, and the warning before a script.
#include "FilesFixture.h"

#include "files/ParameterFileCommands.h"
#include "files/ScriptFile.h"
#include "support/ScriptedFileDialogs.h"

namespace qoma::guitest {
namespace {

using namespace gui;

// Puts the file commands on top of the fixture's simulated drive, with scripted dialogs in place
// of real ones, so a test queues the user's answers and then checks what was asked, written or
// loaded. Members are built in the order they are declared, so `commands`, which is constructed
// from `dialogs` and `scripts`, has to stay last.
class ParameterFileCommandsTest : public FilesFixture {
protected:
    ParameterFileCommandsTest() : scripts(test.state, link, list), commands(test.state, dialogs, loadSave, scripts, link, list) {}

    ScriptedFileDialogs dialogs;
    ScriptFile scripts;
    ParameterFileCommands commands;
};

TEST_F(ParameterFileCommandsTest, SaveAsAsksWithTheCurrentFileAndSaveWritesItWithoutAsking)
{
    connectServo();
    commands.saveAs(); // cancelled
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(dialogs.asked[0].save);
    EXPECT_TRUE(dialogs.asked[0].request.overwritePrompt);
    EXPECT_EQ(dialogs.asked[0].request.filter, QStringLiteral("QRX Dateien (*.qrx)|*.qrx|Alle Dateien (*.*)|*.*"));
    // A name typed without extension is saved under that name.
    EXPECT_TRUE(dialogs.asked[0].request.defaultSuffix.isEmpty());
    // The cancelled dialog must leave the current file name empty, since the next save() asks for
    // a name only in that state.
    EXPECT_TRUE(test.state.gParameterFileName.isEmpty());

    const QString path = filePath("chosen.qrx");
    dialogs.answers = {path};
    commands.save(); // no current file: as "Save as..."
    EXPECT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(test.state.gParameterFileName, path);
    ASSERT_TRUE(QFile::exists(path));

    // With the file deleted, its return after save() proves a fresh write, while the dialog count
    // staying at 2 proves nobody was asked.
    ASSERT_TRUE(QFile::remove(path));
    commands.save();
    EXPECT_EQ(dialogs.asked.size(), 2u);
    EXPECT_TRUE(QFile::exists(path));

    commands.saveAs();
    EXPECT_EQ(dialogs.asked[2].request.fileName, path);
}

TEST_F(ParameterFileCommandsTest, OpenLoadsAParameterFileOrRunsAScriptAfterTheWarning)
{
    connectServo();
    const QString qrx = filePath("open.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(qrx));
    // Cleared so that the name found after open() can only come from the load.
    test.state.gParameterFileName.clear();
    // The upper-case extension checks that a script is recognised whatever its case.
    const QString qre = filePath("OPEN.QRE");
    ASSERT_TRUE(writeBytes(qre, "write 38 3 4\r\n"));

    commands.open(); // cancelled: nothing, no menu refresh
    EXPECT_EQ(window.menuRefreshes, 0);

    dialogs.answers = {qrx};
    commands.open();
    EXPECT_EQ(test.state.gParameterFileName, qrx);
    EXPECT_EQ(window.menuRefreshes, 1);
    EXPECT_FALSE(dialogs.asked.back().save);

    // One path for each of the two open() calls: the first meets Cancel at the warning, the second
    // OK.
    dialogs.answers = {qre, qre};
    test.messages.answers = {answer::kCancel};
    commands.open();
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].title, QStringLiteral("WARNING"));
    EXPECT_EQ(test.messages.shown[0].text,
              QStringLiteral("Configuration data can be loaded to the drive with this function.\r\n\r\nWARNING\r\n"
                             "The drive may be damaged if incorrect files are loaded!"));
    EXPECT_EQ(test.messages.shown[0].buttons, MessageButtons::OkCancel);
    // 38.3 still holds the sample's 1, so the refused script wrote nothing; once accepted, its
    // line "write 38 3 4" makes it 4.
    EXPECT_EQ(drive.value(38, 3), 1u);

    test.messages.answers = {answer::kOk};
    commands.open();
    EXPECT_EQ(drive.value(38, 3), 4u);
    // The load gave one refresh and the two script attempts together add just one more.
    EXPECT_EQ(window.menuRefreshes, 2);
}

TEST_F(ParameterFileCommandsTest, ExportAsksForTheFileAndPrintRunsThePrintout)
{
    connectServo();
    commands.exportParameters(); // cancelled
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(dialogs.asked[0].save);
    EXPECT_EQ(dialogs.asked[0].request.filter, QStringLiteral("CSV Dateien (*.csv)|*.csv|(*.*)|*.*"));
    EXPECT_TRUE(dialogs.asked[0].request.defaultSuffix.isEmpty());
    EXPECT_TRUE(test.messages.shown.empty());

    const QString path = filePath("list.csv");
    dialogs.answers = {path};
    commands.exportParameters();
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_FALSE(test.messages.shown.empty());
    // Only the ending is compared, because the text starts with the number of exported rows, which
    // depends on the parameter list.
    EXPECT_TRUE(test.messages.shown.back().text.endsWith(QStringLiteral(" Parameters written")));

    int printed = 0;
    // A counter replaces the printout, so the test checks that the command calls it exactly once
    // and needs no printer.
    commands.printParameterList = [&printed] { ++printed; };
    commands.printParameters();
    EXPECT_EQ(printed, 1);
}

} // namespace
} // namespace qoma::guitest
