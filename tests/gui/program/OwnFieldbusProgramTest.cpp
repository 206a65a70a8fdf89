// The own CANopen and PROFIBUS-DP links as the program wires them: the
// developer switch opens their dialogs, a connect through a dialog carries
// the object access, and the main window's disconnect and connection test
// reach the dialog of the open link.
#include "link/SampleDrive.h"
#include "link/VerbindCanLogic.h"
#include "link/VerbindPbdpLogic.h"
#include "mainwindow/ConnectCommand.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/frmVerbindCAN.h"
#include "mainwindow/frmVerbindPBDP.h"
#include "mainwindow/frmMain.h"
#include <QAction>
#include "io/IoWindows.h"
#include "operation/OperationPanelWindow.h"
#include "params/ParaListe.h"
#include "program/OwnFieldbusLinks.h"
#include "program/Program.h"
#include "program/RecordingWiring.h"
#include "recordwindow/RecordWindow.h"
#include "sequence/MotionSequenceWindow.h"
#include "support/ProgramOptions.h"
#include "qoma/sim/VendorBusFrontEnd.h"
#include "support/Artefacts.h"
#include "support/LinkSoak.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QCoreApplication>
#include <QTimer>

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <dlfcn.h>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qoma::guitest {
namespace {

using namespace gui;

Program::Options ownLinkOptions(TestState& test)
{
    return programOptions(test, idleComponent());
}

// Connected through an own link: the drive's entries, Disconnect and its
// button usable, the connection entries not.
void expectConnectedMenus(Program& program)
{
    frmMain& form = *program.mainForm();
    for (const char* on : {"mnuDisconnect", "mnuParaFenster", "mnuParaSendAll", "mnuFktBetriebsarten",
                           "mnuFktFehlerspeicher", "mnuFktObjAccess"})
        EXPECT_TRUE(form.entry(QLatin1String(on))->isEnabled()) << on;
    EXPECT_TRUE(form.button(QStringLiteral("Disconnect"))->isEnabled());
    EXPECT_FALSE(form.entry(QStringLiteral("mnuConnectRS485"))->isEnabled());
    EXPECT_FALSE(form.button(QStringLiteral("Connect"))->isEnabled());
}

// The servo drive as the stand-in vendor libraries reach it: its
// description in the program folder, the named libraries beside the program,
// where it looks first.
void installBusDrive(TestState& test, sim::DriveCore& drive, std::initializer_list<const char*> libraries)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    for (const char* library : libraries)
        ASSERT_TRUE(QFile::copy(QStringLiteral(QOMA_PROGRAM_DIR "/") + QString::fromLatin1(library),
                                QDir(test.state.programFolder).filePath(QString::fromLatin1(library))));
    ASSERT_TRUE(driveFromSampleFile(drive, kServoSample));
}

// The libraries find the drive's socket by this variable while it lives.
class BusSocket {
public:
    explicit BusSocket(sim::VendorBusFrontEnd& bus) { ::setenv("QOMA_SIM_SOCKET", bus.socketPath().c_str(), 1); }
    ~BusSocket() { ::unsetenv("QOMA_SIM_SOCKET"); }
    BusSocket(const BusSocket&) = delete;
    BusSocket& operator=(const BusSocket&) = delete;
};

TEST(OwnFieldbusProgram, DeveloperSwitchOpensTheDialogs)
{
    const struct {
        const char* commandLine;
        bool can;
        bool pbdp;
    } rows[] = {
        {"/OWNLINK=CAN", true, false},
        {"/ownlink=pbdp", false, true},
        {"", false, false},
        {"/OWNLINK=RS232", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.commandLine);
        TestSettings::clear();
        TestState test;
        Program program(ownLinkOptions(test));
        ASSERT_EQ(program.start(QString::fromLatin1(row.commandLine)), 0);
        OwnFieldbusLinks& own = program.ownFieldbusLinks();
        ASSERT_TRUE(own.canForm() && own.pbdpForm());
        EXPECT_EQ(own.canForm()->isVisible(), row.can);
        EXPECT_EQ(own.pbdpForm()->isVisible(), row.pbdp);
        EXPECT_EQ(test.state.gUseComponent, !(row.can || row.pbdp));
    }
}

TEST(OwnFieldbusProgram, FormsShowTheirDefaultsAndStoredSettings)
{
    TestSettings::clear();
    TestState test;
    Program program(ownLinkOptions(test));
    program.loadMainWindow();
    OwnFieldbusLinks& own = program.ownFieldbusLinks();
    frmVerbindCAN& can = *own.canForm();
    EXPECT_EQ(can.AdrTextbox->text(), QStringLiteral("127"));
    EXPECT_TRUE(can.IrqText->isHidden());
    own.canLogic().HardwareCombo_Click(QStringLiteral("LPT1"));
    EXPECT_FALSE(can.IrqText->isHidden());
    can.adjustSize();
    saveArtefact(can, QStringLiteral("frmVerbindCAN"));

    frmVerbindPBDP& pbdp = *own.pbdpForm();
    EXPECT_EQ(pbdp.CpNumber->text(), QStringLiteral("1"));
    EXPECT_EQ(pbdp.SlvAdr->text(), QStringLiteral("3"));
    pbdp.adjustSize();
    saveArtefact(pbdp, QStringLiteral("frmVerbindPBDP"));
}

// The CAN dialog keeps one size whether or not the dongle's fields show, as
// the hardware chosen in its list shows and hides them.
TEST(OwnFieldbusProgram, CanDialogKeepsOneSizeAsTheDongleFieldsShowAndHide)
{
    TestSettings::clear();
    TestState test;
    Program program(ownLinkOptions(test));
    program.loadMainWindow();
    frmVerbindCAN& can = *program.ownFieldbusLinks().canForm();
    can.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&can));
    can.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&can));
    ASSERT_TRUE(can.IrqText->isHidden());
    const QSize size = can.size();
    can.HardwareCombo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), can.HardwareCombo);
    // USB, LPT1, LPT1 EPP, PCI: down the list and one back.
    for (const auto& [key, shown] : {std::pair{Qt::Key_Down, true}, std::pair{Qt::Key_Down, true},
                                     std::pair{Qt::Key_Down, false}, std::pair{Qt::Key_Up, true}}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
        SCOPED_TRACE(can.HardwareCombo->currentText().toStdString());
        EXPECT_EQ(can.IrqText->isVisible(), shown);
        EXPECT_EQ(can.IOAdrText->isVisible(), shown);
        EXPECT_EQ(can.size(), size);
    }
}

