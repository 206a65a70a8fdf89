// The protocol selection: translated, sorted rows that hand back the
// protocol's own name.
#include "DialogsTestSupport.h"

#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace Nexolink::dialogs::test {
namespace {

std::vector<corvane::WString> sixProtocols()
{
    return texts({"ModbusRS485", "DeviceNetCan", "TarvelinRS485", "CanOpen_UVO", "CanOpen_PYR", "ModbusTCP"});
}

QStringList rowTexts(QWidget& dialog)
{
    QStringList out;
    auto* list = controlOf<QTreeWidget>(dialog, ctl::kProtocolList);
    for (int r = 0; list && r < list->topLevelItemCount(); ++r) out << list->topLevelItem(r)->text(0);
    return out;
}

// Selects the row with the text by keyboard, from the top of the list.
void selectRow(QWidget& dialog, const QString& text)
{
    auto* list = controlOf<QTreeWidget>(dialog, ctl::kProtocolList);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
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
    whenModal([&rows](QWidget& modal) {
        rows = rowTexts(modal);
        EXPECT_EQ(controlOf<QPushButton>(modal, ctl::kOk)->text(), "OK");
        EXPECT_EQ(controlOf<QPushButton>(modal, ctl::kCancel)->text(), "Abbrechen");
        selectRow(modal, QStringLiteral("LABEL_MODBUSTCP"));
        click(modal, ctl::kOk);
    });
    EXPECT_EQ(factory.showSelectProtocolDialog(corvane::WString(), sixProtocols(), selected), ConnectionDialog::kOk);
    EXPECT_EQ(rows, QStringList({"LABEL_CANOPEN_PYR", "LABEL_CANOPEN_UVO", "LABEL_DEVICENETCAN", "LABEL_MODBUSRS485",
                                 "LABEL_MODBUSTCP", "LABEL_TARVELINRS485"}));
    EXPECT_EQ(selected, corvane::WString("ModbusTCP"));
}

TEST(SelectProtocol, TheCurrentProtocolsRowIsPreselected)
{
    QtDialogFactory factory(shippedDictionary, std::make_shared<RecordingMessages>());
    corvane::WString selected("DeviceNetCan");
    QString current;
    whenModal([&current](QWidget& modal) {
        current = controlOf<QTreeWidget>(modal, ctl::kProtocolList)->currentItem()->text(0);
        click(modal, ctl::kOk);
    });
    EXPECT_EQ(factory.showSelectProtocolDialog(corvane::WString(), sixProtocols(), selected), ConnectionDialog::kOk);
    EXPECT_EQ(current, "DeviceNet");
    EXPECT_EQ(selected, corvane::WString("DeviceNetCan"));
}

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
    EXPECT_EQ(factory.showSelectProtocolDialog(corvane::WString(), sixProtocols(), selected), ConnectionDialog::kOk);
    EXPECT_TRUE(selected.empty());
}

TEST(SelectProtocol, IsRenderedForAReviewer)
{
    QtDialogFactory factory(shippedDictionary, std::make_shared<RecordingMessages>());
    corvane::WString selected("ModbusRS485");
    QString written;
    whenModal([&written](QWidget& modal) {
        written = saveArtefact(modal, QStringLiteral("select_protocol"));
        click(modal, ctl::kCancel);
    });
    factory.showSelectProtocolDialog(corvane::WString(), sixProtocols(), selected);
    EXPECT_FALSE(written.isEmpty());
}

} // namespace
} // namespace Nexolink::dialogs::test
