// Description files from the update server, served by a local test server:
// the state texts, the answer check, the download of one file (stored only
// whole, with its marker and within the cap, by rename), and the
// missing-file window's logic.
#include "core/DatabaseDownload.h"
#include "core/GdbActualLogic.h"
#include "core/LoadGdbLogic.h"
#include "support/ScriptedFileDialogs.h"
#include "support/LocalHttpServer.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstring>

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;
using qoma::guitest::LocalHttpServer;
using qoma::guitest::ScriptedFileDialogs;
using qoma::guitest::TestSettings;

// Takes description files through the whole path, from an HTTP request to a local server, through
// the check of the answer, to the file in the database folder. The Download fixture sets up the
// server's routes, the folder and an old file, and the fixtures for the two windows build on it
// and point the server setting at the same server. Downloads run to their end inside the call that
// starts them, so the tests look at log, message boxes and folder right afterwards. Routes must
// therefore be in place before a download starts, and a cancel has to come from a callback during
// it.
const QByteArray kGoodFile = "#QOMA#\r\n[ParameterData]\r\n1,1,MAND_PRGNR,Prgnr,0,UINT32,0,0,0,,,0,0,0x2001,1,0\r\n";
const QByteArray kOldFile = "#QOMA#\r\n[ParameterData]\r\nthe old file\r\n";
// A silent server is given up on after the short time-out; every other
// transfer gets the program's own, so a loaded machine cannot time it out.
constexpr qint32 kShortTimeout = 400;
// Used for the transfers that are expected to be answered, and in the cancel test, where a wait
// must not end by itself too soon.
constexpr qint32 kAmpleTimeout = HttpGet::kDefaultTimeoutMilliseconds;
const QString kSilentPath = QStringLiteral("/slow.gdb");

bool looksLikeADescriptionFile(const QByteArray& body)
{
    return body.contains("[ParameterData]");
}

TEST(InetStateTexts, Table)
{
    EXPECT_EQ(Util::inetStateText(0), "");
    EXPECT_EQ(Util::inetStateText(3), "Connecting to server...");
    EXPECT_EQ(Util::inetStateText(12), "Request was successful");
    // A state without a text of its own is shown with its number, negative ones included.
    EXPECT_EQ(Util::inetStateText(13), "unknow status: 13");
    EXPECT_EQ(Util::inetStateText(-1), "unknow status: -1");
    QString log;
    Util::addLogLine(log, QStringLiteral("first"));
    // The line break goes in front of the new line, so even the first entry of an empty log starts
    // with one.
    EXPECT_EQ(log, "\r\nfirst");
}