// The dongle's interrupt is the whole number typed into the dialog, handed to
// the adapter's library; only one that 16 bits cannot hold is refused, named,
// and nothing opens.
TEST(OwnFieldbusProgram, TheDonglesInterruptIsTheNumberTyped)
{
    TestSettings::clear();
    TestState test;
    sim::DriveCore drive;
    ASSERT_NO_FATAL_FAILURE(installBusDrive(test, drive, {"libpcan_dng.so"}));
    sim::VendorBusFrontEnd bus(drive);
    const BusSocket socket(bus);
    void* dongle = ::dlopen(QDir(test.state.programFolder).filePath(QStringLiteral("libpcan_dng.so")).toUtf8().constData(),
                            RTLD_NOW);
    ASSERT_NE(dongle, nullptr);
    const auto setDongle = reinterpret_cast<void (*)(std::uint32_t, std::uint16_t)>(
        ::dlsym(dongle, "qomasim_pcanlight_set_dongle"));
    const auto callLog = reinterpret_cast<std::size_t (*)(char*, std::size_t)>(::dlsym(dongle, "qomasim_pcanlight_call_log"));
    ASSERT_TRUE(setDongle && callLog);
    const auto takeLog = [callLog] {
        std::string text(callLog(nullptr, 0) + 1, '\0');
        callLog(text.data(), text.size());
        return std::string(text.c_str());
    };
    {
        Program program(ownLinkOptions(test));
        ASSERT_EQ(program.start(QStringLiteral("/OWNLINK=CAN")), 0);
        OwnFieldbusLinks& own = program.ownFieldbusLinks();
        ASSERT_NE(own.canForm(), nullptr);
        frmVerbindCAN& can = *own.canForm();
        ASSERT_TRUE(can.isVisible());
        can.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&can));
        can.HardwareCombo->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        ASSERT_EQ(can.HardwareCombo->currentText(), QStringLiteral("LPT1"));
        const auto typeIrq = [&can](const char* text) {
            QTest::mouseClick(can.IrqText, Qt::LeftButton);
            if (!can.IrqText->hasFocus()) can.IrqText->setFocus(Qt::MouseFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), can.IrqText);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
            QTest::mouseClick(can.ConnectCANButton, Qt::LeftButton);
        };
        for (const char* refused : {"32768", "-32769", "70000", "7.5", "irq", ""}) {
            SCOPED_TRACE(refused);
            test.messages.shown.clear();
            takeLog();
            ASSERT_NO_FATAL_FAILURE(typeIrq(refused));
            ASSERT_EQ(test.messages.shown.size(), 1u);
            EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("The IRQ must be a whole number from -32768 to 32767"));
            EXPECT_EQ(takeLog().find("CAN_Init"), std::string::npos);
            EXPECT_EQ(test.state.gConnectionKind, 0);
        }
        // A line the dongle does not use reaches its library, which finds no controller there.
        test.messages.shown.clear();
        takeLog();
        ASSERT_NO_FATAL_FAILURE(typeIrq("-1"));
        EXPECT_NE(takeLog().find("CAN_Init(0x031C,0,5,0x378,65535)"), std::string::npos);
        EXPECT_EQ(test.state.gConnectionKind, 0);
        ASSERT_FALSE(test.messages.shown.empty());
        EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("Error during CAN initialisation")))
            << test.messages.shown[0].text.toStdString();
        // The dongle on interrupt 3 connects.
        setDongle(0x378, 3);
        test.messages.shown.clear();
        ASSERT_NO_FATAL_FAILURE(typeIrq("3"));
        EXPECT_NE(takeLog().find("CAN_Init(0x031C,0,5,0x378,3)"), std::string::npos);
        ASSERT_EQ(test.state.gConnectionKind, 2)
            << (test.messages.shown.empty() ? std::string() : test.messages.shown.back().text.toStdString());
        program.connectCommand().VerbindungTrennen(false);
        EXPECT_EQ(test.state.gConnectionKind, 0);
    }
    ::dlclose(dongle);
}

