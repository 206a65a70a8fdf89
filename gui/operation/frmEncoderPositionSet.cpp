/*
 * Builds the encoder position window once and from then on redraws it whole from the logic's
 * state. Typed text and button clicks go to the logic, whose onChange callback leads back to
 * render, the one place that copies state into the widgets. The close box takes the same path as
 * the Close button and then also calls closed.
 */
#include "operation/frmEncoderPositionSet.h"
#include "core/forms/ChildWindow.h"

#include "core/forms/Twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace qoma::gui {

frmEncoderPositionSet::frmEncoderPositionSet(EncoderPositionLogic& logic, QWidget* owner)
    : QWidget(owner, Qt::Window), logic_(logic)
{
    setObjectName(QStringLiteral("frmEncoderPositionSet"));
    resize(twipsToPixels(10335), twipsToPixels(7845));
    auto* layout = new QVBoxLayout(this);
    lblInfoText = new QLabel(this);
    lblInfoText->setWordWrap(true);
    lblInfoText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(lblInfoText, 1);
    auto* frame = frmEncoderposition = new QGroupBox(this);
    auto* row = new QHBoxLayout(frame);
    lblEncoderName = new QLabel(frame);
    lblEncoderAnweisung = new QLabel(frame);
    txtEncoderPosition = new QLineEdit(frame);
    // The stepper shows the range only; its arrows leave the text alone.
    UpDownEncoderPosition = new QSpinBox(frame);
    UpDownEncoderPosition->setReadOnly(true);
    UpDownEncoderPosition->setButtonSymbols(QAbstractSpinBox::NoButtons);
    lblEncoderUnit = new QLabel(frame);
    cmdOk = new QPushButton(QStringLiteral("Set"), frame);
    for (QWidget* w : std::initializer_list<QWidget*>{lblEncoderName, lblEncoderAnweisung, txtEncoderPosition,
                                                      UpDownEncoderPosition, lblEncoderUnit, cmdOk})
        row->addWidget(w);
    layout->addWidget(frame);
    cmdButtonClose = new QPushButton(QStringLiteral("Close"), this);
    layout->addWidget(cmdButtonClose, 0, Qt::AlignHCenter);
    // textEdited fires for typing only, not for setText, so render can write the box without the
    // text coming back as input.
    connect(txtEncoderPosition, &QLineEdit::textEdited, this, [this](const QString& text) { logic_.setPositionText(text); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { logic_.cmdOk_Click(); });
    connect(cmdButtonClose, &QPushButton::clicked, this, [this] { logic_.cmdButtonClose_Click(); });
    // Set only once every widget exists, since render writes to them without checking.
    logic_.onChange = [this] { render(); };
    render();
}

void frmEncoderPositionSet::render()
{
    const auto& s = logic_.state();
    setWindowTitle(s.caption);
    lblInfoText->setText(s.missingReason.isEmpty() ? s.infoText : s.missingReason);
    frmEncoderposition->setTitle(s.frameCaption);
    lblEncoderName->setText(s.name);
    lblEncoderAnweisung->setText(s.instruction);
    // Equal text is not set again: setText would move the cursor to the end while the user types.
    if (txtEncoderPosition->text() != s.positionText) txtEncoderPosition->setText(s.positionText);
    const auto toInt = [](qint64 v) {
        // The state's limits have 64 bits and the spin box takes int, so a maximum of 4294967295
        // is shown as 2147483647.
        return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    UpDownEncoderPosition->setRange(toInt(s.minimum), toInt(s.maximum));
    lblEncoderUnit->setText(s.unit);
    cmdOk->setEnabled(s.missingReason.isEmpty());
    setFrameVisible(*this, s.visible);
}

void frmEncoderPositionSet::closeEvent(QCloseEvent* event)
{
    // The window has no close request of its own: its close box unloads it,
    // so the next showing loads it afresh.
    logic_.cmdButtonClose_Click();
    // Qt must not close the window itself, as hiding it is left to the logic. closed comes last
    // because the holder unloads the window in answer to it.
    event->ignore();
    if (closed) closed();
}

} // namespace qoma::gui
