// The program's end or a disconnect with a signal forced, end to end:
// connected over the serial Modbus library to the simulated drive, command
// access taken, an IO forced in the IO window the drive type uses; the main
// window's close, File > Exit, Disconnect or the connection dialog's button
// asks to reset the forcing in a real message box. OK resets it in the drive
// while the link is up; Exit, Disconnect and the dialog's button then end with
// the orderly disconnect (handshake 1.10 given back), the main window's close
// ends the program without one. Cancel keeps program, link and forcing, each
// road asking once. A link lost with a signal forced asks nothing, and the
// next link learns the drive's forcing.
// A message box over the flexible IO window does not stop its poll.
#include "link/SampleDrive.h"
#include "support/LiveMessageBoxes.h"
#include "support/ModalWindowAnswer.h"
#include "support/ProgramOptions.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include "core/AppState.h"
#include "core/services/MessageService.h"
#include "connection/VerbindSerLogic.h"
#include "fixtures/rtu/PortFolder.h"
#include "io/IoWindows.h"
#include "mainwindow/CommandSwitches.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/frmMain.h"
#include "params/ParaListe.h"
#include "program/Program.h"
#include "qoma/sim/DriveBehaviours.h"
#include "qoma/sim/DriveStateMachine.h"
#include "qoma/sim/FaultSwitches.h"
#include "qoma/sim/IoObjects.h"
#include "qoma/sim/RtuFrontEnd.h"

#include <QAction>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace qoma::guitest {
namespace {

using namespace gui;

constexpr int kCom = 23;

enum class Road {
    Close,            // the main window's own close
    Exit,             // File > Exit
    Disconnect,       // the Disconnect command
    DialogDisconnect  // the connection dialog's button while connected
};

struct ForcedCloseRow {
    const char* name;
    bool flexible;  // the servo type's flexible IO window, else the stepper's fixed one
    Road road;
    int answer;     // to the forcing question
};

const ForcedCloseRow kRows[] = {
    {"FlexibleWindowClose", true, Road::Close, answer::kOk},
    {"FlexibleWindowExit", true, Road::Exit, answer::kOk},
    {"FixedWindowClose", false, Road::Close, answer::kOk},
    {"FixedWindowExit", false, Road::Exit, answer::kOk},
    {"FlexibleWindowExitCancelled", true, Road::Exit, answer::kCancel},
    {"FixedWindowExitCancelled", false, Road::Exit, answer::kCancel},
    {"FixedWindowCloseCancelled", false, Road::Close, answer::kCancel},
    {"FlexibleWindowDisconnect", true, Road::Disconnect, answer::kOk},
    {"FixedWindowDialogDisconnect", false, Road::DialogDisconnect, answer::kOk},
    {"FixedWindowDisconnectCancelled", false, Road::Disconnect, answer::kCancel},
    {"FlexibleWindowDialogDisconnectCancelled", true, Road::DialogDisconnect, answer::kCancel},
};

bool closesProgram(Road road)
{
    return road == Road::Close || road == Road::Exit;
}

// The drive, its line and the port folder outlive the program.
struct ForcedCloseDrive {
    explicit ForcedCloseDrive(const QString& sample)
    {
        EXPECT_TRUE(driveFromSampleFile(drive, sample));
        handles = sim::addDriveBehaviours(drive);
        rtu = std::make_unique<sim::RtuFrontEnd>(drive, sim::RtuSettings{});
        ports.link(kCom, rtu->devicePath());
    }
    testing::PortFolder ports;
    sim::DriveCore drive;
    sim::DriveBehaviourHandles handles;
    std::unique_ptr<sim::RtuFrontEnd> rtu;
};

// The program against the simulated drive of the servo type (flexible IO
// window) or the stepper type (fixed one) on a serial line. Every box is a
// real message box, the active window while it is open, as the user meets
// it; the IO window's poll runs while it is open, as its timer does.
class ForcingSession {
public:
    explicit ForcingSession(bool flexibleWindow)
        : flexible(flexibleWindow), line(sample()), program(options())
    {
        boxes.owner = [this]() -> QWidget* { return program.mainForm(); };
        boxes.whileOpen = [this] { pollIoWindow(); };
    }

