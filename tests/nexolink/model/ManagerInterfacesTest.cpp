// The manager's second half: protocol names, interface creation, the count
// of a protocol's hardware, the protocol selection dialog and the version text.
#include "ModelTestSupport.h"
#include "fixtures/RowNames.h"
#include "fixtures/rtu/PortFolder.h"
#include "model/FieldbusInterfaceFactory.h"
#include "model/FieldbusInterfaceModbusTcp.h"
#include "model/ModelCodes.h"
#include "typelib/ComponentErrors.h"

#include <filesystem>

namespace modeltest {
namespace {

using qoma::test::PrintTo;

using ManagerInterfacesTest = ModelTest;

TEST_F(ManagerInterfacesTest, ProtocolNameIsTrimmedAndMustBeKnownExactly)
{
    // The lookup sees the name without the blanks, tab and line ends around it. Case counts:
    // "modbustcp" is refused, and the refused call leaves the earlier name in force.
    ASSERT_EQ(manager().setProtocolName(WString(" \tModbusTCP \r\n")), S_OK);
    EXPECT_EQ(manager().getProtocolName().toUtf8(), "ModbusTCP");
    EXPECT_EQ(manager().setProtocolName(WString("modbustcp")), componentHResult(ModelError::kUnknownProtocol));
    EXPECT_EQ(manager().getProtocolName().toUtf8(), "ModbusTCP");
}

TEST_F(ManagerInterfacesTest, ProtocolListByNumber)
{
    // Numbers run from 1 to 6. The neighbours 0 and 7 give an empty text, not an error, so a
    // caller must test for empty.
    EXPECT_EQ(manager().getNumberOfFieldbusProtocols(), 6);
    EXPECT_EQ(manager().getFieldbusProtocolName(1).toUtf8(), "ModbusRS485");
    EXPECT_EQ(manager().getFieldbusProtocolName(6).toUtf8(), "ModbusTCP");
    EXPECT_TRUE(manager().getFieldbusProtocolName(0).empty());
    EXPECT_TRUE(manager().getFieldbusProtocolName(7).empty());
}

TEST_F(ManagerInterfacesTest, InterfaceOfTheChosenProtocol)
{
    ASSERT_EQ(manager().setProtocolName(WString("ModbusTCP")), S_OK);
    std::unique_ptr<FieldbusInterface> bus;
    ASSERT_EQ(manager().createInterface(bus, false), S_OK);
    ASSERT_NE(dynamic_cast<FieldbusInterfaceModbusTcp*>(bus.get()), nullptr);
    EXPECT_EQ(bus->getProtocolName().toUtf8(), "ModbusTCP");
    // The pointer still holds the first interface when it goes in. A failing call has to empty it,
    // or the caller could go on with an interface it did not ask for.
    EXPECT_EQ(manager().createInterface(bus, true), componentHResult(ModelError::kUnknownProtocol));
    EXPECT_EQ(bus, nullptr);
}

TEST_F(ManagerInterfacesTest, FactoriesKnowEveryProtocolButTcpScans)
{
    for (const char* name :
         {"ModbusRS485", "DeviceNetCan", "TarvelinRS485", "CanOpen_UVO", "CanOpen_PYR", "ModbusTCP"}) {
        auto bus = FieldbusInterfaceFactory::create(WString(name));
        ASSERT_NE(bus, nullptr) << name;
        EXPECT_FALSE(bus->isNetworkScan());
        EXPECT_NE(bus->getFieldbusProtocol(), nullptr) << name;
        auto scan = FieldbusInterfaceFactoryNetworkScan::createNetworkScanInterface(WString(name));
        // Five of the six names have a scan kind; for ModbusTCP the factory gives a null pointer,
        // so its result must be tested before use.
        EXPECT_EQ(scan != nullptr, std::string(name) != "ModbusTCP") << name;
    }
    EXPECT_EQ(FieldbusInterfaceFactory::create(WString("Profibus")), nullptr);
}

TEST_F(ManagerInterfacesTest, SelectProtocolDialogAnswersWithoutChangingTheManager)
{
    ASSERT_EQ(manager().setProtocolName(WString("ModbusRS485")), S_OK);
    WString chosen("unchanged");
    script.selectAnswer = ConnectionDialog::kOk;
    script.selectedProtocol = WString("CanOpen_PYR");
    // The last argument is written only on OK. The dialog opens on the manager's current protocol,
    // ModbusRS485, and the user's choice goes back to the caller while the manager keeps its own.
    EXPECT_EQ(manager().showSelectProtocolDialog(WString(), chosen), S_OK);
    EXPECT_EQ(chosen.toUtf8(), "CanOpen_PYR");
    EXPECT_EQ(script.offeredProtocols.size(), 6u);
    EXPECT_EQ(script.protocolShownFirst.toUtf8(), "ModbusRS485");
    EXPECT_EQ(manager().getProtocolName().toUtf8(), "ModbusRS485");
    script.selectAnswer = ConnectionDialog::kCancel;
    // A text that differs from the first answer shows whether a cancelled dialog writes to it at
    // all.
    chosen = WString("kept");
    EXPECT_EQ(manager().showSelectProtocolDialog(WString(), chosen), E_FAIL);
    EXPECT_EQ(chosen.toUtf8(), "kept");
}

TEST_F(ManagerInterfacesTest, VersionTextCarriesTheBuildMoment)
{
    EXPECT_EQ(CommunicationManager::makeVersionText(WString("1.3.23.0"), "Feb 26 2008", "10:15:32").toUtf8(),
              "1.3.23.0 Build: Feb 26 2008 / 10:15:32");
    // The compiler's __DATE__ pads a one-digit day with a second blank, "Mar  6 2009"; the version
    // text must bring that down to one.
    EXPECT_EQ(CommunicationManager::makeVersionText(WString("1.0.0.0"), "Mar  6 2009", "01:02:03").toUtf8(),
              "1.0.0.0 Build: Mar 6 2009 / 01:02:03");
    // Version and build moment change with each build, so just the fixed separator between them
    // can be tested here.
    const std::string text = manager().getVersionString().toUtf8();
    EXPECT_NE(text.find(" Build: "), std::string::npos) << text;
}

// The count lists the protocol's hardware at every call. Modbus TCP counts
// none although its interface lists an adapter; so does every name that is no
// protocol, without an error.
TEST_F(ManagerInterfacesTest, InterfaceInfosAreCountedAfreshPerProtocol)
{
    qoma::testing::PortFolder ports;
    const WString serial("TarvelinRS485");
    // The machine may have serial ports of its own, so the test compares against this first count
    // and not against fixed numbers.
    const int32_t before = manager().getNumberOfInterfaceInfos(serial);
    ports.link(201, "/dev/null");
    ports.link(202, "/dev/null");
    EXPECT_EQ(manager().getNumberOfInterfaceInfos(serial), before + 2);
    // One port disappears with no refresh call in between. A list kept from the previous call
    // would still give before + 2.
    std::filesystem::remove(ports.comPath(202));
    EXPECT_EQ(manager().getNumberOfInterfaceInfos(serial), before + 1);

    // The interface must have an adapter here; on a machine with none, the zero expected for
    // ModbusTCP below would prove nothing.
    ASSERT_GT(FieldbusInterfaceFactory::create(WString("ModbusTCP"))->getNumberOfHardwareInterfaces(), 0);
    // The near misses, one in lower case and one with a blank for no blank, show that the count
    // matches names exactly too.
    for (const char* name : {"ModbusTCP", "modbusrs485", "Tarvelin RS485", "Nonsense", ""})
        EXPECT_EQ(manager().getNumberOfInterfaceInfos(WString(name)), 0) << name;
    EXPECT_EQ(manager().getNumberOfFieldbusInterfaces(), 0) << "the temporary interfaces are not listed";
}

TEST(ManagerWithoutProtocol, InterfaceNeedsAProtocolFirst)
{
    // ctest runs each test in a process of its own: no protocol was set yet.
    std::unique_ptr<FieldbusInterface> bus;
    // The manager is one per process and ModelTest's TearDown does not clear the protocol name.
    // When the whole binary runs in one process, an earlier test has usually set it, and this
    // check would then fail for no good reason.
    if (!CommunicationManager::getInstance().getProtocolName().empty())
        GTEST_SKIP() << "a protocol was set by an earlier test of this run";
    EXPECT_EQ(CommunicationManager::getInstance().createInterface(bus, false),
              componentHResult(ModelError::kNoProtocol));
}

} // namespace
} // namespace modeltest
