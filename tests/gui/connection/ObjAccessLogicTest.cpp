// The object access and monitor window's logic with a device link double and
// a small parameter list: the first name read at load, typed addresses
// selecting names, writes read by the object's data type, the six monitor
// rows (add, replace the last, delete, remembered in the settings), the tick
// (a free row ending it, a failed row pausing the monitor), the place kept
// at the unload, the headers by protocol and the address texts of each
// protocol's form.
#include "connection/ObjAccessLogic.h"
#include "params/GdbFixture.h"
#include "params/ObjectAccessDouble.h"
#include "support/FakeShell.h"
#include "support/ManualPollTimer.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include "core/services/CommunicationManagerServices.h"
#include "params/GdbReader.h"
#include "params/ParaListe.h"

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

class ProtocolDouble : public CommunicationManagerServices {
public:
    QString protocolName() override { return name; }
    QString name = QStringLiteral("ModbusRS485");
};

const char* const kMonitoredGdb[] = {
    "#QOMA#",
    "[ParameterData]",
    "1,1,MAND_PRGNR,ProgNo,0,UINT32,0,0,0,,,0,0,0x2001,1,0",
    "28,2,STD_STATUSWORD,Status,0,UINT32,0,0,0,,,0,1,0x2028,2,0",
    "29,3,CTRL1_KPN,Kp,0,UINT16,1,1,0,,,0,1,0x2029,3,1",
    "41,1,OFFSET,Offset,0,INT16,1,0,0,-100,100,0,0,0x2041,1,0",
    "",
    "[Groups]",
    "28,2,Status,Words",
    "29,3,Control,Speed",
    "41,1,Control,",
    "",
    "[ParameterText]",
    "29,3,Speed gain,1/s,0",
    "",
    "[Monitoring]",
    "28,2,Status word",
    "29,3,Speed gain",
    "41,1,Offset",
    "",
    "[OperateMonitor]",
    "28,2,Operating",
};

class ObjAccessLogicTest : public ::testing::Test {
protected:
    ObjAccessLogicTest()
    {
        TestSettings::clear();
        test.state.gCommunicationManager = &protocol;
        list.setObjectAccess(&access);
        EXPECT_FALSE(parseGdb(gdbText(kMonitoredGdb).toLatin1(), list).has_value());
        access.objects[{28, 2}] = QStringLiteral("00000021");
        access.objects[{29, 3}] = QStringLiteral("00000064");
        access.objects[{41, 1}] = QStringLiteral("0000FFFF");
        access.objects[{50, 2}] = QStringLiteral("00000007");
        timer.job = [this] { logic.MonTimer_Timer(); };
    }

    void storeRow(int row, qint32 registerNumber)
    {
        QSettings settings(QStringLiteral("TARVELIN"), QStringLiteral("QOMA"));
        settings.setValue(QStringLiteral("Parameter/frmObjAccess_Param%1").arg(row), QString::number(registerNumber));
    }

    QStringList rowAddresses() const { return logic.monitorAddressTexts(); }

    TestState test;
    ProtocolDouble protocol;
    ObjectAccessDouble access;
    ParaListe list{ParameterContext{&test.state, nullptr}};
    ManualPollTimer timer;
    ObjAccessLogic logic{test.state, access, list, protocol, timer};
};

TEST_F(ObjAccessLogicTest, LoadSelectsTheFirstNameAndReadsIt)
{
    logic.show();
    const auto& s = logic.state();
    EXPECT_EQ(s.names, (QStringList{QStringLiteral("Kp"), QStringLiteral("Offset"), QStringLiteral("Status")}));
    EXPECT_EQ(s.selectedName, 0);
    EXPECT_EQ(s.address, QStringLiteral("7430")); // 29 x 256 + 3 x 2
    EXPECT_EQ(s.value, QStringLiteral("100"));
    EXPECT_EQ(s.hex, QStringLiteral("00000064"));
    EXPECT_EQ(s.fullName, QStringLiteral("Kp   Speed gain"));
    EXPECT_FALSE(s.writeShown);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 1000);
}

