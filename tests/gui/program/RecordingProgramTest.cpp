// The program as main builds it, connected to the simulated drive over its
// own serial Modbus link: the recording window opened from the menu records,
// uploads, dumps and draws with the engine the program hands it.
#include "connection/SerialProgram.h"
#include "qoma/sim/DriveBehaviours.h"
#include "recorder/FastScopeRun.h"
#include "recorder/OrsaDump.h"
#include "recordwindow/RecordWindow.h"
#include "recordwindow/RecordWindowLogic.h"
#include "program/RecordingWiring.h"
#include "support/ModalWindowAnswer.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

constexpr int kCom = 23;

class RecordingProgram : public ::testing::Test {
protected:
    RecordingProgram() : program(serialProgramOptions(test))
    {
        EXPECT_TRUE(driveFromSampleFile(drive, kServoSample));
        sim::addDriveBehaviours(drive);
        drive.setRecorderBlockBytes(40); // what a serial answer carries, as qoma-drivesim serves it
        rtu = std::make_unique<sim::RtuFrontEnd>(drive, sim::RtuSettings{});
        ports.link(kCom, rtu->devicePath());
        EXPECT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    }

    // Connects through the serial dialog and opens the recording window.
    RecordWindowLogic* connectAndOpen()
    {
        storeSerialSettings(QStringLiteral("COM23"), QStringLiteral("115200"), QStringLiteral("E,8,1"),
                            QStringLiteral("1"), QStringLiteral("2"), verbser::kMultidrop);
        MainWindowLogic& main = program.loadMainWindow();
        ModalWindowAnswer connect("frmVerbindSer", [](QWidget& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        });
        main.mnuConnect_Click();
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        if (test.state.gConnectionKind != connectionkind::kModbus) return nullptr;
        main.menuCommand(QStringLiteral("mnuAufzeichnung"));
        return program.recordingWiring().window().logic();
    }

    testing::PortFolder ports;
    sim::DriveCore drive;
    std::unique_ptr<sim::RtuFrontEnd> rtu;
    TestState test;
    Program program;
};

TEST_F(RecordingProgram, StartRecordsUploadsDumpsAndDraws)
{
    RecordWindowLogic* window = connectAndOpen();
    ASSERT_NE(window, nullptr);
    // No trigger: the recorder fills its buffer at once; a poll that never
    // ends fails the test instead of hanging it.
    program.recordingWiring().engine().pollLimitMs = 20000;
    window->cbSignale_Click(1);
    ASSERT_EQ(window->state().listSignale.size(), 1);
    window->cbTimebase_Click(0);
    window->cbSlope_Click(0);
    const std::size_t before = drive.accessLog().size();
    window->Toolbar_ButtonClick(button::kStart);
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();

    // The recorder's start command reached the drive.
    bool started = false;
    const auto log = drive.accessLog();
    for (std::size_t i = before; i < log.size(); ++i)
        started = started || (log[i].kind == sim::AccessKind::Write && log[i].index == 50 && log[i].subindex == 1 &&
                               log[i].value == 1);
    EXPECT_TRUE(started);
    // Uploaded, dumped beside the program and drawn.
    EXPECT_GT(program.recorder().gOrsaParam.channelCount(), 0);
    EXPECT_TRUE(QFile::exists(QDir(test.state.programFolder).filePath(QString::fromLatin1(kOrsaDumpFile))));
    EXPECT_FALSE(window->state().progressVisible);
    EXPECT_TRUE(window->state().buttonEnabled[button::kStart - 1]);
}

} // namespace
} // namespace qoma::guitest
