// The connection options: a button per protocol the component lists, the
// current one checked; OK makes the checked one current, Connect asks for the
// connect as well, Cancel changes nothing.
#include "connection/ConnectionOptionsLogic.h"
#include "support/TestState.h"

#include "core/services/CommunicationManagerServices.h"

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

// Checks the options logic against a test double that keeps the protocol as a plain string, so
// what the logic writes can be read back. The tests set that string and the list, call Form_Load,
// click, then compare the three buttons' states by position.
class ManagerDouble : public CommunicationManagerServices {
public:
    QString protocolName() override { return name; }
    void setProtocolName(const QString& chosen) override { name = chosen; }
    QString name;
    QStringList listed{"TarvelinRS485", "ModbusRS485", "ModbusTCP", "DeviceNetCan", "CanOpen_UVO"};
};

class ConnectionOptionsTest : public ::testing::Test {
protected:
    // Position 0 is ModbusRS485 and position 1 ModbusTCP; the expected arrays below rely on this
    // order.
    std::array<bool, 3> enabled() const
    {
        const auto& o = logic.state().options;
        return {o[0].enabled, o[1].enabled, o[2].enabled};
    }
    std::array<bool, 3> checked() const
    {
        const auto& o = logic.state().options;
        return {o[0].checked, o[1].checked, o[2].checked};
    }

    TestState test;
    ManagerDouble manager;
    // Declared last because it is built from the members above. The lambda reads the list when
    // called, so a test can shorten it before Form_Load.
    ConnectionOptionsLogic logic{test.state, manager, [this] { return manager.listed; }};
};

TEST_F(ConnectionOptionsTest, TheComponentsOwnProtocolChecksNoneAndOkKeepsIt)
{
    manager.name = QStringLiteral("TarvelinRS485");
    logic.Form_Load();
    EXPECT_EQ(enabled(), (std::array<bool, 3>{true, true, true}));
    // TarvelinRS485 is listed but has no button, so OK finds none checked and must leave the name
    // alone.
    EXPECT_EQ(checked(), (std::array<bool, 3>{false, false, false}));
    logic.btnOK_Click();
    EXPECT_EQ(manager.name, QStringLiteral("TarvelinRS485"));
    EXPECT_FALSE(logic.state().open);
    EXPECT_FALSE(logic.state().connectRequested);
}

TEST_F(ConnectionOptionsTest, AProtocolTheComponentDoesNotListStaysDisabled)
{
    manager.listed.removeAll(QStringLiteral("ModbusTCP"));
    manager.name = QStringLiteral("ModbusRS485");
    logic.Form_Load();
    EXPECT_EQ(enabled(), (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(checked(), (std::array<bool, 3>{true, false, false}));
    // A click on the disabled button must not move the check from position 0.
    logic.option_Click(1);
    EXPECT_EQ(checked(), (std::array<bool, 3>{true, false, false}));
}

TEST_F(ConnectionOptionsTest, ConnectChoosesTheCheckedProtocolAndAsksForTheConnect)
{
    manager.name = QStringLiteral("ModbusRS485");
    logic.Form_Load();
    logic.option_Click(1);
    logic.btnConnect_Click();
    EXPECT_EQ(manager.name, QStringLiteral("ModbusTCP"));
    EXPECT_TRUE(logic.state().connectRequested);

    // The same logic is loaded again with connectRequested still true from Connect; it must be
    // false after Cancel, and ModbusTCP must outlast the click on option 2.
    logic.Form_Load();
    logic.option_Click(2);
    logic.btnCancel_Click();
    EXPECT_EQ(manager.name, QStringLiteral("ModbusTCP"));
    EXPECT_FALSE(logic.state().connectRequested);
}

} // namespace
} // namespace qoma::guitest
