// The program over DeviceNet through the real component: the DeviceNet
// master and IXXAT stand-in libraries carry its requests to a simulated
// drive that holds only its behaviours' objects, so it lacks objects its
// description file lists. Those are left out as over the other links and the
// connect works; a drive that dies during the connect
// ends it with the link closed first and one message that names the read.
#include "ProgramFixture.h"
#include "link/ComponentDrive.h"
#include "link/SampleDrive.h"
#include "mainwindow/MainWindowStrings.h"
#include "mainwindow/frmMain.h"
#include "diagnostics/frmDeviceInfo.h"
#include "program/DiagnosticsWindows.h"
#include "params/parameter.h"

#include "core/StringIds.h"
#include "qoma/sim/DriveBehaviours.h"
#include "qoma/sim/VendorBusFrontEnd.h"

#include "com/qt/QtApartmentPump.h"

#include <QAction>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstdlib>

namespace qoma::guitest {
namespace {

using namespace gui;

constexpr std::uint16_t kGeneratorIndex = 46;
constexpr std::uint16_t kGeneratorObjects = 9;

struct DeviceNetDrive {
    ComponentRegistration component;
    sim::DriveCore drive;
    std::unique_ptr<sim::VendorBusFrontEnd> bus;
    qoma::com::QtApartmentPump pump;
};

class ComponentDeviceNetTest : public DeviceNetDrive, public ProgramFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(component.registered());
        sim::addDriveBehaviours(drive);
        // The test-signal generator, which the recording window needs when a
        // disconnect loads it; the drive still lacks other objects its
        // description file lists.
        for (std::uint16_t sub = 1; sub <= kGeneratorObjects; ++sub)
            drive.define(kGeneratorIndex, sub, {0, 4, sim::Access::ReadWrite});
        // The start-up messages word, without which a connect ends.
        drive.setStartupMessages(0);
        bus = std::make_unique<sim::VendorBusFrontEnd>(drive);
        ::setenv(sim::VendorBusFrontEnd::kSocketVariable, bus->socketPath().c_str(), 1);
        // The dialog's defaults: the simulated adapter, 125k, the drive at MAC 63.
        // Guarding off, so that a dead drive is found by the connect's own read.
        ASSERT_TRUE(component.writeSettings("DeviceNetCan", {{"InterfaceID", "1"},
                                                             {"Baudrate", "125k"},
                                                             {"DeviceAddress", "63"},
                                                             {"DontShow", "1"},
                                                             {"NodeGuard", "<Enabled>0</Enabled>"}}));
        ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
        load();
        window->Show(); // the status poll runs while the main window shows
        link.setLastSettingsPath(QString::fromStdString(component.settingsFolder()));
    }
    void TearDown() override { ::unsetenv(sim::VendorBusFrontEnd::kSocketVariable); }

    void connectFromTheMenu() { form->entry(QStringLiteral("mnuConnectCAN"))->trigger(); }
};

TEST_F(ComponentDeviceNetTest, ConnectsWithoutTheObjectsTheDriveLacksWritesAndDisconnects)
{
    connectFromTheMenu();
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_TRUE(test.state.gParameterListValid);
    EXPECT_FALSE(test.state.gCommError);
    EXPECT_EQ(drive.value(1, 10), 3u);

    // What the drive lacks is left out; what stays, the drive holds.
    EXPECT_LT(list.countAll(), describedParameters(test.state.programFolder, kServoSample));
    ASSERT_GT(list.countAll(), 0);
    for (const auto& p : list.paraAlleGrpListe[0]->ParaListe)
        EXPECT_TRUE(drive.value(static_cast<std::uint16_t>(p->Index), static_cast<std::uint16_t>(p->subindex)))
            << p->ObjID.toStdString();

    // One parameter written through the whole road and read back.
    parameter* edge = list.getParameterByName(QStringLiteral("CAPT_CAP1CONFIG"));
    ASSERT_NE(edge, nullptr);
    edge->wertUser = 2;
    ASSERT_TRUE(edge->sendToDevice());
    EXPECT_EQ(drive.value(47, 3), 2u);

    edge->wertUser = 0;
    ASSERT_TRUE(edge->receiveFromDevice());
    EXPECT_EQ(edge->wertUser, 2);

    // A write the drive refuses is reported; the link stays up.
    EXPECT_EQ(link.writeObject(1, 1, QStringLiteral("7")), QString());
    EXPECT_FALSE(test.state.gCommError);
    EXPECT_EQ(link.readObject(1, 10, QString()), QStringLiteral("00000003"));
    EXPECT_TRUE(test.messages.shown.empty());

    form->entry(QStringLiteral("mnuDisconnect"))->trigger();
    EXPECT_EQ(drive.value(1, 10), 0u);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    for (const auto& m : test.messages.shown) ADD_FAILURE() << m.text.toStdString();
}

// The component gives the drive's text objects at their full width, zero
// padded ("QSD-SIM" and five zeros); the status bar and the device
// information show them up to the first zero, as the platform's controls
// show a text.
TEST_F(ComponentDeviceNetTest, TheDrivesZeroPaddedTextsShowNoZeroCharacter)
{
    drive.define(1, 21, {0x20202020, 4, sim::Access::ReadOnly}); // the device type's last four characters
    connectFromTheMenu();
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    const QString status = window->statusPanelText();
    EXPECT_FALSE(status.contains(QChar(u'\0'))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral(",QSD-SIM,P21249V0260"))) << status.toStdString();

    form->entry(QStringLiteral("mnuFktDeviceInfo"))->trigger();
    frmDeviceInfo* info = program.diagnostics().deviceInfoForm();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->HerstellerLabel->text(), QStringLiteral("TARVELIN"));
    EXPECT_EQ(info->GeraetetypLabel->text(), QStringLiteral("QSD-SIM"));
}

// A drive that dies inside the receive ends the connect: the serial
// disconnect closes the link (its close step tried on the drive), and the
// status line says "Not connected"; no box of the connect's own.
TEST_F(ComponentDeviceNetTest, ADriveThatDiesDuringTheConnectEndsIt)
{
    sim::FaultSwitches faults;
    faults.deadAfterAnswers = 60; // inside the receive
    drive.setFaults(faults);
    connectFromTheMenu();

    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_FALSE(link.gFieldbusDevice);
    EXPECT_EQ(program.mainWindow()->statusPanelText().trimmed(), QStringLiteral("Not connected"));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
}

} // namespace
} // namespace qoma::guitest
