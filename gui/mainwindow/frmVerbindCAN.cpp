/*
 * Builds the CAN connection dialog and ties its widgets to VerbindCanLogic. What the user types,
 * picks or clicks goes straight to the logic, and the logic calls onChange, which runs draw to set
 * the fields again from its state. The widgets are thus a view of that state and decide nothing
 * themselves. Closing takes the same road: reject hands the close to the logic's Abort handler.
 */
#include "mainwindow/frmVerbindCAN.h"

#include "core/AppState.h"
#include "core/forms/NoEscape.h"
#include "core/forms/TypedComboText.h"
#include "link/OwnFieldbusStrings.h"
#include "link/VerbindCanLogic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <type_traits>

namespace qoma::gui {

// The logic is held by reference and must outlive the dialog. The widgets are built and filled
// first, the signals are connected next, and the first draw comes last.
frmVerbindCAN::frmVerbindCAN(const AppState& state, VerbindCanLogic& logic, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), logic_(logic)
{
    setObjectName(QStringLiteral("frmVerbindCAN"));
    setWindowTitle(state.str(str::kCanConnectionCaption));
    auto* Frame1 = new QGroupBox(state.str(str::kCanConverterFrame), this);
    // A grid, not a form layout: the form layout drops a hidden row's room.
    auto* form = new QGridLayout(Frame1);
    int rows = 0;
    // Each call takes the next free row, counted in rows. The argument types choose the branch at
    // compile time: a string is wrapped in a new QLabel, a widget goes in as it is, and a field
    // that is no widget is added as a layout. The baud rate, a string with a layout, lands in row
    // 0; the I/O address, a label with a line edit, in row 3.
    const auto addRow = [form, &rows](auto label, auto field) {
        const int row = rows++;
        if constexpr (std::is_convertible_v<decltype(label), QWidget*>)
            form->addWidget(label, row, 0);
        else
            form->addWidget(new QLabel(label), row, 0);
        if constexpr (std::is_convertible_v<decltype(field), QWidget*>)
            form->addWidget(field, row, 1);
        else
            form->addLayout(field, row, 1);
    };
    BaudCombo = new QComboBox(Frame1);
    BaudCombo->setObjectName(QStringLiteral("BaudCombo"));
    BaudCombo->setEditable(true);
    keepTypedText(*BaudCombo);
    BaudCombo->addItems(VerbindCanLogic::baudRates());
    auto* baudRow = new QHBoxLayout;
    baudRow->addWidget(BaudCombo);
    baudRow->addWidget(new QLabel(state.str(str::kKbaud), Frame1));
    addRow(state.str(str::kBaudrate), baudRow);
    AdrTextbox = new QLineEdit(Frame1);
    addRow(state.str(str::kCanAddress), AdrTextbox);
    HardwareCombo = new QComboBox(Frame1);
    HardwareCombo->setObjectName(QStringLiteral("HardwareCombo"));
    HardwareCombo->setEditable(true);
    keepTypedText(*HardwareCombo);
    HardwareCombo->addItems(VerbindCanLogic::hardwareNames());
    addRow(state.str(str::kHardware), HardwareCombo);
    // This label and the IRQ one are made here, not by addRow, because draw needs their pointers
    // to hide them with their fields.
    IOAdrLabel = new QLabel(state.str(str::kIoAddress), Frame1);
    IOAdrText = new QLineEdit(Frame1);
    addRow(IOAdrLabel, IOAdrText);
    IrqLabel = new QLabel(state.str(str::kIrq), Frame1);
    IrqText = new QLineEdit(Frame1);
    addRow(IrqLabel, IrqText);
    // The dialog keeps one size: the dongle's fields keep their room while hidden.
    for (QWidget* w : {static_cast<QWidget*>(IOAdrLabel), static_cast<QWidget*>(IOAdrText),
                       static_cast<QWidget*>(IrqLabel), static_cast<QWidget*>(IrqText)}) {
        // sizePolicy() returns a copy, so the changed policy has to be set back on the widget.
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }

    auto* Frame2 = new QGroupBox(state.str(str::kNodeGuarding), this);
    auto* guard = new QFormLayout(Frame2);
    Check1 = new QCheckBox(state.str(str::kDeactivate), Frame2);
    // Puts the box to the right of its text.
    Check1->setLayoutDirection(Qt::RightToLeft);
    guard->addRow(Check1);
    NodeGuard = new QLineEdit(Frame2);
    guard->addRow(state.str(str::kValueInSeconds), NodeGuard);

    ConnectCANButton = new QPushButton(state.str(str::kConnectButton), this);
    AbbruchButton = new QPushButton(state.str(str::kAbortButton), this);
    // No default button: Enter presses nothing.
    ConnectCANButton->setAutoDefault(false);
    AbbruchButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ConnectCANButton);
    buttons->addWidget(AbbruchButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addLayout(buttons);
    // The dialog takes its size from the layout and the user can't change it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // currentTextChanged also fires when code changes the text, so a new text set by draw comes
    // back to the setter. Filling an empty combo box selects its first entry; connecting only now
    // keeps that selection from overwriting the logic's baud rate.
    connect(BaudCombo, &QComboBox::currentTextChanged, this, [this](const QString& t) { logic_.setBaud(t); });
    // textEdited fires for the user's typing only, so the setText calls in draw do not come back
    // as edits.
    connect(AdrTextbox, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.setAddress(t); });
    connect(HardwareCombo, &QComboBox::currentTextChanged, this, [this](const QString& t) { logic_.setHardware(t); });
    // textActivated answers the user's choice, even of the entry already shown, and not draw's
    // setCurrentText. A newly picked entry has reached setHardware before this handler runs.
    connect(HardwareCombo, &QComboBox::textActivated, this, [this](const QString& t) { logic_.HardwareCombo_Click(t); });
    connect(IOAdrText, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.setIoAddress(t); });
    connect(IrqText, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.setIrq(t); });
    connect(NodeGuard, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.setNodeGuard(t); });
    // clicked, unlike toggled, stays silent when draw calls setChecked.
    connect(Check1, &QCheckBox::clicked, this, [this](bool checked) { logic_.Check1_Click(checked); });
    connect(ConnectCANButton, &QPushButton::clicked, this, [this] { logic_.ConnectCANButton_Click(); });
    connect(AbbruchButton, &QPushButton::clicked, this, [this] { logic_.AbbruchButton_Click(); });
    logic_.onChange = [this] { draw(); };
    draw();
}

