/*
 * Shows the safety notice as a modal dialog and reports whether it was confirmed. The dialog
 * decides nothing itself: clicks, keys on the button and attempts to close go to ConfirmLogic,
 * whose state says whether the window is visible and whether the user confirmed. The logic's
 * onChange leads back to draw, which shows or ends the dialog to match. runModal ties this
 * together, and confirmSafety builds a new form for each request.
 */
#include "core/forms/frmConfirm.h"

#include "core/AppState.h"
#include "core/StringIds.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/NoEscape.h"
#include "core/forms/Twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qoma::gui {
namespace {

QLabel* paragraph(QWidget* parent, bool bold)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

} // namespace

frmConfirm::frmConfirm(const AppState& state, ConfirmLogic& logic, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      app_(state), logic_(logic)
{
    setObjectName(QStringLiteral("frmConfirm"));
    setProperty(kTagProperty, 2166);
    setModal(true);
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    auto* panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    // Set along with the white background, so that a desktop theme with light text stays readable
    // here.
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);
    auto* column = new QVBoxLayout(panel);

    lblWarning = paragraph(panel, true);
    // Copied from the label after paragraph made it bold, so the larger font stays bold.
    QFont big = lblWarning->font();
    big.setPointSize(18);
    lblWarning->setFont(big);
    lblWarning->setAlignment(Qt::AlignCenter);
    column->addWidget(lblWarning);
    lblTextBold1 = paragraph(panel, true);
    column->addWidget(lblTextBold1);
    lblTextStart = paragraph(panel, false);
    column->addWidget(lblTextStart);
    for (auto& point : lblTextPunkt) {
        point = paragraph(panel, false);
        point->setIndent(twipsToPixels(240));
        column->addWidget(point);
    }
    lblTextBold2 = paragraph(panel, true);
    column->addWidget(lblTextBold2);
    lblTextEnde = paragraph(panel, false);
    column->addWidget(lblTextEnde);
    column->addStretch();

    closeButton = new QPushButton(this);
    closeButton->setProperty(kTagProperty, QStringLiteral("2194"));
    // Otherwise the dialog would treat this as its default button, and Enter would click it.
    closeButton->setAutoDefault(false);
    closeButton->installEventFilter(this);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(panel, 1);
    outer->addWidget(closeButton, 0, Qt::AlignHCenter);

    localizeForm(*this, state.strings);
    logic_.onChange = [this] { draw(); };
    connect(closeButton, &QPushButton::clicked, this, [this] { logic_.closeButton_Click(); });
}

void frmConfirm::writeTexts()
{
    lblWarning->setText(app_.str(str::kConfirmWarning));
    lblTextBold1->setText(app_.str(str::kConfirmInjury));
    lblTextStart->setText(app_.str(str::kConfirmIntroduction));
    const QString bullet = QString(QChar(0x25CF)) + u' ';
    // The points' texts must have consecutive string ids, starting at kConfirmFirstPoint and in
    // the order of the labels.
    for (int i = 0; i < kPointCount; ++i)
        lblTextPunkt[static_cast<std::size_t>(i)]->setText(bullet + app_.str(str::kConfirmFirstPoint + i));
    lblTextBold2->setText(app_.str(str::kConfirmNonObservance));
    lblTextEnde->setText(app_.str(str::kConfirmPressAltF));
}

bool frmConfirm::runModal()
{
    writeTexts();
    logic_.show();
    // The event filter sees only keys sent to the button, so the button needs the focus from the
    // start.
    closeButton->setFocus();
    // exec blocks until draw calls done; when the logic does not want the window shown, its
    // bConfirm is returned at once.
    if (logic_.state().visible) exec();
    return logic_.state().bConfirm;
}

// Does not close the dialog as QDialog's own version would: it closes only if the logic's state
// then leads draw to done.
void frmConfirm::reject()
{
    logic_.Form_QueryUnload();
}

void frmConfirm::closeEvent(QCloseEvent* event)
{
    logic_.Form_QueryUnload();
    // If the dialog is still visible, QDialog calls reject here, so the logic can be asked twice
    // for one close; if it stays visible after that, the close is refused.
    QDialog::closeEvent(event);
}

bool frmConfirm::eventFilter(QObject* watched, QEvent* event)
{
    // Presses and releases are both reported but not consumed, so the button still handles them,
    // and Space also arrives as a click.
    if (watched == closeButton && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers held = key->modifiers();
        logic_.closeButton_Key(key->key(), held.testFlag(Qt::AltModifier), held.testFlag(Qt::ShiftModifier),
                               held.testFlag(Qt::ControlModifier));
    }
    return QDialog::eventFilter(watched, event);
}

void frmConfirm::draw()
{
    const auto& s = logic_.state();
    // The visibility checks keep a repeated onChange from ending or showing the dialog twice. The
    // code given to done is not what counts: runModal reads bConfirm.
    if (!s.visible && isVisible()) done(s.bConfirm ? Accepted : Rejected);
    else if (s.visible && !isVisible()) show();
}

bool ConfirmWindow::confirmSafety()
{
    frmConfirm form(state_, logic_, owner_ ? owner_() : nullptr);
    return form.runModal();
}

void frmConfirm::keyPressEvent(QKeyEvent* event)
{
    // A key that takeEscape accepts never reaches QDialog, which would turn Escape into reject.
    if (!takeEscape(event)) QDialog::keyPressEvent(event);
}

} // namespace qoma::gui