    QString sample() const { return flexible ? kServoSample : QStringLiteral("qoma123450_00100.gdb"); }

    Program::Options options()
    {
        TestSettings::clear();
        test.state.gUseComponent = false;
        Program::Options options = programOptions(test, idleComponent());
        options.messages = &boxes;
        options.serialLibraryFolder = QStringLiteral(QOMA_PROGRAM_DIR);
        return options;
    }

    // Loads the main window and connects over the serial Modbus library.
    MainWindowLogic& start()
    {
        EXPECT_TRUE(installSampleFile(test.state.programFolder, sample()));
        QSettings settings(QStringLiteral("TARVELIN"), QStringLiteral("QOMA"));
        settings.setValue(QStringLiteral("VerbSer/Obj1"), QStringLiteral("COM%1").arg(kCom));
        settings.setValue(QStringLiteral("VerbSer/Obj2"), QStringLiteral("38400"));
        settings.setValue(QStringLiteral("VerbSer/Obj3"), QStringLiteral("E,8,1"));
        settings.setValue(QStringLiteral("VerbSer/Obj4"), QStringLiteral("1"));
        settings.setValue(QStringLiteral("VerbSer/Obj5"), QStringLiteral("2"));
        settings.setValue(QStringLiteral("VerbSer/Obj6"), QString::number(verbser::kMultidrop));
        settings.setValue(QStringLiteral("VerbSer/Obj7"), QStringLiteral("0"));
        MainWindowLogic& main = program.loadMainWindow();
        main.Show();
        connect();
        return main;
    }

    void connect()
    {
        // Connect once; a dialog still open after a failed connect is left.
        bool clicked = false;
        ModalWindowAnswer dialog("frmVerbindSer", [&clicked](QWidget& window) {
            const char* button = clicked ? "AbbruchButton" : "ConnectRS485Button";
            clicked = true;
            window.findChild<QPushButton*>(QLatin1String(button))->click();
        });
        program.mainWindow()->mnuConnect_Click();
    }

    // Opens the IO window the drive type uses and forces output 0 to 1 in it.
    void forceOutput()
    {
        MainWindowLogic& main = *program.mainWindow();
        main.menuCommand(QStringLiteral("mnuIO"));
        ASSERT_EQ(test.state.gUseIoFlex, flexible);
        IoWindows& io = program.ioWindows();
        if (flexible) {
            ASSERT_NE(io.flexForm(), nullptr);
            io.flexForm()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(io.flexForm()));
            // The status poll runs the visible window's poll.
            main.StatusAktualisieren();
            IoFlexLogic& flex = io.flex();
            ASSERT_GE(flex.state().digRows.size(), 6u);
            ASSERT_TRUE(flex.model().digIO(6).mbIsOutput);
            ASSERT_EQ(flex.model().digIO(6).miBit, 0);
            flex.clickDigForce(6, DigForce::High);
        } else {
            ASSERT_NE(io.fixedForm(), nullptr);
            io.fixed().clickForce(8, DigForce::High);
        }
        ASSERT_EQ(forceMask(), forcedBit());
        ASSERT_FALSE(test.state.gNoForcing);
    }

    void pollIoWindow()
    {
        IoWindows& io = program.ioWindows();
        if (flexible && io.flexForm())
            io.flex().TimerIOflex_Timer();
        else if (!flexible && io.fixedForm())
            io.fixed().Timer1_Timer();
    }

    // The word that holds the forcing of output 0 (bit 0 of the flexible
    // window's output mask; the fixed window's row 8, bit 8 of its one mask).
    sim::op::Address forceMaskAddress()
    {
        qint16 index = 0, subindex = 0;
        EXPECT_TRUE(program.parameters().getIndexSubindex(
            flexible ? QStringLiteral("IO_DOUTFORCEMSK") : QStringLiteral("IO_IOFORCEMASK"), index, subindex));
        return {static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(subindex)};
    }
    std::uint32_t forceMask()
    {
        const sim::op::Address mask = forceMaskAddress();
        return line.drive.value(mask.index, mask.subindex).value_or(0xFFFFFFFFu);
    }
    std::uint32_t forcedBit() const { return flexible ? 0x0001u : 0x0100u; }