class Download : public testing::Test {
protected:
    Download()
    {
        // Settings outlast a single test, so they are cleared before anything reads them.
        TestSettings::clear();
        // A constructor cannot use ASSERT, which needs a plain return from a void function, so a
        // server that does not listen is reported and the test goes on.
        EXPECT_TRUE(server.listening());
        // The folder has to exist before writeOld() can create a file in it.
        QDir().mkpath(folder());
        server.serveFile(QStringLiteral("/qoma012340_00100.gdb"), kGoodFile);
        server.routes[QStringLiteral("/nomarker.gdb")] = {LocalHttpServer::Kind::Answer, "HTTP/1.1 200 OK", "hello"};
        server.routes[QStringLiteral("/lowercase.gdb")] = {LocalHttpServer::Kind::Answer, "HTTP/1.0 200 OK",
                                                           "#qoma#\r\n[ParameterData]\r\n"};
        // Has the marker but no [ParameterData], so it gets past the marker check and fails in the
        // reader.
        server.routes[QStringLiteral("/unparsable.gdb")] = {LocalHttpServer::Kind::Answer, "HTTP/1.1 200 OK",
                                                            "#QOMA#\r\nnothing a reader takes\r\n"};
        server.routes[kSilentPath] = {LocalHttpServer::Kind::Silent, "", ""};
        server.routes[QStringLiteral("/drop.gdb")] = {LocalHttpServer::Kind::DropMidBody, "HTTP/1.1 200 OK", kGoodFile};
        // The body does not end by itself, so the size cap is what stops this transfer.
        server.routes[QStringLiteral("/huge.gdb")] = {LocalHttpServer::Kind::Endless, "HTTP/1.1 200 OK", ""};
        server.routes[QStringLiteral("/nolength.gdb")] = {LocalHttpServer::Kind::CloseDelimited, "HTTP/1.1 200 OK",
                                                          kGoodFile};
        server.routes[QStringLiteral("/chunked.gdb")] = {LocalHttpServer::Kind::Chunked, "HTTP/1.1 200 OK", kGoodFile};
        server.routes[QStringLiteral("/error.gdb")] = {LocalHttpServer::Kind::Answer, "HTTP/1.1 500 Server Broke",
                                                       kGoodFile};
        // With an older file under the target name, a failed download can be seen to leave it
        // untouched.
        writeOld();
    }
    QString folder() const { return Util::databaseFolder(test.state.programFolder); }
    // The name is appended directly, so folder() has to end with a separator; without one the file
    // would land beside the folder and folderEntries() would miss it.
    QString target() const { return folder() + QStringLiteral("qoma012340_00100.gdb"); }
    void writeOld()
    {
        QFile file(target());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOldFile);
    }
    QByteArray stored() const
    {
        QFile file(target());
        // A file that cannot be opened gives an empty array, which equals neither the old nor the
        // good content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList folderEntries() const
    {
        // Hidden files are listed too, so that a temporary file left behind under a dot name would
        // be noticed.
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    qoma::guitest::TestState test;
    LocalHttpServer server;
    // The second value caps the answer at 1024 * 1024 = 1048576 bytes, the number the HugeBody row
    // expects in the log.
    HttpGet http{kAmpleTimeout, 1024 * 1024};
    HttpGet impatient{kShortTimeout, 1024 * 1024};
};

struct DownloadRow {
    const char* name;
    const char* path;
    bool stored;
    // Text that must occur somewhere in the log. Where the reason for a failure is not fixed, the
    // row gives just "ERROR: ".
    const char* logLine;
    // The beginnings of the message boxes expected, in order; an empty list means that no box may
    // appear.
    std::vector<const char*> messages;
};

// A 404 shows a box of its own and then the format error, while a 500 shows the format error
// alone. A log line of "HTTP download successful" speaks of the transfer: the NoMarker,
// LowerCaseMarker and Unparsable rows have it and still store nothing.
const DownloadRow kDownloads[] = {
    {"Good", "/qoma012340_00100.gdb", true, "HTTP download successful",
     {"Internet download successful.\nFile installed."}},
    {"NotFound", "/missing.gdb", false, "ERROR:  404 Not Found",
     {"Internet download failed:\nFile not existing on server", "Internet download: file format error."}},
    {"ServerError", "/error.gdb", false, "ERROR:  500 Server Broke", {"Internet download: file format error."}},
    {"NoMarker", "/nomarker.gdb", false, "HTTP download successful",
     {"Internet download: file format error."}},
    {"LowerCaseMarker", "/lowercase.gdb", false, "HTTP download successful", {"Internet download: file format error."}},
    {"Unparsable", "/unparsable.gdb", false, "HTTP download successful",
     {"Internet download: file format error."}},
    // A transfer that fails ends without a box; its log line says why.
    {"SilentServer", "/slow.gdb", false, "ERROR: ", {}},
    {"DroppedConnection", "/drop.gdb", false, "ERROR: ", {}},
    // Whole or cut short, a body the connection's close ends looks the same.
    {"NoLength", "/nolength.gdb", false, "ERROR: the server gave no length for its answer",
     {}},
    {"Chunked", "/chunked.gdb", true, "HTTP download successful", {"Internet download successful.\nFile installed."}},
    {"HugeBody", "/huge.gdb", false, "ERROR: the answer is larger than 1048576 bytes",
     {}},
};

class DownloadCases : public Download, public testing::WithParamInterface<DownloadRow> {};

TEST_P(DownloadCases, StoresOnlyAGoodFileWholeAndLeavesTheOldOneOtherwise)
{
    const auto& row = GetParam();
    QString log;
    // The silent server is asked with the short time-out of 400 ms, as that row has to wait until
    // it runs out.
    HttpGet& get = QString::fromLatin1(row.path) == kSilentPath ? impatient : http;
    const auto result = Util::downloadDatabaseFile(test.state, get, log, server.base() + QString::fromLatin1(row.path),
                                                   target(), true, looksLikeADescriptionFile);
    EXPECT_EQ(result.stored, row.stored);
    EXPECT_TRUE(log.contains(QString::fromLatin1(row.logLine))) << log.toStdString();
    // A good transfer logs no error, whatever its body: the message tells the rest.
    if (QByteArray(row.logLine) == "HTTP download successful") {
        EXPECT_FALSE(log.contains(QStringLiteral("ERROR")));
    }
    // Storing adds a line break to the body, so a good file is one "\r\n" longer than what the
    // server sent.
    EXPECT_EQ(stored(), row.stored ? kGoodFile + "\r\n" : kOldFile);
    // Nothing partial, nothing beside it.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("qoma012340_00100.gdb")});
    // The count must match before the loop below uses the same index for both lists.
    ASSERT_EQ(test.messages.shown.size(), row.messages.size());
    for (std::size_t i = 0; i < row.messages.size(); ++i)
        EXPECT_TRUE(test.messages.shown[i].text.startsWith(QString::fromLatin1(row.messages[i])))
            << test.messages.shown[i].text.toStdString();
    // A message that only starts alike must not pass for the format error.
    if (!row.messages.empty() && QByteArray(row.messages.back()).endsWith(":\n")) {
        EXPECT_GT(test.messages.shown.back().text.size(), qsizetype(std::strlen(row.messages.back())));
    }
}

// The row's name becomes part of the test name, so it must be unique in the table and consist of
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Table, DownloadCases, testing::ValuesIn(kDownloads),
                         [](const auto& info) { return std::string(info.param.name); });

