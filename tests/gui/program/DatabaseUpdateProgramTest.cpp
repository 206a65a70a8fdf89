// The update of all description files from the main window's menu, against a
// local update server: the window is not modal, so the main window stays
// usable while its log stays open for reading after the run. A whole file
// whose data section names a parameter twice is stored, by the update and by
// the missing-file window of a connect alike, and the connect loads it with
// the reader's own account of the fault.
#include "core/DatabaseDownload.h"
#include "core/forms/frmGdbActual.h"
#include "link/FakeComponent.h"
#include "link/SampleDrive.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/ProgramFixture.h"
#include "mainwindow/frmMain.h"
#include "params/ParaListe.h"
#include "program/Program.h"
#include "support/LocalHttpServer.h"
#include "support/ModalWindowAnswer.h"
#include "support/ProgramOptions.h"
#include "support/RowNames.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qoma::guitest {
namespace {

using namespace gui;
using qoma::test::PrintTo;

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

// The servo sample with its first data row once more just before its last:
// whole and marked, but the repeated row's name comes twice. The line of the
// repeat is given back.
QByteArray withARepeatedRow(const QByteArray& sample, qsizetype& repeatLine)
{
    const qsizetype first = sample.indexOf("\r\n1,1,") + 2;
    const QByteArray firstRow = sample.mid(first, sample.indexOf("\r\n", first) + 2 - first);
    const qsizetype last = sample.indexOf("\r\n47,56,") + 2;
    repeatLine = sample.left(last).count('\n') + 1;
    return sample.left(last) + firstRow + sample.mid(last);
}

struct FakeDrive {
    sim::DriveCore drive;
    FakeComponent component{drive};
};

class RepeatedRowDownload;
struct RepeatedRowRoad {
    const char* name;
    // What the user does before the connect.
    std::function<void(RepeatedRowDownload&)> before;
    // The connect finds the file missing and the user downloads it there.
    bool downloadAtTheConnect;
    // The box the road ends with before the connect loads the file.
    QString stored;
};

class RepeatedRowDownload : public FakeDrive,
                            public ProgramFixture,
                            public ::testing::WithParamInterface<RepeatedRowRoad> {
public:
    RepeatedRowDownload() : ProgramFixture([this] { return component.managerPtr(); }) {}
    using ProgramFixture::program;
    using ProgramFixture::test;
    using ProgramFixture::window;

    void SetUp() override
    {
        ASSERT_TRUE(server.listening());
        TestSettings::set(kServerSetting, server.base());
        ASSERT_TRUE(driveFromSampleFile(drive, kServoSample)); // no file in the database folder
        ASSERT_TRUE(QDir().mkpath(Util::databaseFolder(test.state.programFolder)));
        QFile sample(kSampleDatabase + u'/' + kServoSample);
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        served = withARepeatedRow(sample.readAll(), repeatLine);
        server.serveFile(u'/' + kServoSample, served);
        server.routes[QStringLiteral("/files")] = {LocalHttpServer::Kind::Answer, "HTTP/1.1 200 OK",
                                                   kServoSample.toLatin1() + "\r\n"};
        load();
    }

    LocalHttpServer server;
    QByteArray served;
    qsizetype repeatLine = 0;
};

TEST_P(RepeatedRowDownload, IsStoredAndTheConnectLoadsTheRowsBeforeTheRepeat)
{
    const RepeatedRowRoad& row = GetParam();
    row.before(*this);
    // The missing-file window: the download at the first look when the road
    // takes it there, else (and after a download that stored nothing) Cancel.
    int clicks = 0;
    bool clicking = false;
    ModalWindowAnswer missing("frmLoadGdb", [&](QWidget& modal) {
        if (clicking) return; // the download runs inside the click
        clicking = true;
        const char* button = row.downloadAtTheConnect && clicks == 0 ? "UseInetCommand" : "AbortCommand";
        ++clicks;
        QTest::mouseClick(modal.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        clicking = false;
    });
    form->findChild<QAction*>(QStringLiteral("mnuConnectRS485"))->trigger();
    EXPECT_EQ(clicks, row.downloadAtTheConnect ? 1 : 0);

    const QString path = databaseFilePath(test.state.programFolder, kServoSample);
    QFile stored(path);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), served + "\r\n");
    // The reader's box, as any load of the file gives it: the rows before
    // the repeat are loaded, the rest of the data section is not; the
    // connect goes on.
    ASSERT_EQ(test.messages.shown.size(), 2u);
    EXPECT_EQ(test.messages.shown[0].text, row.stored);
    const ShownMessage& box = test.messages.shown[1];
    EXPECT_EQ(box.title, QStringLiteral("ERROR"));
    EXPECT_EQ(box.text, QStringLiteral("Error when reading fileladeParameterData") + path +
                            QStringLiteral("\r\nline %1: the name 'MAND_PRGNR' is given twice").arg(repeatLine));
    EXPECT_EQ(box.buttons, MessageButtons::AbortRetryIgnore);
    EXPECT_NE(list.getParameter(47, 55), nullptr);
    EXPECT_EQ(list.getParameter(47, 56), nullptr);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_TRUE(test.state.gParameterListValid);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, RepeatedRowDownload,
    ::testing::Values(
        RepeatedRowRoad{"MissingFileWindow", [](RepeatedRowDownload&) {}, true,
                        QStringLiteral("Internet download successful.\nFile installed.")},
        RepeatedRowRoad{"OnlineUpdate",
                        [](RepeatedRowDownload& t) {
                            t.test.messages.answers = {answer::kOk}; // the result box closes the window
                            t.window->menuCommand(QStringLiteral("mnuGeraetedatenAktual"));
                            EXPECT_EQ(t.program.databaseUpdateForm(), nullptr);
                        },
                        false, QStringLiteral("Update successful, count of files =1\r\n")}),
    test::RowName());

} // namespace
} // namespace qoma::guitest
