// The mouse wheel over the connection dialogs of every protocol, shown by a
// client other than qoma: this test program keeps no wheel rule of its own,
// as such a client does not. Over a field or box without the focus the wheel
// changes nothing, gives it no focus, and OK stores what the dialog showed;
// with the focus it changes the field or box.
#include "ConnectionFixtures.h"

#include "fixtures/RowNames.h"
#include "fixtures/WheelTurn.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Nexolink::dialogs::test {
namespace {

using qoma::test::PrintTo;

using qoma::test::turnWheel;

// Every control of the dialog that the wheel can change, enabled.
std::vector<QWidget*> wheelChoices(QWidget& dialog)
{
    std::vector<QWidget*> out;
    for (QWidget* child : dialog.findChildren<QWidget*>()) {
        const bool choice = qobject_cast<QComboBox*>(child) || qobject_cast<QAbstractSpinBox*>(child) ||
                            (qobject_cast<QAbstractSlider*>(child) && !qobject_cast<QScrollBar*>(child));
        if (choice && child->isVisible() && child->isEnabled()) out.push_back(child);
    }
    return out;
}

QString shown(const QWidget& control)
{
    if (const auto* box = qobject_cast<const QComboBox*>(&control))
        return QString::number(box->currentIndex()) + u'|' + box->currentText();
    if (const auto* number = qobject_cast<const QAbstractSpinBox*>(&control)) return number->text();
    return QString::number(qobject_cast<const QAbstractSlider*>(&control)->value());
}

void activate(QWidget& dialog)
{
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The offscreen platform does not always hand the activation on.
    if (QApplication::activeWindow() != &dialog) QApplication::setActiveWindow(&dialog);
}

struct WheelRow {
    const char* name;
    ConnectionDialogData (*data)();
    std::vector<int> fields; // among them at least
};

class WheelOverAConnectionDialog : public ::testing::TestWithParam<WheelRow> {};

void expectSameStored(const ConnectionDialogData& stored, const ConnectionDialogData& reference)
{
    EXPECT_EQ(stored.selectedInterface, reference.selectedInterface);
    EXPECT_EQ(stored.baudrateIndex, reference.baudrateIndex);
    EXPECT_EQ(stored.lineFormatIndex, reference.lineFormatIndex);
    EXPECT_EQ(stored.deviceAddress, reference.deviceAddress);
    EXPECT_EQ(stored.nodeGuardInterval, reference.nodeGuardInterval);
    EXPECT_EQ(stored.clientMacId, reference.clientMacId);
    EXPECT_EQ(stored.dncStartTimeout, reference.dncStartTimeout);
    EXPECT_EQ(stored.autobaudNumTry, reference.autobaudNumTry);
    EXPECT_EQ(stored.ethernetPort.toUtf8(), reference.ethernetPort.toUtf8());
}

TEST_P(WheelOverAConnectionDialog, ChangesOnlyTheFieldThatHasTheFocus)
{
    OpenedDialog opened(GetParam().data());
    // What OK stores of the dialog as shown, untouched.
    click(opened.show(), ctl::kOk);
    ASSERT_EQ(opened.target.applied.size(), 1u);
    const ConnectionDialogData untouched = opened.target.applied.front();

    ParameterDialogBase& dialog = opened.show();
    ASSERT_NO_FATAL_FAILURE(activate(dialog));
    const std::vector<QWidget*> fields = wheelChoices(dialog);
    for (int id : GetParam().fields)
        EXPECT_NE(std::find(fields.begin(), fields.end(), controlOf(dialog, id)), fields.end()) << id;
    QWidget* ok = controlOf(dialog, ctl::kOk);
    ASSERT_NE(ok, nullptr);
    for (QWidget* field : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        ok->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(ok->hasFocus());
        const QString before = shown(*field);
        for (int delta : {-120, -120, -120, 120, 120, 120, 120})
            turnWheel(*field, delta);
        EXPECT_EQ(shown(*field), before);
        EXPECT_TRUE(ok->hasFocus()) << "the wheel gave the field the focus";
    }
    click(dialog, ctl::kOk);
    ASSERT_EQ(opened.target.applied.size(), 2u);
    expectSameStored(opened.target.applied.back(), untouched);

    // Shown anew for each: a field with the focus takes the wheel (down, or
    // up where it stands at its end); a box of one entry has no other. (A
    // Modbus dialog's mode hides the address it does not use.)
    for (std::size_t i = 0; i < fields.size(); ++i) {
        ParameterDialogBase& again = opened.show();
        ASSERT_NO_FATAL_FAILURE(activate(again));
        const std::vector<QWidget*> shownNow = wheelChoices(again);
        ASSERT_EQ(shownNow.size(), fields.size());
        QWidget* field = shownNow[i];
        SCOPED_TRACE(field->objectName().toStdString());
        if (auto* box = qobject_cast<QComboBox*>(field); box && box->count() < 2) continue;
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(field->hasFocus());
        const QString before = shown(*field);
        turnWheel(*field, -120);
        if (shown(*field) == before) turnWheel(*field, 120);
        EXPECT_NE(shown(*field), before);
    }
}

const std::vector<int> kSerialFields = {ctl::kHardwareInterface, ctl::kBaudrate, ctl::kDeviceAddress,
                                        ctl::kNodeGuardInterval};

INSTANTIATE_TEST_SUITE_P(
    Dialogs, WheelOverAConnectionDialog,
    ::testing::Values(WheelRow{"ModbusRs485", modbusRs485Data, {ctl::kLineFormat, ctl::kModbusMode, ctl::kBaudrate,
                                                               ctl::kDeviceAddress, ctl::kNodeGuardInterval}},
                      WheelRow{"TarvelinRs485", tarvelinData, kSerialFields},
                      WheelRow{"CanOpen", canOpenData, kSerialFields},
                      WheelRow{"DeviceNet", deviceNetData, {ctl::kBaudrate, ctl::kDeviceAddress, ctl::kClientMacId,
                                                            ctl::kDncStartTimeout, ctl::kAutobaudRetry}},
                      WheelRow{"ModbusTcp", modbusTcpData, {ctl::kEthernetPort, ctl::kModbusMode, ctl::kDeviceAddress,
                                                            ctl::kNodeGuardInterval}}),
    qoma::test::RowName());

} // namespace
} // namespace Nexolink::dialogs::test
