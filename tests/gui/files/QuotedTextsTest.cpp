// The file roads' own texts, each where it shows: the reading and writing
// errors immediately followed by the path on every road (parameter file
// load and save, script file, export, description file), the filters of the
// description-file dialogs, and the program version in a parameter file.
#include "FilesFixture.h"

#include "connection/RtuLibraryDouble.h"
#include "connection/VerbindSerLogic.h"
#include "core/LoadGdbLogic.h"
#include "files/PrintAndExport.h"
#include "files/ScriptFile.h"
#include "link/Modbus.h"
#include "link/Schicht2ser.h"
#include "link/TermiosLine.h"
#include "support/ScriptedFileDialogs.h"

#include <functional>

namespace qoma::guitest {
namespace {

using namespace gui;

// Adds a script file road to the fixture's parameter file road; both work on the same state, link
// and list, and their boxes land in the same message list.
class QuotedTexts : public FilesFixture {
protected:
    QuotedTexts() : scripts(test.state, link, list) {}

    // The text of the one box a road showed.
    QString box()
    {
        // Exactly one box is expected, but EXPECT goes on after a failure, so the empty list is
        // caught before back() is called on it.
        EXPECT_EQ(test.messages.shown.size(), 1u);
        return test.messages.shown.empty() ? QString() : test.messages.shown.back().text;
    }

    ScriptFile scripts;
};

TEST_F(QuotedTexts, EachShowsWhereItsRoadShowsIt)
{
    connectServo();
    const QString missing = filePath("missing.qrx");
    // The folder does not exist, so the file can't be created, whatever rights the test runs with.
    const QString unwritable = filePath("no-such-folder/file");
    test.state.gProgramVersion = QStringLiteral("V1.106 - pending");

    // A row names a road, takes it when shown() is called and holds the beginning of the text that
    // must come out.
    struct Row {
        const char* where;
        std::function<QString()> shown;
        QString text;
    };
    // Building the table runs nothing. The functions capture by reference and are called in the
    // loop below, while missing, unwritable and the fixture still exist.
    const std::vector<Row> rows = {
        {"parameter file load",
         [&] {
             loadSave.loadParameterFile(missing);
             return box();
         },
         QStringLiteral("Error when reading file") + missing + QStringLiteral("\r\n")},
        {"script file",
         [&] {
             scripts.loadScriptFile(missing);
             return box();
         },
         QStringLiteral("Error when reading file") + missing + QStringLiteral("\r\n")},
        {"description file",
         [&] {
             // This road puts its own name between the error text and the path, with no blank on
             // either side.
             list.ladeGdbDatei(missing);
             return box();
         },
         QStringLiteral("Error when reading fileladeGdbDatei") + missing + QStringLiteral("\r\n")},
        {"parameter file save",
         [&] {
             loadSave.saveParameterFile(unwritable);
             return box();
         },
         QStringLiteral("Error when writing file") + unwritable + QStringLiteral("\r\n")},
        {"export",
         [&] {
             test.messages.shown.clear();
             Aufzeichnung::exportParameterList(test.state, link, list, unwritable);
             // Reads the last box without requiring that it is the sole one, unlike box().
             return test.messages.shown.empty() ? QString() : test.messages.shown.back().text;
         },
         QStringLiteral("Error when writing file") + unwritable + QStringLiteral("\r\n")},
        {"parameter file header",
         [&] {
             const QString path = filePath("saved.qrx");
             loadSave.saveParameterFile(path);
             // The version is the third line of the header. value(2) gives an empty text if the
             // file is missing or shorter, so the row fails by its comparison and not by a bad
             // index.
             return QString::fromLatin1(fileBytes(path)).split(QStringLiteral("\r\n")).value(2);
         },
         QStringLiteral("#AppPrgVers=V1.106 - pending")},
        {"serial dialog, port SIM",
         [&] {
             RtuLibraryDouble rtu;
             Modbus modbus(test.state, rtu);
             TermiosLine line;
             Schicht2ser ascii(test.state, line);
             VerbindSerLogic dialog(test.state, modbus, ascii, steps);
             // Records the request in place of opening a window. The dialog must have its address
             // before the click, and the filter is read from the first request.
             ScriptedFileDialogs files;
             dialog.fileDialogs = &files;
             dialog.setPort(QStringLiteral("SIM"));
             dialog.ConnectRS485Button_Click();
             return files.asked.empty() ? QString() : files.asked[0].request.filter;
         },
         QStringLiteral("GDB Dateien (*.gdb)|*.gdb|Alle Dateien (*.*)|*.*")},
        {"missing description file, another file",
         [&] {
             ScriptedFileDialogs files;
             LoadGdbLogic window(test.state, &files, {});
             // The pattern with the "?" comes back in the filter twice, once in its label and once
             // as the pattern itself.
             window.setProgAndVers(QStringLiteral("123.40"), QStringLiteral("0.107"), QStringLiteral("qoma012340_00107.gdb"),
                                   QStringLiteral("qoma012340_0010?.gdb"), QString(), missing);
             window.UseOtherCommand_Click();
             return files.asked.empty() ? QString() : files.asked[0].request.filter;
         },
         QStringLiteral("GDB files (qoma012340_0010?.gdb)|qoma012340_0010?.gdb")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        // Cleared before each road, since box() counts the messages and a box left from the row
        // before would make it two.
        test.messages.shown.clear();
        const QString shown = row.shown();
        // Just the beginning is compared: after the path and the line break the error texts go on
        // with a reason that differs from road to road.
        EXPECT_TRUE(shown.startsWith(row.text)) << shown.toStdString();
    }
}

} // namespace
} // namespace qoma::guitest