TEST(OwnFieldbusProgram, MainWindowDisconnectAndTestReachTheOpenLink)
{
    TestSettings::clear();
    TestState test;
    sim::DriveCore drive;
    ASSERT_NO_FATAL_FAILURE(installBusDrive(test, drive, {"libdplib.so", "libpcan_usb.so"}));
    sim::VendorBusFrontEnd bus(drive);
    const BusSocket socket(bus);
    {
        Program program(ownLinkOptions(test));
        ASSERT_EQ(program.start(QStringLiteral("/OWNLINK=PBDP")), 0);
        OwnFieldbusLinks& own = program.ownFieldbusLinks();
        own.pbdpLogic().ConnectPBDPButton_Click();
        ASSERT_EQ(test.state.gConnectionKind, 3) << (test.messages.shown.empty() ? std::string() : test.messages.shown.back().text.toStdString());
        EXPECT_FALSE(own.pbdpForm()->isVisible());
        expectConnectedMenus(program);
        EXPECT_EQ(program.link().readObject(1, 1, QString()), QStringLiteral("00005301"));
        program.connectCommand().DoDummyRead();
        EXPECT_EQ(test.state.gConnectionKind, 3);
        program.connectCommand().VerbindungTrennen(false);
        EXPECT_EQ(test.state.gConnectionKind, 0);
        EXPECT_EQ(drive.value(1, 10), 0u);

        own.openDialog(QStringLiteral("CAN"));
        own.canLogic().ConnectCANButton_Click();
        ASSERT_EQ(test.state.gConnectionKind, 2);
        expectConnectedMenus(program);
        program.connectCommand().DoDummyRead();
        EXPECT_EQ(test.state.gConnectionKind, 2);
        program.connectCommand().VerbindungTrennen(false);
        EXPECT_EQ(test.state.gConnectionKind, 0);
        EXPECT_EQ(drive.value(1, 10), 0u);
    }
}