TEST_F(ObjAccessLogicTest, ATypedAddressSelectsItsNameOrClearsTheSelection)
{
    logic.show();
    logic.MbAdrTextbox_Change(QStringLiteral("7172")); // 28.2
    EXPECT_EQ(logic.state().names[logic.state().selectedName], QStringLiteral("Status"));
    EXPECT_EQ(logic.state().value, QStringLiteral("33"));
    logic.MbAdrTextbox_Change(QStringLiteral("12804")); // 50.2, not a parameter
    EXPECT_EQ(logic.state().selectedName, -1);
    EXPECT_TRUE(logic.state().value.isEmpty());
    EXPECT_TRUE(logic.state().fullName.isEmpty());
    logic.LesenButton_Click();
    EXPECT_EQ(logic.state().value, QStringLiteral("7"));
    // A refused text (subindex 0) reads nothing.
    const int reads = access.reads;
    logic.MbAdrTextbox_Change(QStringLiteral("256"));
    logic.LesenButton_Click();
    EXPECT_EQ(access.reads, reads);
    EXPECT_TRUE(logic.state().hex.isEmpty());
}

// The typed value goes to the object access as the number the link reads in
// it (the number it begins with, rounded halves to the even neighbour, none
// as 0; "0x" digits by the object's data type), whatever limits the
// description gives (41.1 is described from -100 to 100); a text the link
// would read as another number, or one the type cannot hold, is not sent,
// and is reported where a refused write is, with no box of the window's own.
TEST_F(ObjAccessLogicTest, WrittenDigitsAreReadByTheObjectsDataType)
{
    FakeShell shell(test.state);
    test.state.gExpertMode = true;
    logic.show();
    EXPECT_TRUE(logic.state().writeShown);
    struct Case {
        const char* address;
        const char* typed;
        const char* sent;
    };
    for (const Case& c :
         {Case{"10498", "0x8000", "-32768"}, Case{"10498", "123", "123"}, Case{"10498", "\u00A05", "5"},
          Case{"7430", "0x8000", "32768"}, Case{"10498", "12abc", "12"}, Case{"10498", "-5", "-5"},
          Case{"10498", "", "0"}, Case{"10498", "abc", "0"}, Case{"10498", "2.5", "2"}, Case{"10498", "3.5", "4"}}) {
        logic.MbAdrTextbox_Change(QString::fromLatin1(c.address));
        logic.setValueText(QString::fromUtf8(c.typed));
        logic.SchreibenButton_Click();
        ASSERT_FALSE(access.writes.empty());
        EXPECT_EQ(access.writes.back().valueText, QString::fromLatin1(c.sent)) << c.address << " " << c.typed;
    }
    EXPECT_TRUE(shell.errors.isEmpty());
    logic.MbAdrTextbox_Change(QStringLiteral("10498"));
    for (const char* refused : {"1,5", "-0x10", "32768", "0x10000", "0x"}) {
        SCOPED_TRACE(refused);
        const std::size_t writes = access.writes.size();
        shell.errors.clear();
        logic.setValueText(QString::fromLatin1(refused));
        logic.SchreibenButton_Click();
        EXPECT_EQ(access.writes.size(), writes);
        ASSERT_EQ(shell.errors.size(), 1);
        EXPECT_TRUE(shell.errors[0].contains(QStringLiteral("(41:1)  "))) << shell.errors[0].toStdString();
        EXPECT_TRUE(logic.state().hex.isEmpty());
        EXPECT_EQ(logic.state().value, QStringLiteral("0"));
    }
    EXPECT_TRUE(test.messages.shown.empty());
    access.answerWrites = false;
    logic.setValueText(QStringLiteral("5"));
    logic.SchreibenButton_Click();
    EXPECT_TRUE(logic.state().hex.isEmpty());
    EXPECT_EQ(logic.state().value, QStringLiteral("0"));
}

TEST_F(ObjAccessLogicTest, MonitorFillsFreeRowsReplacesTheLastAndDeleteMovesRowsUp)
{
    logic.show();
    for (const char* address : {"7172", "7430", "10498", "12804"}) {
        logic.MbAdrTextbox_Change(QString::fromLatin1(address));
        logic.MonitorButton_Click();
    }
    EXPECT_EQ(rowAddresses(), (QStringList{"7172", "7430", "10498", "12804", "", ""}));
    EXPECT_EQ(logic.state().rows[0].name, QStringLiteral("Status"));
    EXPECT_TRUE(logic.state().rows[3].name.isEmpty());
    logic.deleteRow(2);
    EXPECT_EQ(rowAddresses(), (QStringList{"7172", "10498", "12804", "", "", ""}));
    for (const char* address : {"7430", "7430", "7430", "7172"}) {
        logic.MbAdrTextbox_Change(QString::fromLatin1(address));
        logic.MonitorButton_Click();
    }
    // All six in use: the last one is replaced.
    EXPECT_EQ(rowAddresses(), (QStringList{"7172", "10498", "12804", "7430", "7430", "7172"}));
    // A typed "index.subindex" is normalised to the protocol's form.
    logic.MbAdrTextbox_Change(QStringLiteral("29.3"));
    logic.MonitorButton_Click();
    EXPECT_EQ(logic.state().address, QStringLiteral("7430"));
    EXPECT_EQ(rowAddresses()[5], QStringLiteral("7430"));
}

