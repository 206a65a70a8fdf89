// The connection dialogs, driven with keys and clicks: what OK writes back,
// that Cancel writes nothing, the wrap-around of the number fields, the
// Modbus mode switch and the refusal of an unreadable IP address.
#include "ConnectionFixtures.h"

#include "model/dialogs/WrapEdit.h"

#include "fixtures/RowNames.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace Nexolink::dialogs::test {
namespace {

using qoma::test::PrintTo;

// Runs the real dialogs on a fake interface. An OpenedDialog takes a ConnectionDialogData, show()
// fills the controls from it, and the tests then press keys and click buttons found by their ctl
// ids. OK appends the resulting data to target.applied, so that list's size and content tell what
// was written and how often. The tests of displayDialog differ: it blocks in a modal loop, so the
// answer has to be arranged before the call. comboTexts and fieldText read what the user would
// see, and a missing combo yields an empty list.
QStringList comboTexts(QWidget& dialog, int id)
{
    QStringList out;
    auto* combo = controlOf<QComboBox>(dialog, id);
    for (int i = 0; combo && i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

// Looks for a number field first and a plain line edit second. When the id belongs to neither, the
// marker text makes the comparison fail with a readable message instead of a null access.
QString fieldText(QWidget& dialog, int id)
{
    if (auto* number = controlOf<WrapEdit>(dialog, id)) return number->text();
    if (auto* edit = controlOf<QLineEdit>(dialog, id)) return edit->text();
    return QStringLiteral("<missing>");
}

TEST(ConnectionDialog, OkWritesWhatTheUserChose)
{
    OpenedDialog opened(modbusRs485Data());
    ParameterDialogBase& dialog = opened.show();
    EXPECT_EQ(dialog.windowTitle(), "Connection");
    EXPECT_EQ(controlOf<QLabel>(dialog, ctl::kBaudrateLabel)->text(), "Baud rate");
    EXPECT_EQ(fieldText(dialog, ctl::kDeviceAddress), "5");
    // The field shows seconds while the data holds milliseconds: the 7 typed below is written as
    // 7000.
    EXPECT_EQ(fieldText(dialog, ctl::kNodeGuardInterval), "3");

    QTest::keyClick(controlOf(dialog, ctl::kHardwareInterface), Qt::Key_Down); // COM2 -> COM3
    QTest::keyClick(controlOf(dialog, ctl::kBaudrate), Qt::Key_Up);            // 19200 -> 9600
    QTest::keyClick(controlOf(dialog, ctl::kLineFormat), Qt::Key_Down);        // N,8,1 -> E,8,1
    typeOver(controlOf(dialog, ctl::kDeviceAddress), QStringLiteral("100"));
    typeOver(controlOf(dialog, ctl::kNodeGuardInterval), QStringLiteral("7"));
    click(dialog, ctl::kDontShow);
    click(dialog, ctl::kOk);

    // Must be an ASSERT, since front() on an empty vector is undefined.
    ASSERT_EQ(opened.target.applied.size(), 1u);
    const ConnectionDialogData& written = opened.target.applied.front();
    // The written choices are list positions: COM2 to COM3 moves from 1 to 2, 19200 to 9600 from 1
    // to 0, and N,8,1 to E,8,1 from 0 to 1.
    EXPECT_EQ(written.selectedInterface, 2);
    EXPECT_EQ(written.baudrateIndex, 0);
    EXPECT_EQ(written.lineFormatIndex, 1);
    EXPECT_EQ(written.deviceAddress, 100);
    // The node guard box was not touched, so the enabled state passes through unchanged.
    EXPECT_EQ(written.nodeGuardEnabled, 1);
    EXPECT_EQ(written.nodeGuardInterval, 7000);
    EXPECT_EQ(written.dontShow, 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ConnectionDialog, CancelWritesNothing)
{
    OpenedDialog opened(canOpenData());
    ParameterDialogBase& dialog = opened.show();
    // A combo, a number field and a check box are all changed first, so an early write from any of
    // these kinds of control would show up in applied.
    QTest::keyClick(controlOf(dialog, ctl::kBaudrate), Qt::Key_Down);
    typeOver(controlOf(dialog, ctl::kDeviceAddress), QStringLiteral("9"));
    click(dialog, ctl::kNodeGuardOff);
    click(dialog, ctl::kCancel);
    EXPECT_TRUE(opened.target.applied.empty());
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ConnectionDialog, NodeGuardOffKeepsTheIntervalInMillisecondsAndWritesOnOkOnly)
{
    OpenedDialog opened(canOpenData()); // 2000 ms
    ParameterDialogBase& dialog = opened.show();
    // Kept as a pointer because the same edit is followed through several switches.
    auto* interval = controlOf<WrapEdit>(dialog, ctl::kNodeGuardInterval);

    click(dialog, ctl::kNodeGuardOff);
    EXPECT_FALSE(interval->isEnabled());
    EXPECT_TRUE(opened.target.applied.empty()); // a click writes nothing to the interface

    // While switched off nothing is corrected.
    interval->setText(QStringLiteral("11"));
    // 11 lies outside the interval's range of 1 to 10 and would become 1 if the edit were enabled.
    EXPECT_EQ(interval->text(), "11");

    // Switched on again the edit shows the interval it had.
    click(dialog, ctl::kNodeGuardOff);
    EXPECT_TRUE(interval->isEnabled());
    // The edit returns to 2, from the 2000 ms it was opened with; the 11 set while it was disabled
    // is dropped.
    EXPECT_EQ(interval->text(), "2");

    click(dialog, ctl::kNodeGuardOff);
    click(dialog, ctl::kOk);
    ASSERT_EQ(opened.target.applied.size(), 1u);
    EXPECT_EQ(opened.target.applied[0].nodeGuardEnabled, 0);
    // Switching off clears only the enabled flag. The interval is still written as 2000, so it is
    // there when the guard is switched on again.
    EXPECT_EQ(opened.target.applied[0].nodeGuardInterval, 2000);
}

TEST(ConnectionDialog, NodeGuardSwitchedOffStartsWithTheBoxCheckedAndTheEditDisabled)
{
    ConnectionDialogData data = canOpenData();
    // The box says "off", so it shows the inverse of this flag: 0 here means checked.
    data.nodeGuardEnabled = 0;
    OpenedDialog opened(data);
    ParameterDialogBase& dialog = opened.show();
    EXPECT_TRUE(controlOf<QCheckBox>(dialog, ctl::kNodeGuardOff)->isChecked());
    EXPECT_FALSE(controlOf(dialog, ctl::kNodeGuardInterval)->isEnabled());
    EXPECT_FALSE(controlOf<QCheckBox>(dialog, ctl::kDontShow)->isChecked());
}

// One number field, one input and the text expected afterwards. The typed text goes in first and
// the arrow steps follow, so a row can set a start value and then step past the end.
struct WrapRow {
    const char* name;
    // A function instead of a value, so each test builds its own fresh data when it runs.
    ConnectionDialogData (*data)();
    int field;
    const char* typed; // typed over the field; "" empties it
    int arrowSteps;    // then pressed: > 0 up, < 0 down
    const char* expected;
};

// Carries one WrapRow per test; the dialog itself is made in the test body, because each row needs
// its own protocol.
class WrapAround : public ::testing::TestWithParam<WrapRow> {};

TEST_P(WrapAround, PastOneEndTurnsIntoTheOtherEnd)
{
    const WrapRow& row = GetParam();
    OpenedDialog opened(row.data());
    ParameterDialogBase& dialog = opened.show();
    QWidget* field = controlOf(dialog, row.field);
    // Not every dialog has every field, and sending keys to a null widget would end the whole test
    // program.
    ASSERT_NE(field, nullptr);
    if (*row.typed) {
        typeOver(field, QString::fromUtf8(row.typed));
    } else {
        // Emptying is done by hand: select all, then Backspace. Nothing moves the focus away
        // afterwards, so the check sees what the field does while it is still being edited.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    // The sign selects the key and the absolute value the number of presses; 0 presses nothing.
    for (int i = 0; i < std::abs(row.arrowSteps); ++i)
        QTest::keyClick(field, row.arrowSteps > 0 ? Qt::Key_Up : Qt::Key_Down);
    EXPECT_EQ(fieldText(dialog, row.field), QString::fromUtf8(row.expected));
}

// Wrapping goes to the opposite end and is no modulo: port 70000 becomes 1, not 4465. Anything
// below the range becomes the maximum, so 0 in a 1 to 31 field gives 31, and an emptied interval
// gives 10. The rows that step from 30 to 31, from 2 to 1 and from 98 to 99 check that the ends
// themselves can be reached. DeviceNet addresses start at 0, so there 0 is valid and only a step
// down from it wraps, to 63.
INSTANTIATE_TEST_SUITE_P(
    Fields, WrapAround,
    ::testing::Values(WrapRow{"Address1To31Typed32", tarvelinData, ctl::kDeviceAddress, "32", 0, "1"},
                      WrapRow{"Address1To31Typed0", tarvelinData, ctl::kDeviceAddress, "0", 0, "31"},
                      WrapRow{"Address1To31UpFrom31", tarvelinData, ctl::kDeviceAddress, "31", 1, "1"},
                      WrapRow{"Address1To31UpFrom30", tarvelinData, ctl::kDeviceAddress, "30", 1, "31"},
                      WrapRow{"Address1To31DownFrom2", tarvelinData, ctl::kDeviceAddress, "2", -1, "1"},
                      WrapRow{"Address0To63Typed64", deviceNetData, ctl::kDeviceAddress, "64", 0, "0"},
                      WrapRow{"Address0To63DownFrom0", deviceNetData, ctl::kDeviceAddress, "0", -1, "63"},
                      WrapRow{"ModbusAddressInRangeStays", modbusRs485Data, ctl::kDeviceAddress, "100", 0, "100"},
                      WrapRow{"IntervalTyped11", canOpenData, ctl::kNodeGuardInterval, "11", 0, "1"},
                      WrapRow{"IntervalEmptied", canOpenData, ctl::kNodeGuardInterval, "", 0, "10"},
                      WrapRow{"IntervalDownFrom1", canOpenData, ctl::kNodeGuardInterval, "1", -1, "10"},
                      WrapRow{"ClientMacIdTyped64", deviceNetData, ctl::kClientMacId, "64", 0, "0"},
                      WrapRow{"StartTimeoutUpFrom99", deviceNetData, ctl::kDncStartTimeout, "99", 1, "1"},
                      WrapRow{"StartTimeoutUpFrom98", deviceNetData, ctl::kDncStartTimeout, "98", 1, "99"},
                      WrapRow{"StartTimeoutTyped0", deviceNetData, ctl::kDncStartTimeout, "0", 0, "99"},
                      WrapRow{"AutobaudTyped6", deviceNetData, ctl::kAutobaudRetry, "6", 0, "1"},
                      WrapRow{"AutobaudTyped0", deviceNetData, ctl::kAutobaudRetry, "0", 0, "5"},
                      WrapRow{"PortTyped70000", modbusTcpData, ctl::kEthernetPort, "70000", 0, "1"},
                      WrapRow{"PortTyped0", modbusTcpData, ctl::kEthernetPort, "0", 0, "65535"},
                      WrapRow{"PortUpFrom65535", modbusTcpData, ctl::kEthernetPort, "65535", 1, "1"},
                      WrapRow{"PortDownFrom1", modbusTcpData, ctl::kEthernetPort, "1", -1, "65535"},
                      WrapRow{"PortInRangeStays", modbusTcpData, ctl::kEthernetPort, "1503", 0, "1503"}),
    qoma::test::RowName());

TEST(ConnectionDialog, SerialDialogsOfferTheProtocolsLineFormats)
{
    OpenedDialog maker(tarvelinData());
    // A single entry: this protocol leaves the user no choice of line format.
    EXPECT_EQ(comboTexts(maker.show(), ctl::kLineFormat), QStringList({"E,7,1"}));
    OpenedDialog modbus(modbusRs485Data());
    EXPECT_EQ(comboTexts(modbus.show(), ctl::kLineFormat), QStringList({"N,8,1", "E,8,1", "O,8,1", "N,8,2"}));
}

TEST(ConnectionDialog, ProtocolOfAnotherClassLeavesTheLineFormatAsItWas)
{
    ConnectionDialogData data = modbusRs485Data();
    // With this flag off, the dialog does not fill the line format list.
    data.protocolOfExpectedClass = false;
    data.lineFormatIndex = 2;
    OpenedDialog opened(data);
    ParameterDialogBase& dialog = opened.show();
    EXPECT_TRUE(comboTexts(dialog, ctl::kLineFormat).isEmpty());
    click(dialog, ctl::kOk);
    ASSERT_EQ(opened.target.applied.size(), 1u);
    // An empty combo has the current index -1. OK must not write that over the stored 2.
    EXPECT_EQ(opened.target.applied[0].lineFormatIndex, 2);
}

// A stored port that is gone: the dialog says which, and which one it
// selected instead, before the user connects; otherwise no note.
TEST(ConnectionDialog, AStoredInterfaceThatIsGoneIsNamedWithTheOneSelectedInstead)
{
    ConnectionDialogData data = modbusRs485Data();
    // Index 0 is COM1, the port that the note must name as the replacement.
    data.selectedInterface = 0;
    data.missingStoredInterface = corvane::WString("COM6");
    OpenedDialog opened(data);
    ParameterDialogBase& dialog = opened.show();
    auto* note = controlOf<QLabel>(dialog, ctl::kStoredInterfaceNote);
    // The note is looked up by id and must exist even when it has nothing to say; below, the usual
    // dialog has it too, only hidden.
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text().toStdString(),
              "The stored interface COM6 is not present now, so COM1 is selected. Check the selection before you "
              "connect.");

    // No missing interface is set in this data, so the user must not see a warning.
    OpenedDialog usual(modbusRs485Data());
    EXPECT_FALSE(controlOf<QLabel>(usual.show(), ctl::kStoredInterfaceNote)->isVisible());
}

TEST(ConnectionDialog, WithoutHardwareInterfacesTheComboIsDisabledAndOkKeepsTheSelection)
{
    ConnectionDialogData data = canOpenData();
    data.hardwareInterfaces.clear();
    // Deliberately an index that no entry could match, to show that it is passed through and
    // neither checked nor reset.
    data.selectedInterface = 4;
    OpenedDialog opened(data);
    ParameterDialogBase& dialog = opened.show();
    auto* combo = controlOf<QComboBox>(dialog, ctl::kHardwareInterface);
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(combo->count(), 0);
    click(dialog, ctl::kOk);
    ASSERT_EQ(opened.target.applied.size(), 1u);
    // The empty combo's own index would be -1; the 4 from the data has to survive instead.
    EXPECT_EQ(opened.target.applied[0].selectedInterface, 4);
}

TEST(ConnectionDialog, DeviceNetWritesItsOwnFields)
{
    OpenedDialog opened(deviceNetData());
    ParameterDialogBase& dialog = opened.show();
    EXPECT_EQ(fieldText(dialog, ctl::kDncStartTimeout), "10");
    typeOver(controlOf(dialog, ctl::kClientMacId), QStringLiteral("12"));
    // One step up from the 10 shown, which gives the 11 expected below.
    QTest::keyClick(controlOf(dialog, ctl::kDncStartTimeout), Qt::Key_Up);
    typeOver(controlOf(dialog, ctl::kAutobaudRetry), QStringLiteral("4"));
    click(dialog, ctl::kOk);
    ASSERT_EQ(opened.target.applied.size(), 1u);
    EXPECT_EQ(opened.target.applied[0].clientMacId, 12);
    EXPECT_EQ(opened.target.applied[0].dncStartTimeout, 11);
    EXPECT_EQ(opened.target.applied[0].autobaudNumTry, 4);
}

// An adapter's name (its maker and hardware id) is shown whole, in every
// dialog kind that lists adapters or ports.
TEST(ConnectionDialog, AdapterNamesAreShownWhole)
{
    // Must stay equal to the longer name put in the list below, as the required width is measured
    // from it.
    const QString longest = QStringLiteral("QOMA Sim:HW000001");
    for (auto data : {deviceNetData, canOpenData, modbusRs485Data}) {
        // Each kind starts from its usual data and only the list of interfaces is replaced, so the
        // layouts differ as they do in use.
        ConnectionDialogData d = data();
        d.hardwareInterfaces = texts({"Maker:HW000042", "QOMA Sim:HW000001"});
        OpenedDialog opened(d);
        ParameterDialogBase& dialog = opened.show();
        auto* combo = controlOf<QComboBox>(dialog, ctl::kHardwareInterface);
        ASSERT_NE(combo, nullptr);
        SCOPED_TRACE(d.protocolName.toUtf8());
        // The text and room for the arrow beside it, also in the least room
        // the dialog's layout may give it.
        const int needed = combo->fontMetrics().horizontalAdvance(longest) + 20;
        EXPECT_GE(combo->width(), needed);
        // The current width may be large only because other controls stretch the dialog. A layout
        // takes a set minimum width or else the minimum size hint, so the larger of the two has to
        // hold the name.
        EXPECT_GE(std::max(combo->minimumWidth(), combo->minimumSizeHint().width()), needed);
        if (d.protocolName == corvane::WString("DeviceNetCan"))
            saveArtefact(dialog, QStringLiteral("connection_DeviceNetAdapterName"));
    }
}

TEST(ConnectionDialog, NetworkScanDialogLacksAddressAndNodeGuardAndWritesTheirEmptyValues)
{
    // The second argument asks for the network scan variant.
    OpenedDialog opened(canOpenData(), true);
    ParameterDialogBase& dialog = opened.show();
    // The controls are absent, not just hidden, so code that works for both variants must expect
    // null for these ids.
    EXPECT_EQ(controlOf(dialog, ctl::kDeviceAddress), nullptr);
    EXPECT_EQ(controlOf(dialog, ctl::kNodeGuardInterval), nullptr);
    EXPECT_EQ(controlOf(dialog, ctl::kDontShow), nullptr);
    QTest::keyClick(controlOf(dialog, ctl::kHardwareInterface), Qt::Key_Down);
    click(dialog, ctl::kOk);
    ASSERT_EQ(opened.target.applied.size(), 1u);
    const ConnectionDialogData& written = opened.target.applied[0];
    EXPECT_EQ(written.selectedInterface, 1);
    EXPECT_EQ(written.deviceAddress, 0);
    // Without the "off" box the guard counts as on, while the interval goes out as 0 although the
    // data held 2000 ms. The scan dialog thus writes fixed values for what it lacks and does not
    // hand the old ones through.
    EXPECT_EQ(written.nodeGuardEnabled, 1);
    EXPECT_EQ(written.nodeGuardInterval, 0);
    EXPECT_EQ(written.dontShow, 0);
}

// Each kind's title, shown and translated: the scan dialogs' label, but the
// CANopen scan's plain "Dialog", and the connection dialogs' label.
TEST(ConnectionDialog, EachDialogShowsItsTemplatesTitle)
{
    // For Modbus TCP the scan flag makes no difference to the title: both rows expect
    // "Connection".
    const struct {
        ConnectionDialogData (*data)();
        bool networkScan;
        const char* title;
    } rows[] = {
        {canOpenData, true, "Dialog"},          {deviceNetData, true, "Network scan"},
        {modbusRs485Data, true, "Network scan"}, {tarvelinData, true, "Network scan"},
        {canOpenData, false, "Connection"},     {deviceNetData, false, "Connection"},
        {modbusRs485Data, false, "Connection"}, {tarvelinData, false, "Connection"},
        {modbusTcpData, false, "Connection"},   {modbusTcpData, true, "Connection"},
    };
    for (const auto& row : rows) {
        OpenedDialog opened(row.data(), row.networkScan);
        ParameterDialogBase& dialog = opened.show();
        // The two traces name the protocol and the variant in a failure message, as all ten rows
        // share the same checks.
        SCOPED_TRACE(row.data().protocolName.toUtf8());
        SCOPED_TRACE(row.networkScan ? "network scan" : "connection");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.windowTitle(), row.title);
    }
}

// Chooses a Modbus mode as a user does: one step in the combo.
void chooseMode(QWidget& dialog, int mode)
{
    // Call it only with the mode that is not set now. Asked for 1 while 1 is already set, it would
    // press Up and land on 0.
    auto* combo = controlOf<QComboBox>(dialog, ctl::kModbusMode);
    QTest::keyClick(combo, mode > combo->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
}

TEST(ModbusMode, PointToPointUses248AndMultidropRemembersTheAddress)
{
    ConnectionDialogData data = modbusRs485Data();
    // 248 stands for point to point, so the dialog opens in that mode. It lies one above 247, the
    // highest address offered in multidrop.
    data.deviceAddress = 248;
    OpenedDialog opened(data);
    ParameterDialogBase& dialog = opened.show();
    QWidget* address = controlOf(dialog, ctl::kDeviceAddress);
    EXPECT_EQ(controlOf<QComboBox>(dialog, ctl::kModbusMode)->currentText(), "Point to point");
    EXPECT_FALSE(address->isVisible());
    EXPECT_EQ(fieldText(dialog, ctl::kDeviceAddress), "248"); // not wrapped

    chooseMode(dialog, 1);
    EXPECT_TRUE(address->isVisible());
    EXPECT_EQ(fieldText(dialog, ctl::kDeviceAddress), "247"); // first switch: the maximum address
    typeOver(address, QStringLiteral("100"));

    // Leaving multidrop remembers the typed 100 and puts 248 in the hidden field; the next switch
    // brings 100 back in place of 247.
    chooseMode(dialog, 0);
    EXPECT_FALSE(address->isVisible());
    EXPECT_EQ(fieldText(dialog, ctl::kDeviceAddress), "248");
    chooseMode(dialog, 1);
    EXPECT_EQ(fieldText(dialog, ctl::kDeviceAddress), "100");

    chooseMode(dialog, 0);
    click(dialog, ctl::kOk);
    ASSERT_EQ(opened.target.applied.size(), 1u);
    // OK in point to point stores 248, not the multidrop address that is still remembered.
    EXPECT_EQ(opened.target.applied[0].deviceAddress, 248);
}

TEST(ModbusMode, ChoosingTheModeAlreadySetKeepsTheRememberedAddress)
{
    ConnectionDialogData data = modbusRs485Data();
    data.deviceAddress = 248;
    OpenedDialog opened(data);
    ParameterDialogBase& dialog = opened.show();
    auto* mode = controlOf<QComboBox>(dialog, ctl::kModbusMode);
    chooseMode(dialog, 1);
    typeOver(controlOf(dialog, ctl::kDeviceAddress), QStringLiteral("12"));
    chooseMode(dialog, 0);
    // Qt sends activated even when the choice does not change. A handler that took this for a real
    // switch would remember the 248 now in the field and lose the 12.
    emit mode->activated(mode->currentIndex()); // the same entry picked again from the list
    chooseMode(dialog, 1);
    EXPECT_EQ(fieldText(dialog, ctl::kDeviceAddress), "12");
}

TEST(ModbusMode, TheRememberedAddressIsSharedByTheFactorysDialogs)
{
    ConnectionDialogData data = modbusRs485Data();
    data.deviceAddress = 42;
    OpenedDialog first(data);
    ParameterDialogBase& firstDialog = first.show();
    // An address of 42 opens in multidrop, so this is a real switch. The address is remembered at
    // once, and the Cancel below does not take it back.
    chooseMode(firstDialog, 0); // remembers 42
    click(firstDialog, ctl::kCancel);

    ConnectionDialogData tcp = modbusTcpData();
    tcp.deviceAddress = 248;
    // Passing the first dialog's factory is what links the two; the data of the second contains no
    // 42.
    OpenedDialog second(tcp, false, first.factory);
    ParameterDialogBase& secondDialog = second.show();
    chooseMode(secondDialog, 1);
    // With nothing remembered, the first switch would have given 247.
    EXPECT_EQ(fieldText(secondDialog, ctl::kDeviceAddress), "42");
}

TEST(ModbusTcp, ShowsTheStoredAddressDottedAndTheDefaultPort)
{
    OpenedDialog opened(modbusTcpData());
    ParameterDialogBase& dialog = opened.show();
    EXPECT_EQ(fieldText(dialog, ctl::kIpAddress), "192.168.1.10");
    // The port in the data is not shown; the field starts at 502 whatever was stored.
    EXPECT_EQ(fieldText(dialog, ctl::kEthernetPort), "502"); // not the 1502 stored
    EXPECT_EQ(controlOf<QPushButton>(dialog, ctl::kCancel)->text(), "Cancel");
    // The port typed is what is stored (the transport dials 502 all the same).
    typeOver(controlOf(dialog, ctl::kEthernetPort), QStringLiteral("1503"));
    typeOver(controlOf(dialog, ctl::kIpAddress), QStringLiteral("10.0.0.7"));
    click(dialog, ctl::kOk);
    ASSERT_EQ(opened.target.applied.size(), 1u);
    // The first part of the address is the lowest byte: 10 + 0 * 256 + 0 * 65536 + 7 * 16777216 =
    // 117440522.
    EXPECT_EQ(opened.target.applied[0].ipAddress, corvane::WString("117440522")); // 10 + 7 * 2^24
    EXPECT_EQ(opened.target.applied[0].ethernetPort, corvane::WString("1503"));
    EXPECT_EQ(opened.target.applied[0].deviceAddress, 7);
    EXPECT_TRUE(opened.messages->shown.empty());
}

// One text for the address field and the number it must be stored as.
struct AddressRow {
    const char* name;
    const char* typed;
    const char* stored; // the address number's decimal text
};

// Parameterized by AddressRow, so each text gets a new dialog and cannot be influenced by what was
// typed before.
class TypedIpAddress : public ::testing::TestWithParam<AddressRow> {};

// What OK stores for the text in the address field: the address number of
// four decimal numbers, 4294967295 (inet_addr's answer) for any other text.
TEST_P(TypedIpAddress, IsStoredAsItsAddressNumber)
{
    OpenedDialog opened(modbusTcpData());
    ParameterDialogBase& dialog = opened.show();
    QWidget* ip = controlOf(dialog, ctl::kIpAddress);
    ip->setFocus();
    // Clears the stored address first, so the row with empty text really leaves the field empty.
    QTest::keyClick(ip, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(ip, Qt::Key_Backspace);
    QTest::keyClicks(ip, QString::fromUtf8(GetParam().typed));
    click(dialog, ctl::kOk);
    // Unreadable text does not keep the dialog from writing: OK still applies the data once.
    ASSERT_EQ(opened.target.applied.size(), 1u);
    EXPECT_EQ(opened.target.applied[0].ipAddress, corvane::WString(GetParam().stored));
    // No message appears either, so the stored number is the only sign that the text was not
    // understood.
    EXPECT_TRUE(opened.messages->shown.empty());
}

// Dotted: 192 + 168 * 256 + 1 * 65536 + 20 * 16777216 = 335653056. The broadcast address gives the
// same number as unreadable text, so the stored value cannot tell the two apart. ThreeParts and
// LeadingZero are forms that inet_addr itself would accept, but here they count as unreadable.
INSTANTIATE_TEST_SUITE_P(Texts, TypedIpAddress,
                         ::testing::Values(AddressRow{"Dotted", "192.168.1.20", "335653056"},
                                           AddressRow{"Broadcast", "255.255.255.255", "4294967295"},
                                           AddressRow{"Empty", "", "4294967295"},
                                           AddressRow{"ThreeParts", "10.1.2", "4294967295"},
                                           AddressRow{"PartAbove255", "300.1.2.3", "4294967295"},
                                           AddressRow{"EmptyPart", "10..2.3", "4294967295"},
                                           // Not octal 8.0.0.1: another address than typed.
                                           AddressRow{"LeadingZero", "010.0.0.1", "4294967295"}),
                         qoma::test::RowName());

// displayDialog runs a modal loop; a zero-timer answers it as a user would.
void answerModalWith(int buttonId)
{
    // Has to be called before displayDialog, which does not return until the dialog is closed. The
    // id is captured by value because the callback runs after this function has returned.
    whenModal([buttonId](QWidget& modal) { click(modal, buttonId); });
}

TEST(DisplayDialog, ShowsModallyUnlessDontShowIsSetAndNotForced)
{
    OpenedDialog opened(canOpenData());
    ConnectionDialog& dialog = *opened.dialog;

    answerModalWith(ctl::kOk);
    // The first argument forces the dialog to appear when it is not 0. Here it is 0, and the
    // dialog is shown because the flag is not set.
    EXPECT_EQ(dialog.displayDialog(0, 5), ConnectionDialog::kOk);
    EXPECT_EQ(opened.target.applied.size(), 1u);

    dialog.setDontShowDialog(1);
    // No answer is arranged for this call, so a window that opened by mistake would leave the test
    // waiting.
    EXPECT_EQ(dialog.displayDialog(0, 5), ConnectionDialog::kOk); // no window, nothing written
    EXPECT_EQ(opened.target.applied.size(), 1u);

    answerModalWith(ctl::kCancel);
    // The 1 overrides the flag. Cancel is returned to the caller and the number of writes stays at
    // 1.
    EXPECT_EQ(dialog.displayDialog(1, 5), ConnectionDialog::kCancel);
    EXPECT_EQ(opened.target.applied.size(), 1u);
    // Offering the hardware interfaces cleared the flag.
    EXPECT_FALSE(opened.connection().dontShowDialog());
}

TEST(DisplayDialog, EveryShowingFillsFromTheInterfaceAnew)
{
    OpenedDialog opened(canOpenData());
    answerModalWith(ctl::kOk);
    opened.dialog->displayDialog(1, 5);
    // Changes the interface's data between two showings of the same dialog object. If the controls
    // were filled only once, the old address would still be shown.
    opened.target.data.deviceAddress = 77;
    ParameterDialogBase& dialog = opened.show();
    EXPECT_EQ(fieldText(dialog, ctl::kDeviceAddress), "77");
}

TEST(DisplayDialog, FromAnotherThreadNothingIsShown)
{
    OpenedDialog opened(canOpenData());
    int connection = 0;
    int selection = 0;
    corvane::WString selected;
    // Qt widgets may only be used on the GUI thread, so both entry points must notice the foreign
    // thread and return without making a window.
    std::thread caller([&] {
        connection = opened.dialog->displayDialog(1, 5);
        selection = opened.factory->showSelectProtocolDialog(corvane::WString(), texts({"ModbusTCP"}), selected);
    });
    // The join comes before the results are read; it makes the caller's writes visible here
    // without a lock.
    caller.join();
    EXPECT_EQ(connection, ConnectionDialog::kNotShown);
    EXPECT_EQ(selection, ConnectionDialog::kNotShown);
    EXPECT_TRUE(opened.target.applied.empty());
}

TEST(DialogFactory, MakesADialogForEachProtocolWithOne)
{
    QtDialogFactory factory(shippedDictionary, std::make_shared<RecordingMessages>());
    FakeConnectionTarget target;
    for (const char* name : {"CanOpen_PYR", "CanOpen_UVO", "ModbusRS485", "ModbusTCP", "DeviceNetCan", "TarvelinRS485"})
        EXPECT_NE(factory.createConnectionDialog(target, corvane::WString(name), false), nullptr) << name;
    // An unknown protocol gives null instead of a fallback dialog, so callers have to check the
    // result.
    EXPECT_EQ(factory.createConnectionDialog(target, corvane::WString("ProfibusDP"), false), nullptr);
}

// A dialog kind and the name under which its picture is saved.
struct PictureRow {
    const char* name;
    ConnectionDialogData (*data)();
    bool networkScan;
};

// Shares no state between rows; each picture is taken from a newly opened dialog with its usual
// data.
class ConnectionPicture : public ::testing::TestWithParam<PictureRow> {};

TEST_P(ConnectionPicture, IsRenderedForAReviewer)
{
    OpenedDialog opened(GetParam().data(), GetParam().networkScan);
    ParameterDialogBase& dialog = opened.show();
    // An empty result means that no picture was saved. The dialog has to be shown first so that
    // its layout is settled.
    EXPECT_FALSE(saveArtefact(dialog, QStringLiteral("connection_") + QString::fromUtf8(GetParam().name)).isEmpty());
}

// The names become part of the picture names, so they must differ from one another or one picture
// would replace another. Scan variants are listed for the four protocols other than Modbus TCP.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, ConnectionPicture,
    ::testing::Values(PictureRow{"ModbusRs485", modbusRs485Data, false},
                      PictureRow{"ModbusRs485Scan", modbusRs485Data, true},
                      PictureRow{"TarvelinRs485", tarvelinData, false},
                      PictureRow{"TarvelinRs485Scan", tarvelinData, true}, PictureRow{"CanOpen", canOpenData, false},
                      PictureRow{"CanOpenScan", canOpenData, true}, PictureRow{"DeviceNet", deviceNetData, false},
                      PictureRow{"DeviceNetScan", deviceNetData, true}, PictureRow{"ModbusTcp", modbusTcpData, false}),
    qoma::test::RowName());

} // namespace
} // namespace Nexolink::dialogs::test