// The field case: over the own CAN link the main window's status poll (a
// timer) comes due inside a running SDO exchange. The exchange's wait lets
// no event run, so the poll runs after it: the exchange keeps its answer,
// the poll reads on a free link and the link stays up.
TEST(OwnFieldbusProgram, StatusPollDueInARunningExchangeRunsAfterItAndKeepsTheLink)
{
    TestSettings::clear();
    TestState test;
    sim::DriveCore drive;
    ASSERT_NO_FATAL_FAILURE(installBusDrive(test, drive, {"libpcan_usb.so"}));
    sim::VendorBusFrontEnd bus(drive);
    const BusSocket socket(bus);
    {
        Program program(ownLinkOptions(test));
        ASSERT_EQ(program.start(QStringLiteral("/OWNLINK=CAN")), 0);
        program.ownFieldbusLinks().canLogic().ConnectCANButton_Click();
        ASSERT_EQ(test.state.gConnectionKind, 2);
        ASSERT_NE(program.mainWindow(), nullptr);
        sim::FaultSwitches faults;
        faults.lateAnswer = std::chrono::milliseconds(50);
        drive.setFaults(faults);
        drive.clearAccessLog();

        QObject scope; // the timer ends with the test
        bool polled = false;
        QTimer::singleShot(0, &scope, [&] {
            program.mainWindow()->StatusAktualisieren();
            polled = true;
        });
        EXPECT_EQ(program.link().readObject(1, 1, QString()), QStringLiteral("00005301"));
        // The transfer's wait lets no window event run: the tick due in it
        // comes after it, on a free link.
        EXPECT_FALSE(polled);
        QCoreApplication::processEvents();
        EXPECT_TRUE(polled);
        EXPECT_EQ(test.state.gConnectionKind, 2);
        for (const auto& box : test.messages.shown) ADD_FAILURE() << box.text.toStdString();
        // The next tick reads the status word.
        program.mainWindow()->StatusAktualisieren();
        EXPECT_EQ(test.state.gConnectionKind, 2);
        bool statusRead = false;
        for (const auto& access : drive.accessLog()) statusRead = statusRead || (access.index == 28 && access.subindex == 2);
        EXPECT_TRUE(statusRead);
        program.connectCommand().VerbindungTrennen(false);
    }
}

// The field case of the own CAN link, connected with the dialog's defaults:
// it held for about 5 s, until a status poll came inside the connection
// test's node-guard read and its refused read was taken as a lost link.
TEST(OwnFieldbusProgram, OwnLinksHoldThroughMinutesOfPollingWithEveryWindowOpen)
{
    TestSettings::clear();
    TestState test;
    sim::DriveCore drive;
    ASSERT_NO_FATAL_FAILURE(installBusDrive(test, drive, {"libdplib.so", "libpcan_usb.so"}));
    sim::VendorBusFrontEnd bus(drive);
    const BusSocket socket(bus);
    {
        Program program(ownLinkOptions(test));
        ASSERT_EQ(program.start(QStringLiteral("/OWNLINK=CAN")), 0);
        OwnFieldbusLinks& own = program.ownFieldbusLinks();
        own.canLogic().ConnectCANButton_Click();
        ASSERT_EQ(test.state.gConnectionKind, 2);
        EXPECT_EQ(program.mainWindow()->TestConectTimer().interval(), 2500);
        {
            SCOPED_TRACE("CAN");
            holdLinkWithEveryWindowOpen(program, test, drive);
        }
        program.connectCommand().VerbindungTrennen(false);
        ASSERT_EQ(test.state.gConnectionKind, 0);
        test.messages.shown.clear();

        own.openDialog(QStringLiteral("PBDP"));
        own.pbdpLogic().ConnectPBDPButton_Click();
        ASSERT_EQ(test.state.gConnectionKind, 3);
        // The DP connect leaves the connection test off; the first relayed
        // message switches it on, as here.
        program.mainWindow()->TestConectTimer().start();
        {
            SCOPED_TRACE("PROFIBUS-DP");
            holdLinkWithEveryWindowOpen(program, test, drive);
        }
        program.connectCommand().VerbindungTrennen(false);
        EXPECT_EQ(test.state.gConnectionKind, 0);
    }
}

