/*
 * Draws the state of a StartUpMsgLogic and hands the user's clicks back to it. The constructor
 * registers draw as the logic's onChange callback, and draw alone fills in the texts and ends the
 * dialog. runModal loads the texts, centres the window, lets the logic show itself and then takes
 * the answer from the logic's state. The logic is held by reference and must outlive the window.
 */
#include "core/forms/frmStartUpMsg.h"

#include "core/AppState.h"
#include "core/forms/CentreOnOwner.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/NoEscape.h"
#include "core/forms/Twips.h"

#include <QLabel>
#include <QPushButton>

namespace qoma::gui {
namespace {

// The buttons differ only in their left edge. Each starts hidden until draw finds something for
// it, and without auto-default Enter does not pick one as the dialog's default.
QPushButton* button(QWidget* parent, int left)
{
    auto* b = new QPushButton(parent);
    b->setAutoDefault(false);
    b->setGeometry(twipsToPixels(left), twipsToPixels(3600), twipsToPixels(1455), twipsToPixels(495));
    b->hide();
    return b;
}

} // namespace

frmStartUpMsg::frmStartUpMsg(const AppState& state, StartUpMsgLogic& logic, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      logic_(logic)
{
    setObjectName(QStringLiteral("frmStartUpMsg"));
    setProperty(kTagProperty, 2387);
    setModal(true);
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    lblMultiTextField = new QLabel(this);
    lblMultiTextField->setWordWrap(true);
    lblMultiTextField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = lblMultiTextField->font();
    font.setPointSize(12);
    lblMultiTextField->setFont(font);
    lblMultiTextField->setGeometry(twipsToPixels(360), twipsToPixels(360), twipsToPixels(5055), twipsToPixels(2295));
    buttonCancel = button(this, 360);
    buttonHelp = button(this, 2400);
    buttonHelp->setProperty(kTagProperty, QStringLiteral("2374"));
    buttonOK = button(this, 4080);

    localizeForm(*this, state.strings);
    logic_.onChange = [this] { draw(); };
    connect(buttonOK, &QPushButton::clicked, this, [this] { logic_.buttonOK_Click(); });
    connect(buttonCancel, &QPushButton::clicked, this, [this] { logic_.buttonCancel_Click(); });
    connect(buttonHelp, &QPushButton::clicked, this, [this] { logic_.buttonHelp_Click(); });
}

bool frmStartUpMsg::runModal(int bit)
{
    logic_.load(bit);
    centreOnOwner(*this);
    logic_.show();
    // When the logic decides against showing, exec is skipped; it would open the window
    // regardless.
    if (logic_.state().visible) exec();
    return logic_.state().answer;
}

void frmStartUpMsg::reject()
{
    // QDialog::reject is not called, so closing from the title bar only asks the logic. The window
    // goes away when the logic's state turns invisible and draw calls done.
    logic_.Form_QueryUnload();
}

void frmStartUpMsg::draw()
{
    const auto& s = logic_.state();
    lblMultiTextField->setText(s.text);
    buttonOK->setText(s.okCaption);
    buttonOK->setVisible(!s.okCaption.isEmpty());
    buttonCancel->setText(s.cancelCaption);
    buttonCancel->setVisible(!s.cancelCaption.isEmpty());
    buttonHelp->setVisible(!s.helpReference.isEmpty());
    // done ends the exec in runModal; its result code is always 0, since the answer is read from
    // the logic. The isVisible tests keep repeated draws from closing or showing twice.
    if (!s.visible && isVisible()) done(0);
    else if (s.visible && !isVisible()) show();
}

void frmStartUpMsg::keyPressEvent(QKeyEvent* event)
{
    if (!takeEscape(event)) QDialog::keyPressEvent(event);
}

} // namespace qoma::gui