// A good answer that cannot be stored ends like a failed transfer: no box,
// the log says why, nothing is stored.
TEST_F(Download, AFileThatCannotBeWrittenEndsWithoutABox)
{
    QString log;
    // The folder "missing" does not exist. The server does have the file, so storing it is the one
    // step that can fail.
    const QString unwritable = folder() + QStringLiteral("missing/qoma012340_00100.gdb");
    const auto result =
        Util::downloadDatabaseFile(test.state, http, log, server.base() + QStringLiteral("/qoma012340_00100.gdb"),
                                   unwritable, true, looksLikeADescriptionFile);
    EXPECT_FALSE(result.stored);
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: Error when writing file ") + unwritable)) << log.toStdString();
    EXPECT_FALSE(QFile::exists(unwritable));
    // Each box that was shown counts as a failure and is reported with its text.
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
}

TEST_F(Download, TransferStatesAreReportedInOrder)
{
    std::vector<int> states;
    http.onState = [&](int state) { states.push_back(state); };
    http.get(QUrl(server.base() + QStringLiteral("/qoma012340_00100.gdb")));
    // 3 is the connecting state and 12 the successful request, as in the table of state texts; one
    // more state follows the success.
    EXPECT_EQ(states, (std::vector<int>{3, 5, 6, 7, 8, 12, 10}));
    states.clear();
    // Both clients now write to the same list, which was emptied just before so that the states of
    // the first transfer do not count.
    impatient.onState = http.onState;
    impatient.get(QUrl(server.base() + kSilentPath));
    // Guards the index below: size() is unsigned, so size() - 2 would wrap around for a shorter
    // list.
    ASSERT_GE(states.size(), 2u);
    // State 11 stands second to last, in the place where the good transfer has 12.
    EXPECT_EQ(states[states.size() - 2], 11);
}

// The window for one drive whose description file is missing, here program 123.40 with version
// 0.107, which the file name spells as 012340 and 00107. It starts with an empty folder and is
// already shown when a test begins.
class LoadGdbWindow : public Download {
protected:
    LoadGdbWindow()
    {
        // The logic member is constructed before this body runs, so it has to read the server
        // setting later, when a download starts.
        TestSettings::set(kServerSetting, server.base());
        // Removes the old file that the base fixture wrote, so whatever is in the folder later
        // came from the window.
        QFile::remove(target());
        // After program, version and file name come the normal file pattern, the wider one offered
        // in expert mode, and the full path under which a download is stored. This has to be set
        // before show(), as the info text is built from it.
        logic.setProgAndVers(QStringLiteral("123.40"), QStringLiteral("0.107"), QStringLiteral("qoma012340_00107.gdb"),
                             QStringLiteral("qoma012340_*.gdb"), QStringLiteral("qoma01234*_*.gdb"),
                             folder() + QStringLiteral("qoma012340_00107.gdb"));
        logic.show();
    }
    ScriptedFileDialogs dialogs;
    // Declared after dialogs because it is given their address: members are constructed in order
    // of declaration and destroyed in reverse.
    LoadGdbLogic logic{test.state, &dialogs, looksLikeADescriptionFile, kAmpleTimeout};
};