// Node guarding deactivated in the CAN dialog: the guard time 0 gives the
// connection test no interval, and it does not run (at 0 it would fire
// without pause).
TEST(OwnFieldbusProgram, CanWithoutNodeGuardingRunsNoConnectionTest)
{
    TestSettings::clear();
    TestState test;
    sim::DriveCore drive;
    ASSERT_NO_FATAL_FAILURE(installBusDrive(test, drive, {"libpcan_usb.so"}));
    sim::VendorBusFrontEnd bus(drive);
    const BusSocket socket(bus);
    {
        Program program(ownLinkOptions(test));
        ASSERT_EQ(program.start(QStringLiteral("/OWNLINK=CAN")), 0);
        VerbindCanLogic& can = program.ownFieldbusLinks().canLogic();
        can.Check1_Click(true);
        can.ConnectCANButton_Click();
        ASSERT_EQ(test.state.gConnectionKind, 2);
        EXPECT_FALSE(test.state.gNodeGuarding);
        PollTimer& connectionTest = program.mainWindow()->TestConectTimer();
        EXPECT_EQ(connectionTest.interval(), 0);
        EXPECT_FALSE(connectionTest.isActive());
        // A relayed message switches it on again afterwards: still nothing runs.
        connectionTest.stop();
        connectionTest.start();
        EXPECT_FALSE(connectionTest.isActive());
        program.connectCommand().VerbindungTrennen(false);
    }
}

// The field case of the own CAN link: the user opened the motion-sequence
// editor while a poll's exchange waited, and the editor's reads were turned
// away ("Another exchange is running on the CAN link"). The user's click
// waits for the exchange to end; the editor then opens and reads its objects
// with the link free.
TEST(OwnFieldbusProgram, WindowOpenedWhileAPollWaitsReadsOnceTheExchangeEnds)
{
    TestSettings::clear();
    TestState test;
    sim::DriveCore drive;
    ASSERT_NO_FATAL_FAILURE(installBusDrive(test, drive, {"libpcan_usb.so"}));
    sim::VendorBusFrontEnd bus(drive);
    const BusSocket socket(bus);
    {
        Program program(ownLinkOptions(test));
        ASSERT_EQ(program.start(QStringLiteral("/OWNLINK=CAN")), 0);
        program.ownFieldbusLinks().canLogic().ConnectCANButton_Click();
        ASSERT_EQ(test.state.gConnectionKind, 2);
        MainWindowLogic& main = *program.mainWindow();
        sim::FaultSwitches faults;
        faults.lateAnswer = std::chrono::milliseconds(50);
        drive.setFaults(faults);
        drive.clearAccessLog();

        // The user's click on the entry, as the window system brings it
        // while the poll's exchange waits for its answer: once the drive has
        // the poll's request for the status word, whose answer comes late.
        QPushButton entry(QStringLiteral("Dataset"));
        bool opened = false;
        QObject::connect(&entry, &QPushButton::clicked, [&main, &opened] {
            main.menuCommand(QStringLiteral("mnuDataset"));
            opened = true;
        });
        entry.resize(80, 24);
        entry.show();
        const QPointF at(10, 10);
        // Made here: a mouse event made in another thread would make the
        // application's pointing device there.
        const QPointF global = entry.mapToGlobal(at);
        auto press = std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier);
        auto release = std::make_unique<QMouseEvent>(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                     Qt::NoButton, Qt::NoModifier);
        std::thread user([&drive, &entry, &press, &release] {
            const bool polling = drive.waitForLog(
                [](const std::vector<sim::AccessRecord>& log) {
                    return std::any_of(log.begin(), log.end(),
                                       [](const auto& access) { return access.index == 28 && access.subindex == 2; });
                },
                std::chrono::minutes(1));
            if (!polling) return; // no click: the window's check below fails
            QCoreApplication::postEvent(&entry, press.release());
            QCoreApplication::postEvent(&entry, release.release());
        });
        main.StatusAktualisieren();
        user.join();
        // The poll's exchange has ended; the editor's reads need no late answers.
        drive.setFaults({});
        ASSERT_TRUE(QTest::qWaitFor([&opened] { return opened; }, 10000));

        for (const QString& error : main.state().errorEntries)
            EXPECT_FALSE(error.contains(QStringLiteral("Another exchange is running"))) << error.toStdString();
        // The poll's status word first, then the editor's objects.
        bool statusRead = false;
        bool modeRead = false;
        bool recordCountRead = false;
        for (const auto& access : drive.accessLog()) {
            statusRead = statusRead || (access.index == 28 && access.subindex == 2);
            modeRead = modeRead || (statusRead && access.index == 28 && access.subindex == 1);
            recordCountRead = recordCountRead || (statusRead && access.index == 53 && access.subindex == 1);
        }
        EXPECT_TRUE(modeRead);
        EXPECT_TRUE(recordCountRead);
        EXPECT_EQ(test.state.gConnectionKind, 2);
        program.connectCommand().VerbindungTrennen(false);
    }
}

