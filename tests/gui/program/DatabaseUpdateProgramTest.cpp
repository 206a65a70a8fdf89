// The update of all description files from the main window's menu, against a
// local update server: the window is not modal, so the main window stays
// usable while its log stays open for reading after the run.
#include "core/DatabaseDownload.h"
#include "core/forms/frmGdbActual.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/frmMain.h"
#include "program/Program.h"
#include "support/LocalHttpServer.h"
#include "support/ProgramOptions.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

TEST(DatabaseUpdateProgram, WindowStaysOpenForReadingWithoutBlockingTheMainWindow)
{
    TestSettings::clear();
    TestState test;
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    TestSettings::set(kServerSetting, server.base());
    QDir().mkpath(Util::databaseFolder(test.state.programFolder));
    server.routes[QStringLiteral("/files")] = {LocalHttpServer::Kind::Answer, "HTTP/1.1 200 OK",
                                               "qoma000001_00100.gdb\r\n"};
    // The program stores only a description it can load: the shipped one.
    QFile shipped(QStringLiteral(QOMA_PROGRAM_DIR "/database/qoma212490_00260.gdb"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    server.serveFile(QStringLiteral("/qoma000001_00100.gdb"), shipped.readAll());

    Program program(programOptions(test, idleComponent()));
    MainWindowLogic& main = program.loadMainWindow();
    program.mainForm()->show();

    // Looked at from the event loop once a run has shown its result: the
    // menu command has returned, and no window blocks the main window.
    bool inCommand = false;
    bool looked = false;
    bool heldInCommand = false;
    QWidget* modal = nullptr;
    test.messages.whileShown = [&](const ShownMessage&) {
        QTimer::singleShot(0, [&] {
            looked = true;
            modal = QApplication::activeModalWidget();
            heldInCommand = inCommand;
            // A window held open inside the command is closed here, so that
            // the command ends (the result box's Cancel refused one close).
            if (inCommand && program.databaseUpdateForm()) program.databaseUpdateForm()->close();
        });
    };
    const auto runFromTheMenu = [&](int resultAnswer) {
        looked = false;
        test.messages.answers = {resultAnswer};
        inCommand = true;
        main.menuCommand(QStringLiteral("mnuGeraetedatenAktual"));
        inCommand = false;
        EXPECT_TRUE(QTest::qWaitFor([&] { return looked; }, 5000));
        EXPECT_FALSE(heldInCommand) << "the menu command held the window open";
        EXPECT_EQ(modal, nullptr);
    };

    runFromTheMenu(answer::kCancel); // keep the window open
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, "Update successful, count of files =1\r\n");
    // Open for reading beside a usable main window.
    frmGdbActual* form = program.databaseUpdateForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(form->listboxGdbAct->count(), 1);
    EXPECT_EQ(form->listboxGdbAct->item(0)->text(), "qoma000001_00100.gdb");

    // Another run from the menu uses the open window; closed after its OK.
    runFromTheMenu(answer::kOk);
    EXPECT_EQ(program.databaseUpdateForm(), nullptr);

    // Kept open again, it goes with the other child windows at a connection change.
    runFromTheMenu(answer::kCancel);
    ASSERT_NE(program.databaseUpdateForm(), nullptr);
    main.unloadAll(false);
    EXPECT_EQ(program.databaseUpdateForm(), nullptr);
}

} // namespace
} // namespace qoma::guitest
