// The protocol selection: translated, sorted rows that hand back the
// protocol's own name.
#include "DialogsTestSupport.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace Nexolink::dialogs::test {
namespace {

// The order given is not the sorted one: CanOpen_UVO stands before CanOpen_PYR, and ModbusRS485
// before both. A dialog that showed the rows as they came would fail the comparison of rows.
std::vector<corvane::WString> sixProtocols()
{
    return texts({"ModbusRS485", "DeviceNetCan", "TarvelinRS485", "CanOpen_UVO", "CanOpen_PYR", "ModbusTCP"});
}

QStringList rowTexts(QWidget& dialog)
{
    QStringList out;
    auto* list = controlOf<QTreeWidget>(dialog, ctl::kProtocolList);
    // The pointer is tested along with the row count, so a dialog without this control gives no
    // texts, and the caller's comparison fails instead of the test crashing.
    for (int r = 0; list && r < list->topLevelItemCount(); ++r) out << list->topLevelItem(r)->text(0);
    return out;
}

// Selects the row with the text by keyboard, from the top of the list.
void selectRow(QWidget& dialog, const QString& text)
{
    auto* list = controlOf<QTreeWidget>(dialog, ctl::kProtocolList);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    // The row count bounds the key presses, so a text that no row has leaves the last row current
    // instead of looping on. LABEL_MODBUSTCP, the fifth of the six sorted rows, is reached by Home
    // and four Downs. With an empty list the loop ends before currentItem() is used.
    for (int r = 0; r < list->topLevelItemCount() && list->currentItem()->text(0) != text; ++r)
        QTest::keyClick(list, Qt::Key_Down);
}

std::shared_ptr<corvane::XmlDom> noDictionary()
{
    return nullptr;
}

TEST(SelectProtocol, WithoutLabelsTheRowsShowTheirKeysSortedAndOkGivesTheName)
{
    QtDialogFactory factory(noDictionary, std::make_shared<RecordingMessages>());
    corvane::WString selected;
    QStringList rows;
    // The action is handed over before the dialog is opened, because the call that shows the
    // dialog returns only once it has ended. The rows are captured by reference and compared
    // afterwards.
    whenModal([&rows](QWidget& modal) {
        rows = rowTexts(modal);
        EXPECT_EQ(controlOf<QPushButton>(modal, ctl::kOk)->text(), "OK");
        EXPECT_EQ(controlOf<QPushButton>(modal, ctl::kCancel)->text(), "Abbrechen");
        selectRow(modal, QStringLiteral("LABEL_MODBUSTCP"));
        click(modal, ctl::kOk);
    });
    EXPECT_EQ(factory.showSelectProtocolDialog(corvane::WString(), sixProtocols(), selected), ConnectionDialog::kOk);
    // A key is the protocol's name in upper case behind "LABEL_", so CanOpen_PYR gives
    // LABEL_CANOPEN_PYR.
    EXPECT_EQ(rows, QStringList({"LABEL_CANOPEN_PYR", "LABEL_CANOPEN_UVO", "LABEL_DEVICENETCAN", "LABEL_MODBUSRS485",
                                 "LABEL_MODBUSTCP", "LABEL_TARVELINRS485"}));
    // The mixed case cannot be recovered from the row's text LABEL_MODBUSTCP, so this also shows
    // that a row leads back to the name it was made from.
    EXPECT_EQ(selected, corvane::WString("ModbusTCP"));
}

// The row preselected is the first, in the sorted list, whose text begins
// with the current protocol's name, whichever protocol that row stands for;
// with none, no row is, and OK gives an empty name.
struct PreselectRow {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
    const char* dictionary; // a file; empty: the component's own dictionary
    const char* current;
    const char* preselected; // the row's text; empty: no row
    const char* chosen;      // what OK then gives
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name; otherwise it would
// print the struct's raw bytes.
void PrintTo(const PreselectRow& row, std::ostream* out)
{
    *out << row.name;
}

class SelectProtocolPreselection : public ::testing::TestWithParam<PreselectRow> {};

TEST_P(SelectProtocolPreselection, IsTheFirstRowWhoseTextBeginsWithTheCurrentName)
{
    const PreselectRow& row = GetParam();
    QtDialogFactory factory(shippedDictionary, std::make_shared<RecordingMessages>());
    // The argument goes both ways: on entry it holds the current protocol, on OK the chosen one.
    // In the row with "DeviceNetCan" and no preselection, the name passed in is replaced by an
    // empty one.
    corvane::WString selected(row.current);
    // A value that no row expects. If the action did not run, the comparison would fail even for
    // the rows that expect an empty text.
    QString preselected = QStringLiteral("<not shown>");
    whenModal([&preselected](QWidget& modal) {
        auto* list = controlOf<QTreeWidget>(modal, ctl::kProtocolList);
        // The selection is asked for, not the current item, because a tree widget can have a
        // current item that is not selected.
        const QList<QTreeWidgetItem*> rows = list->selectedItems();
        preselected = rows.isEmpty() ? QString() : rows.front()->text(0);
        click(modal, ctl::kOk);
    });
    EXPECT_EQ(factory.showSelectProtocolDialog(corvane::WString(row.dictionary), sixProtocols(), selected),
              ConnectionDialog::kOk);
    EXPECT_EQ(preselected, QString::fromUtf8(row.preselected));
    EXPECT_EQ(selected, corvane::WString(row.chosen));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SelectProtocolPreselection,
    ::testing::Values(
        PreselectRow{"TheRowThatIsTheName", DIALOGS_FIXTURES "/PrefixTrans.xml", "ModbusTCP", "ModbusTCP", "ModbusTCP"},
        // Two rows begin with "ModbusRS485"; the first is DeviceNet's.
        PreselectRow{"TheFirstOfTwoRowsThatBeginWithTheName", DIALOGS_FIXTURES "/PrefixTrans.xml", "ModbusRS485",
                     "ModbusRS485 gateway (DeviceNet)", "DeviceNetCan"},
        // "DeviceNet" is the protocol's row but does not begin with "DeviceNetCan".
        PreselectRow{"NoRowWhenTheTextIsShorterThanTheName", "", "DeviceNetCan", "", ""},
        PreselectRow{"NoRowWhenTheTextsAreTheKeys", DIALOGS_FIXTURES "/Missing.xml", "ModbusTCP", "", ""},
        PreselectRow{"NoRowWithoutAName", DIALOGS_FIXTURES "/PrefixTrans.xml", "", "", ""}),
    [](const ::testing::TestParamInfo<PreselectRow>& info) { return std::string(info.param.name); });

// The rows are sorted by the text shown, not by key or name: "Ethernet Modbus" comes before
// "LABEL_MODBUSRS485", which has no translation in this file and so falls back to its key.
TEST(SelectProtocol, AGivenDictionaryFileTranslatesTitleAndRows)
{
    QtDialogFactory factory(shippedDictionary, std::make_shared<RecordingMessages>());
    corvane::WString selected;
    QString title;
    QStringList rows;
    whenModal([&](QWidget& modal) {
        title = modal.windowTitle();
        rows = rowTexts(modal);
        click(modal, ctl::kCancel);
    });
    EXPECT_EQ(factory.showSelectProtocolDialog(corvane::WString(DIALOGS_FIXTURES "/Trans.xml"),
                                               texts({"ModbusTCP", "ModbusRS485"}), selected),
              ConnectionDialog::kCancel);
    EXPECT_EQ(title, "Pick a protocol");
    EXPECT_EQ(rows, QStringList({"Ethernet Modbus", "LABEL_MODBUSRS485"}));
    EXPECT_TRUE(selected.empty());
}

TEST(SelectProtocol, OkWithoutASelectedRowGivesAnEmptyName)
{
    QtDialogFactory factory(shippedDictionary, std::make_shared<RecordingMessages>());
    corvane::WString selected;
    whenModal([](QWidget& modal) { click(modal, ctl::kOk); });
    // The return value is kOk here too, so a caller has to look at the name as well to know
    // whether a protocol was chosen.
    EXPECT_EQ(factory.showSelectProtocolDialog(corvane::WString(), sixProtocols(), selected), ConnectionDialog::kOk);
    EXPECT_TRUE(selected.empty());
}

// A double-click on a row selects it and chooses nothing: only OK and
// Cancel end the dialog.
TEST(SelectProtocol, ADoubleClickOnARowIsNoChoice)
{
    QtDialogFactory factory(noDictionary, std::make_shared<RecordingMessages>());
    corvane::WString selected;
    bool openAfterDoubleClick = false;
    whenModal([&openAfterDoubleClick](QWidget& modal) {
        auto* list = controlOf<QTreeWidget>(modal, ctl::kProtocolList);
        // A failed ASSERT leaves only this lambda, not the test. The flag then stays false, so the
        // check after the dialog reports the failure too.
        ASSERT_NE(list, nullptr);
        const QList<QTreeWidgetItem*> rows = list->findItems(QStringLiteral("LABEL_MODBUSTCP"), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        // As the window system delivers it: press, release, press (a double
        // click), release.
        const QPoint middle = list->visualItemRect(rows.front()).center();
        // The event goes to the dialog's window, while the item's rectangle is in the coordinates
        // of the list's viewport, so the point has to be mapped to the dialog first.
        QTest::mouseDClick(modal.windowHandle(), Qt::LeftButton, {}, list->viewport()->mapTo(&modal, middle));
        openAfterDoubleClick = modal.isVisible();
        // If the double-click has ended the dialog there is no OK left to press, and the flag
        // carries the result to the check below.
        if (!openAfterDoubleClick) return;
        EXPECT_EQ(list->selectedItems(), rows);
        click(modal, ctl::kOk);
    });
    EXPECT_EQ(factory.showSelectProtocolDialog(corvane::WString(), sixProtocols(), selected), ConnectionDialog::kOk);
    EXPECT_TRUE(openAfterDoubleClick) << "the double-click ended the dialog";
    EXPECT_EQ(selected, corvane::WString("ModbusTCP"));
}

TEST(SelectProtocol, IsRenderedForAReviewer)
{
    QtDialogFactory factory(shippedDictionary, std::make_shared<RecordingMessages>());
    corvane::WString selected("ModbusRS485");
    QString written;
    whenModal([&written](QWidget& modal) {
        // The picture is taken inside the action, while the dialog is still open. The test then
        // checks just that a file name came back, not what the picture shows.
        written = saveArtefact(modal, QStringLiteral("select_protocol"));
        click(modal, ctl::kCancel);
    });
    factory.showSelectProtocolDialog(corvane::WString(), sixProtocols(), selected);
    EXPECT_FALSE(written.isEmpty());
}

} // namespace
} // namespace Nexolink::dialogs::test
