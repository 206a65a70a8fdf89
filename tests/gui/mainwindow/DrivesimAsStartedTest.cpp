// The program against qoma-drivesim started as the README starts it: no
// description file and no start-up messages given, only the links each road
// reaches it by. The drive names program 21249 version 260, the program loads
// that description, and the drive answers every object of it: over the
// component (Modbus RTU by the automatic connect, Modbus TCP from the menu)
// and over the program's own links (Modbus RTU through librtulink, the
// maker's ASCII protocol from the serial dialog) the connect completes with
// no parameter left out and holds under the status poll; it does not end
// quietly in "Not connected".
#include "ProgramFixture.h"
#include "connection/SerialProgram.h"
#include "fixtures/RowNames.h"
#include "link/ComponentDrive.h"
#include "link/SampleDrive.h"
#include "support/LinkSoak.h"
#include "support/ModalWindowAnswer.h"

#include "sim/drive/program/DrivesimProcess.h"

#include "com/qt/QtApartmentPump.h"

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace qoma::guitest {
namespace {

using namespace gui;
using qoma::test::PrintTo;

constexpr int kRtuCom = 41;
constexpr int kAsciiCom = 42;
constexpr std::uint8_t kLoopbackSlot = 91;

enum class Road { ComponentRtu, ComponentTcp, OwnRtu, OwnAscii };

struct RoadRow {
    const char* name;
    Road road;
    qint16 kind; // the connection kind once connected
};

const RoadRow kRoads[] = {
    {"ComponentModbusRtu", Road::ComponentRtu, connectionkind::kModbus},
    {"ComponentModbusTcp", Road::ComponentTcp, connectionkind::kModbus},
    {"OwnModbusRtu", Road::OwnRtu, connectionkind::kModbus},
    {"OwnAsciiProtocol", Road::OwnAscii, connectionkind::kOwnRs485},
};

bool throughComponent(Road road)
{
    return road == Road::ComponentRtu || road == Road::ComponentTcp;
}

class DrivesimAsStarted : public ::testing::TestWithParam<RoadRow> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(component.registered());
        const Road road = GetParam().road;
        std::vector<std::string> arguments{"--com", std::to_string(kRtuCom), "--ascii", "--ascii-com",
                                           std::to_string(kAsciiCom)};
        if (road == Road::ComponentTcp) arguments.insert(arguments.end(), {"--tcp", address.text()});
        drivesim = std::make_unique<testing::DrivesimProcess>(arguments, ports.path());
        if (road == Road::ComponentTcp && !drivesim->lineStartingWith("Modbus TCP: " + address.text() + ":502")) {
            drivesim->finish(SIGTERM);
            const std::string why = drivesim->errors();
            drivesim.reset();
            GTEST_SKIP() << "qoma-drivesim cannot serve Modbus TCP on " << address.text() << ":502: " << why;
        }
        ASSERT_TRUE(drivesim->lineStartingWith("Maker ASCII linked as:")) << drivesim->output() << drivesim->errors();

        program =
            std::make_unique<Program>(throughComponent(road) ? programOptions(test, {}) : serialProgramOptions(test));
        TestSettings::clear();
        ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    }
    void TearDown() override
    {
        program.reset();
        if (drivesim) EXPECT_EQ(drivesim->finish(SIGTERM), 0);
    }

    // Connects as the user does on the row's road.
    void connect()
    {
        switch (GetParam().road) {
            case Road::ComponentRtu:
                ASSERT_TRUE(component.writeRtuSettings(kRtuCom, 38400));
                test.state.gAutoConnect = true;
                test.state.gAutoProtocol = QStringLiteral("ModbusRS485");
                test.state.gAutoConfigPath = QString::fromStdString(component.settingsFolder());
                program->loadMainWindow().Show();
                return;
            case Road::ComponentTcp:
                ASSERT_TRUE(component.writeTcpSettings(address));
                program->loadMainWindow().Show();
                program->link().setLastSettingsPath(QString::fromStdString(component.settingsFolder()));
                program->mainForm()->findChild<QAction*>(QStringLiteral("mnuConnectModbusTCP"))->trigger();
                return;
            case Road::OwnRtu:
                storeSerialSettings(QStringLiteral("COM%1").arg(kRtuCom), QStringLiteral("38400"),
                                    QStringLiteral("E,8,1"), QStringLiteral("1"), QStringLiteral("2"),
                                    verbser::kMultidrop);
                connectThroughDialog();
                return;
            case Road::OwnAscii:
                storeSerialSettings(QStringLiteral("COM%1").arg(kAsciiCom), QStringLiteral("19200"),
                                    QStringLiteral("E,8,1"), QStringLiteral("1"), QStringLiteral("2"), -1);
                connectThroughDialog();
                return;
        }
    }
    // The serial dialog's Connect with its stored settings; a dialog still
    // open after a failed connect is cancelled.
    void connectThroughDialog()
    {
        bool clicked = false;
        ModalWindowAnswer answer("frmVerbindSer", [&clicked](QWidget& dialog) {
            dialog.findChild<QPushButton*>(QLatin1String(clicked ? "AbbruchButton" : "ConnectRS485Button"))->click();
            clicked = true;
        });
        program->loadMainWindow().Show();
        program->mainWindow()->mnuConnect_Click();
    }

    ComponentRegistration component;
    testing::PortFolder ports;
    qoma::com::QtApartmentPump pump;
    const qoma::testing::ProcessLoopback address{kLoopbackSlot};
    std::unique_ptr<testing::DrivesimProcess> drivesim;
    TestState test;
    std::unique_ptr<Program> program;
};

TEST_P(DrivesimAsStarted, ConnectsWithEveryDescribedParameterAndStaysConnected)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    MainWindowLogic& main = *program->mainWindow();
    ASSERT_EQ(test.state.gConnectionKind, GetParam().kind) << main.statusPanelText().toStdString();
    EXPECT_TRUE(test.state.gParameterListValid);
    EXPECT_TRUE(main.statusPanelText().startsWith(QStringLiteral("Connected: ")))
        << main.statusPanelText().toStdString();

    // The drive answers every parameter of its description: none is left
    // out, the start-up message word among them, with no message pending.
    EXPECT_EQ(program->parameters().countAll(), describedParameters(test.state.programFolder, kServoSample));
    const parameter* startupMessages = program->parameters().getParameterByName(QStringLiteral("MAND_STARTUPMSG"));
    ASSERT_NE(startupMessages, nullptr);
    EXPECT_EQ(startupMessages->wertGeraet, 0);

    // The link holds under the status poll (and the own links' connection test).
    SimulatedPolling polling(test.state);
    polling.add("status", [&main] { return &main.StatusTimer(); });
    polling.add("connection test", [&main] { return &main.TestConectTimer(); });
    EXPECT_TRUE(polling.run(5 * 1000)) << main.statusPanelText().toStdString();
    EXPECT_GT(polling.ticks("status"), 2);
    EXPECT_EQ(test.state.gConnectionKind, GetParam().kind);
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();

    main.VerbindungTrennen(false);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
}

INSTANTIATE_TEST_SUITE_P(Table, DrivesimAsStarted, ::testing::ValuesIn(kRoads), qoma::test::RowName());

} // namespace
} // namespace qoma::guitest