// Connects the program, started with the developer switch, over the own link
// named ("CAN" or "PBDP"); false when the link did not come up.
bool connectOwnLink(Program& program, TestState& test, const QString& link)
{
    if (program.start(QStringLiteral("/OWNLINK=") + link) != 0) return false;
    OwnFieldbusLinks& own = program.ownFieldbusLinks();
    if (link == QStringLiteral("CAN")) {
        own.canLogic().ConnectCANButton_Click();
        return test.state.gConnectionKind == connectionkind::kCan;
    }
    own.pbdpLogic().ConnectPBDPButton_Click();
    return test.state.gConnectionKind == connectionkind::kProfibus;
}

bool noWidgetNamed(const char* name)
{
    for (const QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String(name)) return false;
    return true;
}

// A drive that stops answering on an own link: the lost link is told (over
// PROFIBUS-DP with the channel's texts), and the drive's windows go with the
// link on every own link, as on the others.
TEST(OwnFieldbusProgram, ALostLinkClosesTheDrivesWindowsOnEveryOwnLink)
{
    struct Row {
        const char* link;
        const char* library;
        // The boxes the loss shows, in order; empty: not compared.
        std::vector<int> texts;
    };
    const Row rows[] = {
        {"CAN", "libpcan_usb.so", {}},
        {"PBDP", "libdplib.so", {3101, 3103, 3117}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.link);
        TestSettings::clear();
        TestState test;
        sim::DriveCore drive;
        ASSERT_NO_FATAL_FAILURE(installBusDrive(test, drive, {row.library}));
        sim::VendorBusFrontEnd bus(drive);
        const BusSocket socket(bus);
        Program program(ownLinkOptions(test));
        ASSERT_TRUE(connectOwnLink(program, test, QString::fromLatin1(row.link)));
        MainWindowLogic& main = *program.mainWindow();
        // The operation panel and the IO window, open and polled.
        main.StatusAktualisieren();
        program.operationPanel().showPanel();
        main.menuCommand(QStringLiteral("mnuIO"));
        ASSERT_NE(program.ioWindows().flexForm(), nullptr);
        ASSERT_TRUE(program.operationPanel().panelLoaded());
        for (const auto& box : test.messages.shown) ADD_FAILURE() << box.text.toStdString();
        test.messages.shown.clear();

        sim::FaultSwitches silent;
        silent.noAnswer = true;
        drive.setFaults(silent);
        main.StatusAktualisieren();

        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return !program.ioWindows().flexForm() && !program.operationPanel().panelLoaded() &&
                       noWidgetNamed("frmIOflex") && noWidgetNamed("frmOperation");
            },
            5000))
            << "the drive's windows stay open";
        ASSERT_FALSE(test.messages.shown.empty());
        EXPECT_EQ(test.messages.shown.back().text, test.state.str(3117));
        if (!row.texts.empty()) {
            QStringList shown;
            for (const auto& box : test.messages.shown) shown << box.text;
            const QStringList expected{test.state.str(row.texts[0]) + QStringLiteral("\r\n") + test.state.str(row.texts[1]),
                                       test.state.str(row.texts[2])};
            EXPECT_EQ(shown.join(u'|').toStdString(), expected.join(u'|').toStdString());
        }
    }
}