TEST_F(ObjAccessLogicTest, TheTickEndsAtAFreeRowAndAFailedRowPausesTheMonitor)
{
    storeRow(1, 7172);
    storeRow(2, 256); // subindex 0: the row stays free
    storeRow(3, 7430);
    storeRow(4, 12804);
    storeRow(5, 10498);
    logic.show();
    EXPECT_EQ(rowAddresses(), (QStringList{"7172", "", "7430", "12804", "10498", ""}));
    ASSERT_TRUE(timer.fire());
    const auto& rows = logic.state().rows;
    EXPECT_EQ(rows[0].value, QStringLiteral("33"));
    // The free row ends the tick: the rows below it are not refreshed.
    for (std::size_t i : {2u, 3u, 4u}) EXPECT_TRUE(rows[i].value.isEmpty()) << i;
    const int reads = access.reads;
    ASSERT_TRUE(timer.fire());
    EXPECT_EQ(access.reads, reads + 1);

    // The free row deleted, the rows below move up and are refreshed.
    logic.deleteRow(2);
    ASSERT_TRUE(timer.fire());
    EXPECT_EQ(rows[1].value, QStringLiteral("100"));
    EXPECT_EQ(rows[1].unit, QStringLiteral("1/s"));
    EXPECT_EQ(rows[2].value, QStringLiteral("7"));
    EXPECT_EQ(rows[2].hex, QStringLiteral("00000007"));
    EXPECT_EQ(rows[3].value, QStringLiteral("-1"));

    // Row 3 fails: "ERROR", the monitor pauses, the later row is not read.
    access.objects.erase({50, 2});
    access.objects[{41, 1}] = QStringLiteral("00000002");
    timer.fire();
    EXPECT_EQ(rows[2].value, QStringLiteral("ERROR"));
    EXPECT_EQ(rows[2].hex, QStringLiteral("00000007"));
    EXPECT_EQ(rows[3].value, QStringLiteral("-1"));
    EXPECT_TRUE(logic.state().monitorInactive);
    const int paused = access.reads;
    timer.fire();
    EXPECT_EQ(access.reads, paused);
    // Resumed by the user, the rows are read again.
    logic.MonInactiveCheck_Click(false);
    access.objects[{50, 2}] = QStringLiteral("00000008");
    timer.fire();
    EXPECT_EQ(rows[3].value, QStringLiteral("2"));
}

// The main window's unload of its children stores where the window stood,
// unless it was minimised; the next load puts it there.
TEST_F(ObjAccessLogicTest, TheUnloadKeepsThePlaceOfAWindowThatIsNotMinimised)
{
    struct Case {
        bool minimised;
        int left;
        int top;
    };
    for (const Case& c : {Case{false, 600, 900}, Case{true, 1200, 1500}}) {
        logic.show();
        logic.currentPlace = [&c] { return ObjAccessLogic::Place{c.minimised, c.left, c.top}; };
        logic.unload();
        logic.currentPlace = nullptr;
        logic.show();
        EXPECT_EQ(logic.state().left, 600) << c.minimised;
        EXPECT_EQ(logic.state().top, 900) << c.minimised;
        logic.unload();
    }
}

TEST_F(ObjAccessLogicTest, RowsAreRememberedWhenTheWindowGoesAndComeBack)
{
    logic.show();
    logic.MbAdrTextbox_Change(QStringLiteral("7172"));
    logic.MonitorButton_Click();
    // Closed by the user: hidden, loaded, the tick does nothing.
    EXPECT_TRUE(logic.Form_QueryUnload(true, false, 300, 450));
    EXPECT_FALSE(logic.state().visible);
    const int reads = access.reads;
    timer.fire();
    EXPECT_EQ(access.reads, reads);
    // Unloaded with the other child windows; the next load brings the row back.
    logic.unload();
    EXPECT_FALSE(timer.isActive());
    logic.show();
    EXPECT_EQ(rowAddresses()[0], QStringLiteral("7172"));
    EXPECT_EQ(logic.state().left, 300);
    EXPECT_EQ(logic.state().top, 450);
}

