// The program through the real component against the simulated drive for
// minutes of polling with every polled window open: over Modbus RTU, Modbus
// TCP and DeviceNet the link holds, nothing is refused and no poll stops.
#include "ProgramFixture.h"
#include "link/RegisteredRtuDrive.h"
#include "link/SampleDrive.h"
#include "support/LinkSoak.h"

#include "qoma/sim/DriveBehaviours.h"
#include "qoma/sim/TcpFrontEnd.h"
#include "qoma/sim/VendorBusFrontEnd.h"

#include <QAction>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace qoma::guitest {
namespace {

using namespace gui;

constexpr int kCom = 8;
constexpr unsigned kBaud = 38400;

enum class ComponentLink { Rtu, Tcp, DeviceNet };

struct ComponentSoakRow {
    const char* name;
    ComponentLink link;
};

const ComponentSoakRow kComponentSoakRows[] = {
    {"ModbusRtu", ComponentLink::Rtu},
    {"ModbusTcp", ComponentLink::Tcp},
    {"DeviceNet", ComponentLink::DeviceNet},
};

// The drive on every road the component takes to it.
struct ComponentLinks : RegisteredDrive {
    std::unique_ptr<sim::TcpFrontEnd> tcp;
    std::unique_ptr<sim::VendorBusFrontEnd> bus;
};

class ComponentLinkSoak : public ComponentLinks,
                          public ProgramFixture,
                          public ::testing::WithParamInterface<ComponentSoakRow> {
protected:
    void SetUp() override { ASSERT_TRUE(component.registered()); }
    void TearDown() override { ::unsetenv(sim::VendorBusFrontEnd::kSocketVariable); }

    // Connects as the user does on each link: RTU by the command line's
    // automatic connect, TCP and DeviceNet from their menu entries with the
    // component's stored settings.
    void connect(ComponentLink kind)
    {
        switch (kind) {
        case ComponentLink::Rtu:
            ASSERT_TRUE(driveFromSampleFile(drive, kServoSample));
            ASSERT_TRUE(connectAtStart(test.state, kCom, kBaud));
            ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
            load().Show();
            return;
        case ComponentLink::Tcp: {
            ASSERT_TRUE(driveFromSampleFile(drive, kServoSample));
            const qoma::testing::ProcessLoopback address(55);
            sim::TcpSettings settings;
            settings.address = address.text();
            tcp = std::make_unique<sim::TcpFrontEnd>(drive, settings);
            ASSERT_TRUE(component.writeTcpSettings(address));
            ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
            load().Show();
            link.setLastSettingsPath(QString::fromStdString(component.settingsFolder()));
            form->entry(QStringLiteral("mnuConnectModbusTCP"))->trigger();
            return;
        }
        case ComponentLink::DeviceNet:
            // As qoma-drivesim serves it without a description file, with
            // the test-signal generator the recording window needs and the
            // start-up messages word a connect reads.
            sim::addDriveBehaviours(drive);
            for (std::uint16_t sub = 1; sub <= 9; ++sub) drive.define(46, sub, {0, 4, sim::Access::ReadWrite});
            drive.setStartupMessages(0);
            bus = std::make_unique<sim::VendorBusFrontEnd>(drive);
            ::setenv(sim::VendorBusFrontEnd::kSocketVariable, bus->socketPath().c_str(), 1);
            ASSERT_TRUE(component.writeSettings("DeviceNetCan", {{"InterfaceID", "1"},
                                                                 {"Baudrate", "125k"},
                                                                 {"DeviceAddress", "63"},
                                                                 {"DontShow", "1"}}));
            ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
            load().Show();
            link.setLastSettingsPath(QString::fromStdString(component.settingsFolder()));
            form->entry(QStringLiteral("mnuConnectCAN"))->trigger();
            return;
        }
    }
};

TEST_P(ComponentLinkSoak, HoldsThroughMinutesOfPollingWithEveryWindowOpen)
{
    const ComponentSoakRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(connect(row.link));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    test.messages.shown.clear();

    holdLinkWithEveryWindowOpen(program, test, drive);

    window->VerbindungTrennen(false);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_EQ(drive.value(1, 10), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, ComponentLinkSoak, ::testing::ValuesIn(kComponentSoakRows),
                         [](const ::testing::TestParamInfo<ComponentSoakRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace qoma::guitest