// QDialog::reject is not called, so nothing is hidden here; closing is left to the logic.
// QDialog's close event comes through here too, and is ignored if the dialog is still visible
// afterwards.
void frmVerbindCAN::reject()
{
    logic_.AbbruchButton_Click();
}

void frmVerbindCAN::keyPressEvent(QKeyEvent* event)
{
    // Escape is no road out of this dialog: only its buttons and its close box.
    if (!takeEscape(event)) QDialog::keyPressEvent(event);
}

void frmVerbindCAN::draw()
{
    const auto& s = logic_.state();
    // The combo boxes are editable, so setCurrentText shows a text even when the list has no such
    // entry.
    BaudCombo->setCurrentText(s.baud);
    AdrTextbox->setText(s.address);
    HardwareCombo->setCurrentText(s.hardware);
    IOAdrText->setText(s.ioAddress);
    IrqText->setText(s.irq);
    for (QWidget* w : {static_cast<QWidget*>(IOAdrLabel), static_cast<QWidget*>(IOAdrText),
                       static_cast<QWidget*>(IrqLabel), static_cast<QWidget*>(IrqText)})
        w->setVisible(s.hardwareFieldsVisible);
    Check1->setChecked(s.deactivate);
    NodeGuard->setText(s.nodeGuard);
    NodeGuard->setEnabled(s.nodeGuardEnabled);
}

} // namespace qoma::gui
