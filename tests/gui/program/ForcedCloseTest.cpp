// The program's end or a disconnect with a signal forced, end to end:
// connected over the serial Modbus library to the simulated drive, command
// access taken, an IO forced in the IO window the drive type uses; the main
// window's close, File > Exit, Disconnect or the connection dialog's button
// asks to reset the forcing. OK resets it in the drive while the link is up
// and ends with the orderly disconnect (handshake 1.10 given back); Cancel
// keeps program, link and forcing.
#include "link/SampleDrive.h"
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
#include "qoma/sim/RtuFrontEnd.h"

#include <QAction>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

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
        sim::addDriveBehaviours(drive);
        rtu = std::make_unique<sim::RtuFrontEnd>(drive, sim::RtuSettings{});
        ports.link(kCom, rtu->devicePath());
    }
    testing::PortFolder ports;
    sim::DriveCore drive;
    std::unique_ptr<sim::RtuFrontEnd> rtu;
};

Program::Options serialOptions(TestState& test)
{
    TestSettings::clear();
    test.state.gUseComponent = false;
    Program::Options options = programOptions(test, noComponent());
    options.serialLibraryFolder = QStringLiteral(QOMA_PROGRAM_DIR);
    return options;
}

class ForcedClose : public ::testing::TestWithParam<ForcedCloseRow> {
protected:
    QString sample() const { return GetParam().flexible ? kServoSample : QStringLiteral("qoma123450_00100.gdb"); }

    ForcedCloseDrive line{sample()};
    TestState test;
    Program program{serialOptions(test)};
};

// The word that holds the forcing of output 0 (bit 0 of the flexible
// window's output mask; the fixed window's row 8, bit 8 of its one mask).
sim::op::Address forceMask(ParaListe& list, bool flexible)
{
    qint16 index = 0, subindex = 0;
    EXPECT_TRUE(list.getIndexSubindex(flexible ? QStringLiteral("IO_DOUTFORCEMSK") : QStringLiteral("IO_IOFORCEMASK"),
                                      index, subindex));
    return {static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(subindex)};
}

TEST_P(ForcedClose, ResetsTheForcingWhileConnectedThenDisconnectsInOrder)
{
    const ForcedCloseRow& row = GetParam();
    ASSERT_TRUE(installSampleFile(test.state.programFolder, sample()));
    {
        QSettings settings(QStringLiteral("TARVELIN"), QStringLiteral("QOMA"));
        settings.setValue(QStringLiteral("VerbSer/Obj1"), QStringLiteral("COM%1").arg(kCom));
        settings.setValue(QStringLiteral("VerbSer/Obj2"), QStringLiteral("38400"));
        settings.setValue(QStringLiteral("VerbSer/Obj3"), QStringLiteral("E,8,1"));
        settings.setValue(QStringLiteral("VerbSer/Obj4"), QStringLiteral("1"));
        settings.setValue(QStringLiteral("VerbSer/Obj5"), QStringLiteral("2"));
        settings.setValue(QStringLiteral("VerbSer/Obj6"), QString::number(verbser::kMultidrop));
        settings.setValue(QStringLiteral("VerbSer/Obj7"), QStringLiteral("0"));
    }
    MainWindowLogic& main = program.loadMainWindow();
    frmMain& form = *program.mainForm();
    main.Show();
    {
        // Connect once; a dialog still open after a failed connect is left.
        bool clicked = false;
        ModalWindowAnswer connect("frmVerbindSer", [&clicked](QWidget& dialog) {
            const char* button = clicked ? "AbbruchButton" : "ConnectRS485Button";
            clicked = true;
            dialog.findChild<QPushButton*>(QLatin1String(button))->click();
        });
        main.mnuConnect_Click();
    }
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    ASSERT_EQ(line.drive.value(1, 10), 3u);
    // Command access taken (no safety question for the developer).
    test.state.gDeveloperMode = true;
    main.StatusAktualisieren();
    main.commandSwitches().ActiveOption_Click(1);
    main.StatusAktualisieren();
    ASSERT_EQ(line.drive.value(sim::drivestate::kMandIndex, sim::drivestate::kAccessExclusiveSub), 1u);
    ASSERT_TRUE(main.bExclusiveAccess());

    // Output 0 forced to 1 in the window the drive type uses.
    main.menuCommand(QStringLiteral("mnuIO"));
    ASSERT_EQ(test.state.gUseIoFlex, row.flexible);
    IoWindows& io = program.ioWindows();
    if (row.flexible) {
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
    const sim::op::Address mask = forceMask(program.parameters(), row.flexible);
    const std::uint32_t forcedBit = row.flexible ? 0x0001u : 0x0100u;
    ASSERT_EQ(line.drive.value(mask.index, mask.subindex), forcedBit);
    ASSERT_FALSE(test.state.gNoForcing);

    test.messages.answers = {row.answer};
    const auto takeTheRoad = [&] {
        switch (row.road) {
        case Road::Close: form.close(); break;
        case Road::Exit: form.findChild<QAction*>(QStringLiteral("mnuFileExit"))->trigger(); break;
        case Road::Disconnect: main.mnuDisconnect_Click(); break;
        case Road::DialogDisconnect: program.serialDialog().AbbruchButton_Click(); break;
        }
    };
    takeTheRoad();

    // One question: the forcing's.
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, test.state.str(3595));
    if (row.answer == answer::kOk) {
        EXPECT_EQ(line.drive.value(mask.index, mask.subindex), 0u);
        EXPECT_TRUE(test.state.gNoForcing);
        EXPECT_EQ(line.drive.value(1, 10), 0u);
        // The dialog's own button closes the link without the release step.
        if (row.road != Road::DialogDisconnect) {
            EXPECT_EQ(line.drive.value(sim::drivestate::kMandIndex, sim::drivestate::kAccessExclusiveSub), 0u);
        }
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
        EXPECT_EQ(form.isVisible(), !closesProgram(row.road));
    } else {
        EXPECT_EQ(line.drive.value(mask.index, mask.subindex), forcedBit);
        EXPECT_EQ(line.drive.value(1, 10), 3u);
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
        EXPECT_TRUE(form.isVisible());
        // Taken again without forcing, the road goes in order and asks nothing more.
        if (row.flexible)
            io.flex().clickDigForce(6, DigForce::Off);
        else
            io.fixed().clickForce(8, DigForce::Off);
        ASSERT_TRUE(test.state.gNoForcing);
        takeTheRoad();
        EXPECT_EQ(test.messages.shown.size(), 1u);
        EXPECT_EQ(line.drive.value(1, 10), 0u);
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
        EXPECT_EQ(form.isVisible(), !closesProgram(row.road));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ForcedClose, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<ForcedCloseRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace qoma::guitest