// The file asked for is the version with its last digit 0; it is stored
// under the expected name of the drive's own version, which is the result.
TEST_F(LoadGdbWindow, DownloadStoresTheFallbackVersionUnderTheDrivesOwnName)
{
    EXPECT_TRUE(logic.state().infoText.startsWith(QStringLiteral("Device description not available for this drive:\r\n"
                                                                 "    Prog-No. PR123.40\r\n    Version   V0.107\r\n")));
    logic.UseInetCommand_Click();
    // A single request: the version 00107 became 00100 before the server was asked, and 00107
    // itself was not tried.
    EXPECT_EQ(server.requested, QStringList{QStringLiteral("/qoma012340_00100.gdb")});
    const QString own = folder() + QStringLiteral("qoma012340_00107.gdb");
    EXPECT_EQ(logic.resultGdbFilename(), own);
    EXPECT_FALSE(logic.state().visible);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("qoma012340_00107.gdb")});
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kGoodFile + "\r\n");
    EXPECT_TRUE(logic.state().log.startsWith(QStringLiteral("Starting internet download...\r\nConnecting to server...\r\n")));
    // The address used last is kept in the settings, with the adjusted name and not the drive's
    // own.
    EXPECT_EQ(TestSettings::open().value(QString::fromLatin1(kLastUrlSetting)).toString(),
              server.base() + QStringLiteral("/qoma012340_00100.gdb"));
}

TEST_F(LoadGdbWindow, FailedDownloadKeepsTheWindowOpenAndCancelGivesNoFile)
{
    // Without the route the server answers 404.
    server.routes.remove(QStringLiteral("/qoma012340_00100.gdb"));
    logic.UseInetCommand_Click();
    logic.UseInetCommand_Click();
    // The adjusted name is asked again, not adjusted twice.
    EXPECT_EQ(server.requested, (QStringList{QStringLiteral("/qoma012340_00100.gdb"), QStringLiteral("/qoma012340_00100.gdb")}));
    EXPECT_TRUE(logic.state().visible);
    EXPECT_TRUE(logic.resultGdbFilename().isEmpty());
    EXPECT_TRUE(logic.state().log.contains(QStringLiteral("ERROR:  404 Not Found")));
    EXPECT_TRUE(folderEntries().isEmpty());
    logic.AbortCommand_Click();
    EXPECT_FALSE(logic.state().visible);
    EXPECT_TRUE(logic.resultGdbFilename().isEmpty());
}

TEST_F(LoadGdbWindow, CancelDuringADownloadEndsItWithNoFile)
{
    // The server accepts the request and stays silent, so with the ample time-out it is the cancel
    // that ends the download.
    server.routes[QStringLiteral("/qoma012340_00100.gdb")] = {LocalHttpServer::Kind::Silent, "", ""};
    bool cancelled = false;
    // Runs in the middle of UseInetCommand_Click(), which has not returned yet. The flag is set
    // before the click because the click may report a change itself and enter this callback again.
    logic.onChange = [&] {
        if (!cancelled && logic.state().log.contains(QStringLiteral("Waiting for answer..."))) {
            cancelled = true;
            logic.AbortCommand_Click();
        }
    };
    logic.UseInetCommand_Click();
    // Proves that the download got as far as waiting for the answer; otherwise the checks below
    // could pass without a cancel.
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(logic.state().visible);
    EXPECT_FALSE(logic.state().downloading);
    EXPECT_TRUE(logic.resultGdbFilename().isEmpty());
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(LoadGdbWindow, AnotherFileFromTheDialogWithWiderPatternsForExperts)
{
    // No answer is scripted for the dialog, which counts as cancelled: the window stays open.
    logic.UseOtherCommand_Click();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_FALSE(dialogs.asked[0].save);
    EXPECT_EQ(dialogs.asked[0].request.filter, "GDB files (qoma012340_*.gdb)|qoma012340_*.gdb");
    EXPECT_EQ(dialogs.asked[0].request.folder, folder());
    EXPECT_EQ(dialogs.asked[0].request.fileName, "qoma012340_00107.gdb");
    EXPECT_TRUE(logic.state().visible);

    // Expert mode is switched on with the window already open, and the next click takes it into
    // account.
    test.state.gExpertMode = true;
    dialogs.answers = {QStringLiteral("/somewhere/other.gdb")};
    logic.UseOtherCommand_Click();
    // The filter is a chain of label|pattern pairs. Expert mode adds two: the pattern with the
    // last digit of the program number left open, and then all files.
    EXPECT_EQ(dialogs.asked[1].request.filter, "GDB files (qoma012340_*.gdb)|qoma012340_*.gdb|GDB files (qoma01234*_*.gdb)|"
                                                   "qoma01234*_*.gdb|All files (*.*)|*.*");
    EXPECT_EQ(logic.resultGdbFilename(), "/somewhere/other.gdb");
    EXPECT_FALSE(logic.state().visible);
}

TEST(DownloadServer, DefaultNamesNoRealHost)
{
    TestSettings::clear();
    qoma::guitest::TestState test;
    // With the settings cleared the built-in address is used. The top-level domain .invalid is
    // reserved and does not resolve, so a program without a configured server reaches no one.
    EXPECT_EQ(Util::downloadServer(test.state), "http://updates.invalid/autoupdate/qoma/EN");
    EXPECT_EQ(LoadGdbLogic::serverFileName(QStringLiteral("qoma012340_00107.gdb")), "qoma012340_00100.gdb");
}

} // namespace

