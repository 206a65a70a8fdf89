// The component connect as the object access module makes it: what the
// interface is told about its connection dialog, what a refused connect
// leaves, and the node-guard event carried from the component's apartment
// queue into the Qt event loop.
#include "LinkFixture.h"
#include "support/RowNames.h"

#include "com/qt/QtApartmentPump.h"

#include <QTest>

#include <thread>

namespace qoma::guitest {
namespace {

using namespace gui;
using qoma::test::PrintTo;

constexpr int kEventLimitMilliseconds = 10000;

struct DialogRow {
    const char* name;
    ComponentDialog dialog;
    LONG force;
    LONG dontShow; // -1: not told
};

class DialogTable : public LinkFixture, public ::testing::WithParamInterface<DialogRow> {};

TEST_P(DialogTable, InterfaceIsToldBeforeItConnects)
{
    ASSERT_TRUE(link.connectComponent(GetParam().dialog).ok());
    EXPECT_EQ(component.fieldbus->forceShowDialog, GetParam().force);
    EXPECT_EQ(component.fieldbus->dontShowDialog, GetParam().dontShow);
}

const DialogRow kDialogs[] = {
    {"AsStored", {false, false}, 0, -1},
    {"Forced", {true, false}, 1, -1},
    {"NotShown", {false, true}, 0, 1},
};
INSTANTIATE_TEST_SUITE_P(Table, DialogTable, ::testing::ValuesIn(kDialogs), test::RowName());

TEST_F(LinkFixture, RefusedConnectKeepsNothingAndGivesTheComponentsText)
{
    ASSERT_TRUE(link.connectComponent());
    test.state.gCommError = true;
    component.fieldbus->connectResult = static_cast<HRESULT>(0x80040406);
    const ComponentConnectResult result = link.connectComponent(ComponentDialog{});
    EXPECT_EQ(static_cast<quint32>(result.hr), 0x80040406u);
    EXPECT_EQ(result.description, QStringLiteral("the interface refused"));
    EXPECT_FALSE(link.gFieldbusDevice);
    EXPECT_FALSE(link.gFieldbusInterface);
    EXPECT_TRUE(test.state.gCommError); // only a connect that succeeds clears it
    EXPECT_EQ(component.fieldbus->sinkCount(), 0u);
}

TEST_F(LinkFixture, ProtocolAndSettingsFolderGoToTheManager)
{
    link.setProtocolName(QStringLiteral("ModbusTCP"));
    link.setLastSettingsPath(QStringLiteral("/srv/qoma/settings"));
    EXPECT_EQ(component.manager->protocol, "ModbusTCP");
    EXPECT_EQ(component.manager->lastSettingsPath, "/srv/qoma/settings");
    EXPECT_EQ(link.protocolName(), QStringLiteral("ModbusTCP"));
}

TEST_F(LinkFixture, NodeGuardEventReachesTheProgramUntilTheConnectionEnds)
{
    qoma::com::QtApartmentPump pump;
    std::vector<LONG> lost;
    link.onNodeGuardTimeout = [&](LONG id) { lost.push_back(id); };
    ASSERT_TRUE(link.connectComponent());
    EXPECT_EQ(component.fieldbus->sinkCount(), 1u);

    // The guard thread of the component reports from a thread of its own.
    std::thread guard([&] { component.fieldbus->loseDevice(5); });
    guard.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lost.empty(); }, kEventLimitMilliseconds));
    EXPECT_EQ(lost, std::vector<LONG>{5});

    // A report already on its way when the connection ends is dropped.
    component.fieldbus->loseDevice(6);
    link.releaseComponent();
    EXPECT_EQ(component.fieldbus->sinkCount(), 0u);
    qoma::com::pumpMessages();
    EXPECT_EQ(lost, std::vector<LONG>{5});

    // A new connect listens again, once.
    ASSERT_TRUE(link.connectComponent());
    ASSERT_TRUE(link.connectComponent());
    EXPECT_EQ(component.fieldbus->sinkCount(), 1u);
}

} // namespace
} // namespace qoma::guitest