// Signals forced in the drive, and the user cancels at the forcing question
// on each road that asks it before the link goes: the link stays and so does
// every window, the recording window too. Each road asks once (a second
// Cancel is at hand for a road that would ask again).
TEST(OwnFieldbusProgram, ADisconnectCancelledAtTheForcingQuestionLeavesEveryWindowAsItWas)
{
    struct Road {
        const char* name;
        std::function<void(Program&)> ask;
    };
    const Road roads[] = {
        {"Disconnect", [](Program& program) { program.mainWindow()->mnuDisconnect_Click(); }},
        {"Exit", [](Program& program) { program.mainWindow()->mnuFileExit_Click(); }},
        {"Close", [](Program& program) { program.mainForm()->close(); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        TestSettings::clear();
        TestState test;
        sim::DriveCore drive;
        ASSERT_NO_FATAL_FAILURE(installBusDrive(test, drive, {"libpcan_usb.so"}));
        sim::VendorBusFrontEnd bus(drive);
        const BusSocket socket(bus);
        Program program(ownLinkOptions(test));
        // Input 1 forced to 1 before the program came.
        const auto address = [](const char* name) {
            ParaListe list;
            qint16 index = 0;
            qint16 subindex = 0;
            EXPECT_TRUE(list.ladeGdbDatei(kSampleDatabase + u'/' + kServoSample) &&
                        list.getIndexSubindex(QString::fromLatin1(name), index, subindex))
                << name;
            return std::pair{std::uint16_t(index), std::uint16_t(subindex)};
        };
        const auto mask = address("IO_DINFORCEMSK");
        const auto value = address("IO_DINFORCEVAL");
        ASSERT_TRUE(drive.write(mask.first, mask.second, 1).ok());
        ASSERT_TRUE(drive.write(value.first, value.second, 1).ok());

        ASSERT_TRUE(connectOwnLink(program, test, QStringLiteral("CAN")));
        MainWindowLogic& main = *program.mainWindow();
        ASSERT_FALSE(test.state.gNoForcing) << "the connect learns the forcing";
        main.StatusAktualisieren();
        program.operationPanel().showPanel();
        main.menuCommand(QStringLiteral("mnuAufzeichnung"));
        RecordWindow& scope = program.recordingWiring().window();
        ASSERT_TRUE(scope.isLoaded());
        ASSERT_TRUE(scope.subWindow()->isVisible());
        ASSERT_TRUE(program.operationPanel().panelForm()->isVisible());
        for (const auto& box : test.messages.shown) ADD_FAILURE() << box.text.toStdString();
        test.messages.shown.clear();

        test.messages.answers = {answer::kCancel, answer::kCancel};
        road.ask(program);
        ASSERT_EQ(test.messages.shown.size(), 1u);
        for (const auto& shown : test.messages.shown) EXPECT_EQ(shown.text, test.state.str(3595));
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kCan);
        EXPECT_TRUE(program.mainForm()->isVisible());
        EXPECT_TRUE(scope.subWindow()->isVisible()) << "the recording window is hidden";
        EXPECT_TRUE(program.operationPanel().panelForm()->isVisible());
        EXPECT_EQ(drive.value(mask.first, mask.second), 1u);
        EXPECT_EQ(drive.value(value.first, value.second), 1u);
        EXPECT_FALSE(test.state.gNoForcing);
        program.mainWindow()->VerbindungTrennen(true);
    }
}

} // namespace
} // namespace qoma::guitest