namespace {

// The window that fetches a list of names from /files and then downloads the files one after the
// other. The fixture starts with an empty folder and records how the progress bar moves.
class GdbActualWindow : public Download {
protected:
    GdbActualWindow()
    {
        TestSettings::set(kServerSetting, server.base());
        QFile::remove(target());
        logic.onChange = [this] {
            // A change is reported for other reasons than the bar as well, so a value is recorded
            // only when it differs from the last one.
            if (bars.empty() || bars.back() != logic.state().bar) bars.push_back(logic.state().bar);
        };
    }
    void serveList(const QByteArray& list)
    {
        server.routes[QStringLiteral("/files")] = {LocalHttpServer::Kind::Answer, "HTTP/1.1 200 OK", list};
    }
    void serveNumbered(int count)
    {
        QByteArray list;
        for (int i = 1; i <= count; ++i) {
            // The number has one digit up to a count of nine, which keeps the usual six digits: 3
            // gives qoma000003_00100.gdb.
            const QByteArray name = "qoma00000" + QByteArray::number(i) + "_00100.gdb";
            // The last name gets its line break too; a list that ends in the middle of a name is
            // refused.
            list += name + "\r\n";
            server.serveFile(QStringLiteral("/") + QString::fromLatin1(name), kGoodFile);
        }
        serveList(list);
    }
    std::vector<int> bars;
    GdbActualLogic logic{test.state, looksLikeADescriptionFile, kAmpleTimeout};
};

TEST_F(GdbActualWindow, ThreeFilesStoredWithTheBarAtEachStep)
{
    serveNumbered(3);
    logic.Start();
    // 1 and 6 come before the steps of the files; 40, 70 and 100 then rise by 30 for the three
    // files.
    EXPECT_EQ(bars, (std::vector<int>{1, 6, 40, 70, 100}));
    EXPECT_EQ(logic.state().stored.size(), 3);
    EXPECT_EQ(folderEntries().size(), 3);
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, "Update successful, count of files =3\r\n");
    EXPECT_EQ(test.messages.shown[0].buttons, MessageButtons::OkCancel);
}

TEST_F(GdbActualWindow, AFileThatFailsIsSkipped)
{
    // The second name has no route and gets a 404, and the third is served without the marker.
    // Both are passed over and the count is 1.
    serveList("qoma000001_00100.gdb\r\nqoma000009_00100.gdb\r\nqoma000002_00100.gdb\r\n");
    server.serveFile(QStringLiteral("/qoma000001_00100.gdb"), kGoodFile);
    server.serveFile(QStringLiteral("/qoma000002_00100.gdb"), "no marker");
    logic.Start();
    EXPECT_EQ(logic.state().stored, QStringList{QStringLiteral("qoma000001_00100.gdb")});
    EXPECT_TRUE(logic.state().log.contains(QStringLiteral("ERROR:  404 Not Found")));
    // The result is the first box shown, so neither of the failed files raised one before it.
    EXPECT_EQ(test.messages.shown.at(0).text, "Update successful, count of files =1\r\n");
}

