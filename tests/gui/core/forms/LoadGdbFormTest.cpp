// The missing description file window offscreen, against a local server: a
// failed download leaves it open with its log, a good one ends it with the
// stored file, Cancel ends it with none.
#include "core/DatabaseDownload.h"
#include "core/forms/frmLoadGdb.h"
#include "support/Artefacts.h"
#include "support/LocalHttpServer.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;
using qoma::guitest::LocalHttpServer;
using qoma::guitest::TestSettings;

// Sets up a wanted file, version 00107, that is not in the database folder, and points the
// download at a local server with no routes yet. Each test adds the routes it needs.
class LoadGdbForm : public testing::Test {
protected:
    LoadGdbForm()
    {
        TestSettings::clear();
        TestSettings::set(kServerSetting, server.base());
        QDir().mkpath(Util::databaseFolder(test.state.programFolder));
        logic.setProgAndVers(QStringLiteral("123.40"), QStringLiteral("0.107"), QStringLiteral("qoma012340_00107.gdb"),
                             QStringLiteral("qoma012340_*.gdb"), QString(),
                             Util::databaseFolder(test.state.programFolder) + QStringLiteral("qoma012340_00107.gdb"));
    }
    qoma::guitest::TestState test;
    LocalHttpServer server;
    // Members are built in the order they stand: the logic takes the test state and the form takes
    // the logic, so both must come after what they refer to. The constructor body runs last, when
    // the form already exists.
    LoadGdbLogic logic{test.state, nullptr, [](const QByteArray&) { return true; }, 400};
    frmLoadGdb form{test.state, logic};
};

TEST_F(LoadGdbForm, FailedDownloadStaysOpenThenAGoodOneEndsIt)
{
    EXPECT_EQ(form.windowTitle(), "File is missing");
    EXPECT_EQ(form.UseInetCommand->text(), "Internet download");
    EXPECT_EQ(form.AbortCommand->text(), "Cancel");
    // runModal() blocks, so the clicks are queued first and run inside its event loop. A click
    // returns only when its download has ended, which lets the checks follow directly.
    QTimer::singleShot(0, &form, [this] {
        QTest::mouseClick(form.UseInetCommand, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.InetStatusText->toPlainText().contains(QStringLiteral("404 Not Found")));
        qoma::guitest::saveArtefact(form, QStringLiteral("frmLoadGdb"));
        // Only now does the server have a file. Its version 00100 is not the wanted 00107 but fits
        // the pattern qoma012340_*.gdb, so the second click succeeds and ends runModal().
        server.serveFile(QStringLiteral("/qoma012340_00100.gdb"), "#QOMA#\r\n[ParameterData]\r\n");
        QTest::mouseClick(form.UseInetCommand, Qt::LeftButton);
    });
    // Stored under the drive's own version's name.
    EXPECT_EQ(form.runModal(), Util::databaseFolder(test.state.programFolder) + QStringLiteral("qoma012340_00107.gdb"));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(LoadGdbForm, CancelEndsWithoutAFile)
{
    QTimer::singleShot(0, &form, [this] { QTest::mouseClick(form.AbortCommand, Qt::LeftButton); });
    EXPECT_TRUE(form.runModal().isEmpty());
    // Cancel must not have contacted the server at all, not even for a listing.
    EXPECT_TRUE(server.requested.isEmpty());
}

} // namespace