    std::size_t forcingQuestions() const
    {
        const QString question = test.state.str(3595);
        return static_cast<std::size_t>(std::count_if(boxes.shown.begin(), boxes.shown.end(),
                                                      [&question](const ShownMessage& m) { return m.text == question; }));
    }

    bool flexible;
    ForcedCloseDrive line;
    TestState test;
    LiveMessageBoxes boxes;
    Program program;
};

void takeTheRoad(ForcingSession& session, Road road)
{
    frmMain& form = *session.program.mainForm();
    switch (road) {
    case Road::Close: form.close(); break;
    case Road::Exit: form.findChild<QAction*>(QStringLiteral("mnuFileExit"))->trigger(); break;
    case Road::Disconnect: session.program.mainWindow()->mnuDisconnect_Click(); break;
    case Road::DialogDisconnect: session.program.serialDialog().AbbruchButton_Click(); break;
    }
}

class ForcedClose : public ::testing::TestWithParam<ForcedCloseRow> {
protected:
    ForcingSession session{GetParam().flexible};
    TestState& test = session.test;
    ForcedCloseDrive& line = session.line;
};

TEST_P(ForcedClose, ResetsTheForcingWhileConnectedThenDisconnectsInOrder)
{
    const ForcedCloseRow& row = GetParam();
    MainWindowLogic& main = session.start();
    frmMain& form = *session.program.mainForm();
    for (const auto& shown : session.boxes.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    ASSERT_EQ(line.drive.value(1, 10), 3u);
    // Command access taken (no safety question for the developer).
    test.state.gDeveloperMode = true;
    main.StatusAktualisieren();
    main.commandSwitches().ActiveOption_Click(1);
    main.StatusAktualisieren();
    ASSERT_EQ(line.drive.value(sim::drivestate::kMandIndex, sim::drivestate::kAccessExclusiveSub), 1u);
    ASSERT_TRUE(main.bExclusiveAccess());
    ASSERT_NO_FATAL_FAILURE(session.forceOutput());

    // A second Cancel at hand: a road that asked twice would show it.
    session.boxes.answers = {row.answer, row.answer};
    takeTheRoad(session, row.road);

    // The forcing's question, once, answered while it was the active window.
    ASSERT_EQ(session.boxes.shown.size(), 1u);
    for (const auto& shown : session.boxes.shown) EXPECT_EQ(shown.text, test.state.str(3595));
    EXPECT_EQ(session.boxes.notActive, 0);
    if (row.answer == answer::kOk && row.road == Road::Close) {
        // Reset, and the program ends without a disconnect.
        EXPECT_EQ(session.forceMask(), 0u);
        EXPECT_TRUE(test.state.gNoForcing);
        EXPECT_EQ(line.drive.value(1, 10), 3u);
        EXPECT_EQ(line.drive.value(sim::drivestate::kMandIndex, sim::drivestate::kAccessExclusiveSub), 1u);
        EXPECT_FALSE(form.isVisible());
    } else if (row.answer == answer::kOk) {
        EXPECT_EQ(session.forceMask(), 0u);
        EXPECT_TRUE(test.state.gNoForcing);
        EXPECT_EQ(line.drive.value(1, 10), 0u);
        // The dialog's own button closes the link without the release step.
        if (row.road != Road::DialogDisconnect) {
            EXPECT_EQ(line.drive.value(sim::drivestate::kMandIndex, sim::drivestate::kAccessExclusiveSub), 0u);
        }
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
        EXPECT_EQ(form.isVisible(), !closesProgram(row.road));
    } else {
        EXPECT_EQ(session.forceMask(), session.forcedBit());
        EXPECT_EQ(line.drive.value(1, 10), 3u);
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
        EXPECT_TRUE(form.isVisible());
        // Taken again without forcing, the road goes in order and asks nothing more.
        IoWindows& io = session.program.ioWindows();
        if (row.flexible)
            io.flex().clickDigForce(6, DigForce::Off);
        else
            io.fixed().clickForce(8, DigForce::Off);
        ASSERT_TRUE(test.state.gNoForcing);
        takeTheRoad(session, row.road);
        EXPECT_EQ(session.boxes.shown.size(), 1u);
        EXPECT_EQ(line.drive.value(1, 10), 0u);
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
        EXPECT_EQ(form.isVisible(), !closesProgram(row.road));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ForcedClose, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<ForcedCloseRow>& info) {
                             return std::string(info.param.name);
                         });

// A link lost while a signal was forced: nothing can be reset on it, so
// nothing asks and the program's flag is cleared; the next connect learns
// what the drive holds, and Disconnect or Exit then end, resetting it first
// when it is still forced.
struct LostLinkRow {
    const char* name;
    bool flexible;
    Road road;              // after the reconnect
    bool driveKeepsForcing; // else it went from the drive meanwhile
};

const LostLinkRow kLostLinkRows[] = {
    {"FlexibleWindowDriveKeepsItThenDisconnect", true, Road::Disconnect, true},
    {"FixedWindowDriveKeepsItThenExit", false, Road::Exit, true},
    {"FlexibleWindowDriveDroppedItThenExit", true, Road::Exit, false},
    {"FixedWindowDriveDroppedItThenDisconnect", false, Road::Disconnect, false},
};

class ForcedLostLink : public ::testing::TestWithParam<LostLinkRow> {
protected:
    ForcingSession session{GetParam().flexible};
    TestState& test = session.test;
    ForcedCloseDrive& line = session.line;
};

TEST_P(ForcedLostLink, NothingAsksOnTheLostLinkAndTheNextLinkEndsCleanly)
{
    const LostLinkRow& row = GetParam();
    MainWindowLogic& main = session.start();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    ASSERT_NO_FATAL_FAILURE(session.forceOutput());

    // The drive stops answering; the status poll finds the link gone.
    sim::FaultSwitches silent;
    silent.noAnswer = true;
    line.drive.setFaults(silent);
    main.StatusAktualisieren();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_EQ(session.forcingQuestions(), 0u);
    EXPECT_TRUE(test.state.gNoForcing);
    IoWindows& io = session.program.ioWindows();
    EXPECT_EQ(row.flexible ? static_cast<QWidget*>(io.flexForm()) : io.fixedForm(), nullptr);
    EXPECT_EQ(session.forceMask(), session.forcedBit());

    if (!row.driveKeepsForcing) {
        const sim::op::Address mask = session.forceMaskAddress();
        ASSERT_TRUE(line.drive.write(mask.index, mask.subindex, 0).ok());
    }
    line.drive.setFaults({});
    session.connect();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_EQ(test.state.gNoForcing, !row.driveKeepsForcing);
    main.StatusAktualisieren();

    session.boxes.answers = {answer::kOk};
    takeTheRoad(session, row.road);
    EXPECT_EQ(session.forcingQuestions(), row.driveKeepsForcing ? 1u : 0u);
    EXPECT_EQ(session.forceMask(), 0u);
    EXPECT_TRUE(test.state.gNoForcing);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    // The orderly disconnect gave the handshake back.
    EXPECT_EQ(line.drive.value(1, 10), 0u);
    EXPECT_EQ(session.program.mainForm()->isVisible(), !closesProgram(row.road));
}

INSTANTIATE_TEST_SUITE_P(Table, ForcedLostLink, ::testing::ValuesIn(kLostLinkRows),
                         [](const ::testing::TestParamInfo<LostLinkRow>& info) {
                             return std::string(info.param.name);
                         });

// Any message box of the program opens over the flexible IO window: its
// poll goes on reading while the box is the active window, and after it.
TEST(IoWindowUnderABox, AMessageBoxDoesNotStopTheFlexibleWindowsPoll)
{
    ForcingSession session{true};
    MainWindowLogic& main = session.start();
    ASSERT_EQ(session.test.state.gConnectionKind, connectionkind::kModbus);
    main.menuCommand(QStringLiteral("mnuIO"));
    IoWindows& io = session.program.ioWindows();
    ASSERT_NE(io.flexForm(), nullptr);
    io.flexForm()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(io.flexForm()));
    main.StatusAktualisieren();
    IoFlexLogic& flex = io.flex();
    ASSERT_FALSE(flex.state().digRows.empty());
    // Input 0 is row 1. The script is the drive's: changed under its lock,
    // which its line's thread takes to read it.
    const auto inputs = [&session](std::uint16_t pattern) {
        session.line.drive.locked([&](sim::ObjectDictionary&) {
            session.line.handles.digitalIo->setInputScript({{std::chrono::milliseconds(1000), pattern}});
        });
    };
    const auto signal = [&flex] { return flex.state().digRows.front().signal; };
    inputs(0x0001);
    flex.TimerIOflex_Timer();
    ASSERT_EQ(signal(), QStringLiteral("1"));

    inputs(0x0000);
    QString seenUnderTheBox;
    session.boxes.whileOpen = [&] {
        flex.TimerIOflex_Timer();
        seenUnderTheBox = signal();
    };
    session.program.state().messages->show(MessageIcon::Information, QString(), QStringLiteral("A message"),
                                           MessageButtons::Ok);
    EXPECT_EQ(session.boxes.notActive, 0);
    EXPECT_EQ(seenUnderTheBox, QStringLiteral("0"));

    inputs(0x0001);
    flex.TimerIOflex_Timer();
    EXPECT_EQ(signal(), QStringLiteral("1"));
}

