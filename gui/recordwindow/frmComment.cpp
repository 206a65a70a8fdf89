/*
 * Builds the comment window's widgets and wires them to CommentLogic, which holds the text and the
 * visibility. User edits go to the logic as they happen; a button press goes to the logic first,
 * then draw() copies its state back into the widgets. The drawing_ flag separates the two
 * directions, so text set by the code isn't reported as typing.
 */
#include "recordwindow/frmComment.h"

#include "core/AppState.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/Twips.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>

namespace qoma::gui {

frmComment::frmComment(AppState& state, CommentLogic& logic, QWidget* parent) : QWidget(parent), logic_(logic)
{
    setObjectName(QStringLiteral("frmComment"));
    setWindowTitle(QStringLiteral("Kommentar zur Aufzeichnung"));
    setProperty(kTagProperty, 2376);
    // The text takes the room the window gets (a maximised window too).
    resize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    rtbEdit = new QPlainTextEdit(this);
    rtbEdit->setObjectName(QStringLiteral("rtbEdit"));
    rtbEdit->setMinimumSize(twipsToPixels(2000), twipsToPixels(800));
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    okButton = new QPushButton(QStringLiteral("Ok"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setProperty(kTagProperty, QStringLiteral("1067"));
    okButton->setFixedSize(twipsToPixels(1575), twipsToPixels(375));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setProperty(kTagProperty, QStringLiteral("1003"));
    cancelButton->setFixedSize(twipsToPixels(1815), twipsToPixels(375));
    // An explicitly hidden child stays hidden when its parent is shown, and the layout gives it no
    // room; the stretch keeps OK at the right edge.
    cancelButton->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsToPixels(360), twipsToPixels(360), twipsToPixels(330), twipsToPixels(240));
    layout->setSpacing(twipsToPixels(225));
    layout->addWidget(rtbEdit, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    localizeForm(*this, state.strings);

    connect(rtbEdit, &QPlainTextEdit::textChanged, this, [this] {
        if (drawing_) return;
        // Typing stops at the most characters the comment holds.
        if (rtbEdit->toPlainText().size() > CommentLogic::kMaxLength) {
            QString text = rtbEdit->toPlainText().left(CommentLogic::kMaxLength);
            // setPlainText emits textChanged before it returns, so without the flag this handler
            // would run again inside itself. It also puts the cursor at the start, hence the move
            // to the end.
            drawing_ = true;
            rtbEdit->setPlainText(text);
            rtbEdit->moveCursor(QTextCursor::End);
            drawing_ = false;
        }
        logic_.rtbEdit_Change(rtbEdit->toPlainText());
    });
    connect(okButton, &QPushButton::clicked, this, [this] {
        logic_.okButton_Click();
        draw();
        // An empty std::function throws when called, so the callback is tested first.
        if (onHidden) onHidden();
    });
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        logic_.cancelButton_Click();
        draw();
        if (onHidden) onHidden();
    });
}

void frmComment::showComment()
{
    logic_.show();
    draw();
}

void frmComment::draw()
{
    drawing_ = true;
    // Setting equal text again would lose the cursor position and the undo history.
    if (rtbEdit->toPlainText() != logic_.text()) rtbEdit->setPlainText(logic_.text());
    drawing_ = false;
    // A parent widget is shown and hidden along with the form, so no empty container stays behind.
    QWidget* outer = parentWidget() ? parentWidget() : this;
    outer->setVisible(logic_.visible());
    setVisible(logic_.visible());
    if (logic_.visible()) rtbEdit->setFocus();
}

} // namespace qoma::gui
