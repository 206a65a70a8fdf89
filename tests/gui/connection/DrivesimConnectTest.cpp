// The program without the component against qoma-drivesim run as its own
// process, its Modbus RTU line (with line timing) and its ASCII line linked
// as COM ports: the serial dialog connects over each, every parameter of the
// description file arrives, one written is read back, the disconnect ends it.
#include "SerialProgram.h"
#include "fixtures/rtu/LineLooks.h"
#include "support/ModalWindowAnswer.h"

#include "mainwindow/MainWindowStrings.h"
#include "params/ParaListe.h"
#include "sim/drive/program/DrivesimProcess.h"

#include <QPushButton>
#include <QTest>

#include <csignal>
#include <filesystem>

namespace qoma::guitest {
namespace {

using namespace gui;

constexpr int kDrivesimRtuCom = 31;
constexpr int kDrivesimAsciiCom = 32;

class DrivesimConnectTest : public ::testing::Test {
protected:
    DrivesimConnectTest() : program(serialProgramOptions(test))
    {
        EXPECT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
        drivesim = std::make_unique<testing::DrivesimProcess>(
            std::vector<std::string>{"--description", (kSampleDatabase + u'/' + kServoSample).toStdString(), "--com",
                                     std::to_string(kDrivesimRtuCom), "--line-timing", "--ascii", "--ascii-com",
                                     std::to_string(kDrivesimAsciiCom)},
            ports.path());
        ready = drivesim->lineStartingWith("Maker ASCII linked as:").has_value();
    }
    ~DrivesimConnectTest() override { drivesim->finish(SIGTERM); }

    // Connects through the dialog with the stored settings; true when connected.
    bool connectThroughDialog()
    {
        bool clicked = false;
        ModalWindowAnswer answer("frmVerbindSer", [&clicked](QWidget& dialog) {
            dialog.findChild<QPushButton*>(QLatin1String(clicked ? "AbbruchButton" : "ConnectRS485Button"))->click();
            clicked = true;
        });
        program.loadMainWindow().mnuConnect_Click();
        return test.state.gConnectionKind != connectionkind::kOffline;
    }

    void receiveWriteAndDisconnect()
    {
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        EXPECT_GE(program.parameters().countAll(), 300);
        EXPECT_TRUE(test.state.gParameterListValid);
        parameter* numerator = program.parameters().getParameterByName(QStringLiteral("GEAR_NUMERATOR"));
        ASSERT_NE(numerator, nullptr);
        numerator->setValueAsString(QStringLiteral("-9"));
        ASSERT_TRUE(numerator->sendToDevice());
        numerator->wertUser = 0;
        ASSERT_TRUE(numerator->receiveFromDevice());
        EXPECT_EQ(numerator->wertUser, -9);
        program.mainWindow()->VerbindungTrennen(false);
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    }

    testing::PortFolder ports;
    TestState test;
    Program program;
    std::unique_ptr<testing::DrivesimProcess> drivesim;
    bool ready = false;
};

TEST_F(DrivesimConnectTest, ConnectsOverModbusRtuAndOverTheAsciiProtocol)
{
    ASSERT_TRUE(ready) << drivesim->output() << drivesim->errors();
    storeSerialSettings(QStringLiteral("COM31"), QStringLiteral("38400"), QStringLiteral("E,8,1"),
                                           QStringLiteral("1"), QStringLiteral("2"), verbser::kMultidrop);
    ASSERT_TRUE(connectThroughDialog());
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    receiveWriteAndDisconnect();

    test.state.gParameterListValid = false;
    storeSerialSettings(QStringLiteral("COM32"), QStringLiteral("19200"), QStringLiteral("E,8,1"),
                                           QStringLiteral("1"), QStringLiteral("2"), -1);
    ASSERT_TRUE(connectThroughDialog());
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOwnRs485);
    receiveWriteAndDisconnect();
}

// qoma-drivesim killed while the program is connected over Modbus RTU with
// the library's guard: its end of the line goes with it. The lost link is
// told at once, and nothing waits on the line over and over (a line that is
// gone reports input on every look and gives none).
TEST_F(DrivesimConnectTest, AKilledDriveIsALostLinkToldAtOnce)
{
    ASSERT_TRUE(ready) << drivesim->output() << drivesim->errors();
    storeSerialSettings(QStringLiteral("COM31"), QStringLiteral("38400"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("1"), verbser::kMultidrop);
    ASSERT_TRUE(connectThroughDialog());
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    ASSERT_TRUE(test.messages.shown.empty());
    testing::LineLooks looks(std::filesystem::canonical(ports.comPath(kDrivesimRtuCom)));
    drivesim->finish(SIGKILL);
    EXPECT_TRUE(QTest::qWaitFor([&] { return test.state.gConnectionKind == connectionkind::kOffline; }, 30000));
    // The status poll's access and the guard's, a few looks each.
    EXPECT_LE(looks.count(), 8u) << "looked at a line that was gone until a time-out";
    // "Not connected" says it; no box of its own.
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    EXPECT_EQ(program.mainWindow()->statusPanelText().trimmed(), QStringLiteral("Not connected"));
}

} // namespace
} // namespace qoma::guitest
