// The program through the real component against the simulated drive for
// minutes of polling with every polled window open: over Modbus RTU, Modbus
// TCP and DeviceNet the link holds, nothing is refused, no poll stops and
// the heap stays flat; the polls' redraws of a drive standing still set
// nothing again.
#include "ProgramFixture.h"
#include "link/RegisteredRtuDrive.h"
#include "link/SampleDrive.h"
#include "support/LinkSoak.h"
#include "support/RestyleCount.h"

#include "qoma/sim/DriveBehaviours.h"
#include "qoma/sim/TcpFrontEnd.h"
#include "qoma/sim/VendorBusFrontEnd.h"

#include <QAction>
#include <QLabel>
#include <QStringList>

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
            // The behaviours' objects alone, with the test-signal generator
            // the recording window needs and the start-up messages word a
            // connect reads.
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

// A drive that stands still, every polled window open: once the polls have
// drawn what it shows, their redraws set nothing again, no style sheet, no
// toolbar picture, no status bar picture.
TEST_P(ComponentLinkSoak, RedrawsOfADriveStandingStillSetNothingAgain)
{
    const auto at = sim::DriveClock::now();
    drive.setClock([at] { return at; });
    ASSERT_NO_FATAL_FAILURE(connect(GetParam().link));
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    test.messages.shown.clear();
    ASSERT_NO_FATAL_FAILURE(openEveryPolledWindow(program, test));
    SimulatedPolling polling(test.state);
    addEveryPoll(polling, program);
    constexpr qint64 kSeconds = 5 * 1000;
    ASSERT_TRUE(polling.run(kSeconds));
    const QLabel* picture = form->findChild<QLabel*>(QStringLiteral("StatusPanel2Icon"));
    ASSERT_NE(picture, nullptr);
    const qint64 shownPicture = picture->pixmap().cacheKey();

    RestyleCount restyled;
    ASSERT_TRUE(polling.run(kSeconds));
    EXPECT_TRUE(restyled.seen.isEmpty()) << restyled.seen.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(picture->pixmap().cacheKey(), shownPicture);
    for (const char* poll : {"status", "IO", "records", "object monitor"}) EXPECT_GT(polling.ticks(poll), 5) << poll;
    window->VerbindungTrennen(false);
}

INSTANTIATE_TEST_SUITE_P(Table, ComponentLinkSoak, ::testing::ValuesIn(kComponentSoakRows),
                         [](const ::testing::TestParamInfo<ComponentSoakRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace qoma::guitest
