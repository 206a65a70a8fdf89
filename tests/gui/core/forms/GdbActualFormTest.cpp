// The update window offscreen against a local server: a run fills the log,
// the bar and the list; after the result box's Cancel it stays open until its
// button is clicked.
#include "core/DatabaseDownload.h"
#include "core/forms/frmGdbActual.h"
#include "support/Artefacts.h"
#include "support/LocalHttpServer.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QDir>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;
using qoma::guitest::LocalHttpServer;
using qoma::guitest::TestSettings;

TEST(GdbActualForm, RunShowsItsStepsAndStaysForReading)
{
    // Clearing has to come before the server address is set, or it would wipe that address as
    // well.
    TestSettings::clear();
    qoma::guitest::TestState test;
    LocalHttpServer server;
    TestSettings::set(kServerSetting, server.base());
    QDir().mkpath(Util::databaseFolder(test.state.programFolder));
    // The listing names two files but only the first gets a route of its own. This is why the list
    // box ends with a single row although the bar still reaches 100.
    server.routes[QStringLiteral("/files")] = {LocalHttpServer::Kind::Answer, "HTTP/1.1 200 OK",
                                               "qoma000001_00100.gdb\r\nqoma000002_00100.gdb\r\n"};
    server.serveFile(QStringLiteral("/qoma000001_00100.gdb"), "#QOMA#\r\n[ParameterData]\r\n");
    // The check passed in accepts any content, so the short file body below is enough for a good
    // download.
    GdbActualLogic logic(test.state, [](const QByteArray&) { return true; }, 400);
    frmGdbActual form(test.state, logic);
    EXPECT_EQ(form.windowTitle(), "Update device description files");
    logic.show();
    // The answer must be in place before Start(), because the result box is asked for during the
    // run and the checks follow as soon as Start() returns.
    test.messages.answers = {answer::kCancel};
    logic.Start();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.progbarGdbAct->value(), 100);
    ASSERT_EQ(form.listboxGdbAct->count(), 1);
    EXPECT_EQ(form.listboxGdbAct->item(0)->text(), "qoma000001_00100.gdb");
    qoma::guitest::saveArtefact(form, QStringLiteral("frmGdbActual"));
    QTest::mouseClick(form.cmdButton, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
