/*
 * Builds the PROFIBUS-DP connection dialog as a view of VerbindPbdpLogic. Typed text and clicks go
 * to the logic, which calls onChange to have draw set the fields and the status line from its
 * state. Connect, Abort and the close box all end in a handler of the logic, so the dialog neither
 * connects nor closes by itself.
 */
#include "mainwindow/frmVerbindPBDP.h"

#include "core/AppState.h"
#include "core/forms/NoEscape.h"
#include "link/OwnFieldbusStrings.h"
#include "link/VerbindPbdpLogic.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qoma::gui {

frmVerbindPBDP::frmVerbindPBDP(const AppState& state, VerbindPbdpLogic& logic, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), logic_(logic)
{
    setObjectName(QStringLiteral("frmVerbindPBDP"));
    setWindowTitle(state.str(str::kPbdpCaption));
    auto* Frame2 = new QGroupBox(state.str(str::kPbdpCardFrame), this);
    auto* form = new QFormLayout(Frame2);
    CpNumber = new QLineEdit(Frame2);
    form->addRow(state.str(str::kCpNumber), CpNumber);
    SlvAdr = new QLineEdit(Frame2);
    form->addRow(state.str(str::kSlaveAddress), SlvAdr);
    AppTyp = new QCheckBox(state.str(str::kMainApp), Frame2);
    AppTyp->setLayoutDirection(Qt::RightToLeft);
    form->addRow(AppTyp);
    StatusLabel = new QLabel(this);
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSizeF(9.75);
    courier.setBold(true);
    StatusLabel->setFont(courier);
    ConnectPBDPButton = new QPushButton(state.str(str::kConnectButton), this);
    AbbruchButton = new QPushButton(state.str(str::kAbortButton), this);
    // No default button: Enter presses nothing.
    ConnectPBDPButton->setAutoDefault(false);
    AbbruchButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    // The stretch of 1 gives the status text the spare width and keeps the buttons at the right
    // edge.
    buttons->addWidget(StatusLabel, 1);
    buttons->addWidget(ConnectPBDPButton);
    buttons->addWidget(AbbruchButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame2);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // textEdited and clicked report the user's actions only, so the values draw sets do not come
    // back to the logic as edits.
    connect(CpNumber, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.setCpNumber(t); });
    connect(SlvAdr, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.setSlaveAddress(t); });
    connect(AppTyp, &QCheckBox::clicked, this, [this](bool checked) { logic_.setMainApp(checked); });
    connect(ConnectPBDPButton, &QPushButton::clicked, this, [this] { logic_.ConnectPBDPButton_Click(); });
    connect(AbbruchButton, &QPushButton::clicked, this, [this] { logic_.AbbruchButton_Click(); });
    logic_.onChange = [this] { draw(); };
    draw();
}

// The base class's reject is not called: hiding or closing the dialog is the logic's part.
void frmVerbindPBDP::reject()
{
    logic_.AbbruchButton_Click();
}

void frmVerbindPBDP::keyPressEvent(QKeyEvent* event)
{
    // Escape is no road out of this dialog: only its buttons and its close box.
    if (!takeEscape(event)) QDialog::keyPressEvent(event);
}

void frmVerbindPBDP::draw()
{
    const auto& s = logic_.state();
    CpNumber->setText(s.cpNumber);
    SlvAdr->setText(s.slaveAddress);
    AppTyp->setChecked(s.mainApp);
    StatusLabel->setText(s.statusLabel);
    // Paints at once instead of waiting for the event loop, so that a status set by a handler that
    // goes on working is seen before the handler returns.
    StatusLabel->repaint();
}

} // namespace qoma::gui
