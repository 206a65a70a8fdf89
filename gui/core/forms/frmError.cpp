/*
 * Shows one relayed message as a modal dialog and hands the user's answer to the logic it owns.
 * The constructor starts the logic, takes prompt and title from its state, and arrange() measures
 * the prompt and places the buttons by layoutFor(). Clicks and the close box go to the logic,
 * which ends the dialog through onClose. Sizes are reckoned in twips and turned into pixels when
 * set.
 */
#include "core/forms/frmError.h"

#include "core/AppState.h"
#include "core/forms/NoEscape.h"
#include "core/forms/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace qoma::gui {

// With mode 1 the label is at least as wide as both buttons and their gap. A label of 1000 by 300
// then counts as 2010 wide, the window is 2370 by 1680, and the buttons stand at x 180 and 1215, y
// 700. In other modes the points for Yes and No stay at 0,0.
frmError::Layout frmError::layoutFor(QSize labelTwips, qint32 mode)
{
    Layout layout;
    const int w = kButtonWidth;
    const int h = kButtonHeight;
    const int minimum = mode == 1 ? 2 * w + kButtonGap : w;
    const int labelWidth = std::max(labelTwips.width(), minimum);
    const int labelHeight = labelTwips.height();
    const int width = 3 * kLabelLeft + labelWidth;
    layout.window = QSize(width, labelHeight + h + 3 * kLabelTop + kCaptionHeight);
    layout.label = QRect(kLabelLeft, kLabelTop, labelWidth, labelHeight);
    const int top = 2 * kLabelTop + labelHeight;
    if (mode == 1) {
        layout.yes = QPoint((width - 2 * w - kButtonGap) / 2, top);
        layout.no = QPoint(layout.yes.x() + w + kButtonGap, top);
    } else {
        layout.ok = QPoint((width - w) / 2, top);
    }
    return layout;
}

frmError::frmError(AppState& state, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      logic_(state)
{
    setObjectName(QStringLiteral("frmError"));
    setModal(true);
    setWindowIcon(QApplication::windowIcon());
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdYes = new QPushButton(QStringLiteral("Yes"), this);
    cmdYes->setObjectName(QStringLiteral("cmdYes"));
    // The window keeps its design captions, German included.
    cmdNo = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdNo->setObjectName(QStringLiteral("cmdNo"));
    connect(cmdOk, &QPushButton::clicked, this, [this] { logic_.cmdOk_Click(); });
    connect(cmdYes, &QPushButton::clicked, this, [this] { logic_.cmdYes_Click(); });
    connect(cmdNo, &QPushButton::clicked, this, [this] { logic_.cmdNo_Click(); });
    logic_.onClose = [this] { accept(); };
    // The text must be in the label before arrange(), which takes the window's size from it.
    Label1->setText(logic_.state().text);
    arrange();
    setWindowTitle(logic_.state().title);
}

frmError::~frmError()
{
    // The callback holds this window, and logic_ is destroyed after this body; clearing it keeps a
    // late call from reaching a half-destroyed dialog.
    logic_.onClose = nullptr;
}

void frmError::arrange()
{
    const bool question = logic_.state().question;
    Label1->adjustSize();
    const QSize label(pixelsToTwips(Label1->width()), pixelsToTwips(Label1->height()));
    layout_ = layoutFor(label, question ? 1 : 0);
    const auto px = [](const QRect& r) {
        return QRect(twipsToPixels(r.x()), twipsToPixels(r.y()), twipsToPixels(r.width()), twipsToPixels(r.height()));
    };
    Label1->setGeometry(px(layout_.label));
    const QSize button(twipsToPixels(kButtonWidth), twipsToPixels(kButtonHeight));
    // Hidden buttons are placed too, at the default point 0,0, which does no harm since they are
    // not shown.
    const auto place = [&](QPushButton* b, QPoint at, bool shown) {
        b->setGeometry(QRect(QPoint(twipsToPixels(at.x()), twipsToPixels(at.y())), button));
        b->setVisible(shown);
    };
    place(cmdOk, layout_.ok, !question);
    place(cmdYes, layout_.yes, question);
    place(cmdNo, layout_.no, question);
    (question ? cmdYes : cmdOk)->setDefault(true);
    setTabOrder(cmdYes, cmdNo);
    // The layout's height includes the caption, while setFixedSize() takes the client area, so the
    // caption height comes off first.
    setFixedSize(twipsToPixels(layout_.window.width()), twipsToPixels(layout_.window.height() - kCaptionHeight));
    if (isVisible() && parentWidget()) {
        QRect frame = geometry();
        frame.moveCenter(parentWidget()->window()->geometry().center());
        move(frame.topLeft());
    }
}

void frmError::reject()
{
    // The logic hears of the close before the dialog ends.
    logic_.closeRequested();
    QDialog::reject();
}

void frmError::keyPressEvent(QKeyEvent* event)
{
    if (!takeEscape(event)) QDialog::keyPressEvent(event);
}

} // namespace qoma::gui