// The header label and the address column's word name a protocol only for
// the names that have one; every other name, the component's CANopen links
// among them, keeps the general label and the design's column word.
TEST_F(ObjAccessLogicTest, HeadersFollowTheProtocolName)
{
    struct Case {
        const char* protocol;
        int label;
        int column; // 0: the design's
    };
    for (const Case& c :
         {Case{"ModbusRS485", 3650, 3647}, Case{"ModbusTCP", 3650, 3647}, Case{"DeviceNetCan", 3651, 3648},
          Case{"CanOpen", 3652, 3649}, Case{"CanOpen_UVO", 2057, 0}, Case{"CanOpen_PYR", 2057, 0},
          Case{"CanOpenX", 2057, 0}, Case{"TarvelinRS485", 2057, 0}, Case{"", 2057, 0}}) {
        protocol.name = QString::fromLatin1(c.protocol);
        logic.unload();
        logic.show();
        EXPECT_EQ(logic.state().headerLabel.toStdString(), test.state.str(c.label).toStdString()) << c.protocol;
        EXPECT_EQ(logic.state().addressHeader.toStdString(),
                  (c.column ? test.state.str(c.column) : QStringLiteral("Modbus")).toStdString())
            << c.protocol;
    }
    protocol.name = QStringLiteral("DeviceNetCan");
    logic.MbAdrTextbox_Change(QStringLiteral("128.1.2")); // 28.2
    logic.MonitorButton_Click();
    EXPECT_EQ(rowAddresses()[0], QStringLiteral("128.1.2"));
}

// The address box's text in one protocol's form as a register number text
// (with the leading blank of a number's text); another protocol's form
// empties the boxes, a refused part leaves the text, a part that is no
// number empties the address box.
TEST_F(ObjAccessLogicTest, EachProtocolsAddressFormGivesItsRegisterText)
{
    enum class Form { Modbus, DeviceNet, CanOpen };
    struct Case {
        Form form;
        const char* typed;
        const char* result;
        bool boxesEmptied;  // address, value and hex
        bool addressEmptied; // the address box alone
    };
    const Case cases[] = {
        {Form::Modbus, "28.2", " 7172", false, false},
        {Form::Modbus, "28.0", "28.0", false, false},
        {Form::Modbus, "7172", "7172", false, false},
        {Form::Modbus, "28.", "28.", false, false},
        {Form::Modbus, "3001:0A", "", true, false},
        {Form::Modbus, "128.1.2", "", true, false},
        {Form::Modbus, "x.2", "", false, true},
        {Form::DeviceNet, "128.1.2", " 7172", false, false},
        {Form::DeviceNet, "100.1.2", "100.1.2", false, false},
        {Form::DeviceNet, "128.1.", "128.1.", false, false},
        {Form::DeviceNet, "28.2", "28.2", false, false},
        {Form::DeviceNet, "3001:0A", "", true, false},
        {Form::DeviceNet, "12x.1.2", "", false, true},
        {Form::CanOpen, "301C:2", " 7172", false, false},
        {Form::CanOpen, "3001:0A", " 276", false, false},
        {Form::CanOpen, "3000:1", "3000:1", false, false},
        {Form::CanOpen, "301C:", "301C:", false, false},
        {Form::CanOpen, "28.2", "", true, false},
    };
    logic.show();
    for (const Case& c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        logic.MbAdrTextbox_Change(typed);
        logic.setValueText(QStringLiteral("5"));
        const QString hex = logic.state().hex;
        switch (c.form) {
            case Form::Modbus: logic.getMbAdrText(); break;
            case Form::DeviceNet: logic.getDnMbAdrText(); break;
            case Form::CanOpen: logic.getCoMbAdrText(); break;
        }
        EXPECT_EQ(logic.adrText(), QString::fromLatin1(c.result)) << c.typed;
        EXPECT_EQ(logic.state().address, c.boxesEmptied || c.addressEmptied ? QString() : typed) << c.typed;
        EXPECT_EQ(logic.state().value, c.boxesEmptied ? QString() : QStringLiteral("5")) << c.typed;
        EXPECT_EQ(logic.state().hex, c.boxesEmptied ? QString() : hex) << c.typed;
    }
}

TEST_F(ObjAccessLogicTest, TheParameterFileFillsTheRowsOfAWindowNotYetLoaded)
{
    logic.clearMonitorRows();
    EXPECT_TRUE(logic.state().loaded);
    EXPECT_FALSE(logic.state().visible);
    logic.setMonitorRow(1, QStringLiteral("Kp"), QStringLiteral("7430"));
    EXPECT_EQ(rowAddresses(), (QStringList{"", "7430", "", "", "", ""}));
}

} // namespace
} // namespace qoma::guitest