// A drive that holds output 0 forced to 1 when the flexible window opens
// (left so by an earlier run): the connect learns the forcing, and building
// the window takes it back in the drive, its row showing off; the program
// then knows nothing is forced, and its end asks nothing.
TEST(FlexibleWindowBuild, TakesBackAnOutputTheDriveHeldForced)
{
    ForcingSession session{true};
    const sim::op::Address mask = sim::io::kOutputForceMask;
    const sim::op::Address value = sim::io::kOutputForceValue;
    ASSERT_TRUE(session.line.drive.write(mask.index, mask.subindex, 1).ok());
    ASSERT_TRUE(session.line.drive.write(value.index, value.subindex, 1).ok());
    MainWindowLogic& main = session.start();
    ASSERT_EQ(session.test.state.gConnectionKind, connectionkind::kModbus);
    // The words the program knows by name.
    ASSERT_EQ(session.forceMaskAddress().index, mask.index);
    ASSERT_EQ(session.forceMaskAddress().subindex, mask.subindex);
    ASSERT_FALSE(session.test.state.gNoForcing) << "the connect learns the forcing";

    main.menuCommand(QStringLiteral("mnuIO"));
    IoWindows& io = session.program.ioWindows();
    ASSERT_NE(io.flexForm(), nullptr);
    IoFlexLogic& flex = io.flex();
    ASSERT_GE(flex.state().digRows.size(), 6u);
    ASSERT_TRUE(flex.model().digIO(6).mbIsOutput);
    ASSERT_EQ(flex.model().digIO(6).miBit, 0);
    EXPECT_EQ(session.forceMask() & 0x0001u, 0u);
    EXPECT_EQ(session.line.drive.value(value.index, value.subindex).value_or(0xFFFFFFFFu) & 0x0001u, 0u);
    EXPECT_EQ(flex.state().digRows[5].option, DigForce::Off);
    EXPECT_TRUE(session.test.state.gNoForcing);

    // The window's polls, as the status poll runs them, show the same.
    io.flexForm()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(io.flexForm()));
    main.StatusAktualisieren();
    flex.TimerIOflex_Timer();
    EXPECT_EQ(flex.state().digRows[5].option, DigForce::Off);
    EXPECT_TRUE(session.test.state.gNoForcing);

    takeTheRoad(session, Road::Exit);
    EXPECT_EQ(session.forcingQuestions(), 0u);
    EXPECT_EQ(session.test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_EQ(session.forceMask(), 0u);
}

} // namespace
} // namespace qoma::guitest