TEST_F(GdbActualWindow, RefusedOrBrokenListsStoreNothingAndReportNoSuccess)
{
    // One bad name refuses the whole list: a path with a slash or backslash, an absolute path, or
    // the parent folder itself. The last list lacks its final line break, so its last name may
    // have been cut short.
    const QByteArray lists[] = {
        "qoma000001_00100.gdb\r\n../qoma000002_00100.gdb\r\n",
        "qoma000001_00100.gdb\r\n..\\qoma000002_00100.gdb\r\n",
        "/etc/passwd\r\n",
        "qoma000001_00100.gdb\r\n..\r\n",
        "qoma000001_00100.gdb\r\nqoma000002_00100.gdb",
    };
    // The good first name can be downloaded, so an empty folder afterwards shows that the list was
    // refused before any file was fetched.
    server.serveFile(QStringLiteral("/qoma000001_00100.gdb"), kGoodFile);
    for (const QByteArray& list : lists) {
        serveList(list);
        test.messages.shown.clear();
        logic.Start();
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_EQ(test.messages.shown[0].text, "WARNING\r\n\r\nError during internet update") << list.constData();
        EXPECT_TRUE(folderEntries().isEmpty()) << list.constData();
    }
    // No list at all.
    server.routes.remove(QStringLiteral("/files"));
    test.messages.shown.clear();
    logic.Start();
    EXPECT_EQ(test.messages.shown.at(0).text, "WARNING\r\n\r\nError during internet update");
    // Looks one level above the program folder, where folderEntries() would not notice a stray
    // file.
    EXPECT_FALSE(QDir(test.state.programFolder).exists(QStringLiteral("../qoma000002_00100.gdb")));
}

TEST_F(GdbActualWindow, CancelStopsBeforeTheNextFile)
{
    serveNumbered(5);
    logic.onChange = [this] {
        // Cancels once two files are stored. The check of the cancel flag keeps the click from
        // being repeated when it reports a change itself. This callback replaces the one that
        // records the bar.
        if (logic.state().stored.size() == 2 && !logic.state().cancel) logic.cmdButton_Click();
    };
    logic.Start();
    EXPECT_EQ(logic.state().stored.size(), 2);
    EXPECT_EQ(test.messages.shown.at(0).text, "Update aborted, count of files =2\r\n");
}

TEST_F(GdbActualWindow, ResultBoxCancelKeepsTheWindowOpenUntilTheNextClick)
{
    serveNumbered(1);
    logic.show();
    int closes = 0;
    // Plays the part of the window: a request to close first asks Form_QueryUnload(), which
    // decides whether the window really goes away.
    logic.close = [&] {
        ++closes;
        logic.Form_QueryUnload();
    };
    test.messages.answers = {answer::kCancel};
    logic.Start();
    // Start() asked to close once even though the box was answered with Cancel, but the unload
    // query held the window open. The next click on the button closes it.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(logic.state().visible);
    logic.cmdButton_Click();
    EXPECT_FALSE(logic.state().visible);

    logic.show();
    // With OK in the result box the window closes at the end of Start(), without a further click.
    test.messages.answers = {answer::kOk};
    logic.Start();
    EXPECT_FALSE(logic.state().visible);
}

TEST_F(GdbActualWindow, ListOfAThousandNamesIsReadWhole)
{
    QByteArray list;
    // Counting from 100000 to 100999 keeps each number at six digits.
    for (int i = 0; i < 1000; ++i) list += "qoma" + QByteArray::number(100000 + i) + "_00100.gdb\r\n";
    const auto names = GdbActualLogic::parseFileList(list);
    // A refused list gives an empty optional, which must not be dereferenced below.
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(names->size(), 1000);
    // A rest of three characters or fewer is ignored.
    EXPECT_EQ(GdbActualLogic::parseFileList("qoma000001_00100.gdb\r\nab"),
              std::optional<QStringList>(QStringList{QStringLiteral("qoma000001_00100.gdb")}));
    // Any plain file name is listed; what it holds decides whether it is stored.
    EXPECT_EQ(GdbActualLogic::parseFileList("notes.txt\r\nqoma00001_0010.gdb\r\n"),
              std::optional<QStringList>(QStringList{QStringLiteral("notes.txt"), QStringLiteral("qoma00001_0010.gdb")}));
}

} // namespace
