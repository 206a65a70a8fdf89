/*
 * Lets the user pick a level and, for the expert level, type a code, with the decisions left to
 * the logic. List, code and buttons report to the logic; it changes its state and calls draw(),
 * which writes back just what differs. The window closes when the state is no longer visible,
 * which ends exec() in runModal().
 */
#include "core/forms/frmLogin.h"

#include "core/AppState.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/NoEscape.h"
#include "core/forms/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

namespace qoma::gui {

namespace {

// The platform's style with "*" as the mask of a password field.
class StarMaskStyle : public QProxyStyle {
public:
    // Changes this one hint; the others go on to the underlying style, so the field looks as
    // usual.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter) return u'*';
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

frmLogin::frmLogin(AppState& state, LoginLogic& logic, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      logic_(logic)
{
    setObjectName(QStringLiteral("frmLogin"));
    setProperty(kTagProperty, 2234);
    setModal(true);
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    frameLogin = new QGroupBox(this);
    frameLogin->setProperty(kTagProperty, QStringLiteral("2235"));
    frameLogin->setGeometry(twipsToPixels(120), twipsToPixels(60), twipsToPixels(4380), twipsToPixels(1320));
    // Widgets inside the group box are placed relative to it: the code field at x 2000 lies at
    // 2120 in the window, as the box starts at 120.
    lblUser = new QLabel(frameLogin);
    lblUser->setProperty(kTagProperty, 2236);
    lblUser->setGeometry(twipsToPixels(180), twipsToPixels(330), twipsToPixels(1700), twipsToPixels(300));
    cbUser = new QComboBox(frameLogin);
    cbUser->setObjectName(QStringLiteral("cbUser"));
    // The row number is passed to the logic as the entry, and draw() selects a row by the state's
    // entry, so the order of the rows must match the logic's constants.
    cbUser->addItem(LoginLogic::entryText(LoginLogic::kUserEntry));
    cbUser->addItem(LoginLogic::entryText(LoginLogic::kExpertEntry));
    cbUser->setGeometry(twipsToPixels(2000), twipsToPixels(300), twipsToPixels(2200), twipsToPixels(330));
    lblPwd = new QLabel(frameLogin);
    lblPwd->setProperty(kTagProperty, 2237);
    lblPwd->setGeometry(twipsToPixels(180), twipsToPixels(810), twipsToPixels(1800), twipsToPixels(300));
    txtPwd = new QLineEdit(frameLogin);
    txtPwd->setObjectName(QStringLiteral("txtPwd"));
    txtPwd->setMaxLength(LoginLogic::kCodeLength);
    txtPwd->setEchoMode(QLineEdit::Password);
    // Each typed character shows as "*", whatever the style's own mask.
    auto* mask = new StarMaskStyle;
    // setStyle() does not take ownership, so the field is made the parent and deletes the style
    // with itself.
    mask->setParent(txtPwd);
    txtPwd->setStyle(mask);
    // Each typed character shows as "*", whatever the style's own mask.
    txtPwd->setGeometry(twipsToPixels(2000), twipsToPixels(780), twipsToPixels(2200), twipsToPixels(330));
    txtPwd->installEventFilter(this);

    cancelButton = new QPushButton(this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setProperty(kTagProperty, QStringLiteral("2238"));
    // Neither button becomes a default one, so Enter in the code field is left to the logic, which
    // gets it as character 13.
    cancelButton->setAutoDefault(false);
    cancelButton->setGeometry(twipsToPixels(120), twipsToPixels(1500), twipsToPixels(2100), twipsToPixels(400));
    okButton = new QPushButton(this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setProperty(kTagProperty, QStringLiteral("2239"));
    okButton->setAutoDefault(false);
    okButton->setGeometry(twipsToPixels(2400), twipsToPixels(1500), twipsToPixels(2100), twipsToPixels(400));

    localizeForm(*this, state.strings);

    logic_.onChange = [this] { draw(); };
    logic_.beep = [] { QApplication::beep(); };
    logic_.focusCode = [this] { txtPwd->setFocus(); };
    // activated comes from the user's choice alone, so setCurrentIndex() in draw() does not report
    // back to the logic.
    connect(cbUser, &QComboBox::activated, this, [this](int entry) { logic_.cbUser_Click(entry); });
    connect(txtPwd, &QLineEdit::textChanged, this, [this](const QString& text) { logic_.txtPwd_Change(text); });
    connect(okButton, &QPushButton::clicked, this, [this] { logic_.okButton_Click(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { logic_.cancelButton_Click(); });
    // Runs last, when widgets, callbacks and connections are ready for what the logic reports
    // while loading.
    logic_.load();
}

void frmLogin::runModal()
{
    logic_.show();
    exec();
}

void frmLogin::reject()
{
    // The base reject() is not called: the window stays until the logic hides it and draw() calls
    // done().
    logic_.cancelButton_Click();
}

// Sees each key before the code field does. Return, keypad Enter, Backspace and Tab become fixed
// codes, whatever text the platform gives them; other keys count by their first character, so "7"
// is passed as '7'. Returning true swallows the key, which happens for any verdict but Pass.
bool frmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPwd && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        QChar character = key->text().isEmpty() ? QChar() : key->text().front();
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) character = QChar(13);
        else if (key->key() == Qt::Key_Backspace) character = QChar(8);
        else if (key->key() == Qt::Key_Tab) character = QChar(9);
        // Keys that type nothing (arrows, Delete, Home) move in the field as usual.
        if (character.isNull()) return false;
        return logic_.txtPwd_KeyPress(character) != LoginLogic::KeyVerdict::Pass;
    }
    return QDialog::eventFilter(watched, event);
}

void frmLogin::draw()
{
    const auto& s = logic_.state();
    if (cbUser->currentIndex() != s.userEntry) cbUser->setCurrentIndex(s.userEntry);
    // setText() sends textChanged back to the logic. The comparison stops that circle once field
    // and state agree, and keeps the cursor in place while the user types.
    if (txtPwd->text() != s.code) txtPwd->setText(s.code);
    // Label, field and OK button show and hide together; the cancel button is there at either
    // level.
    txtPwd->setVisible(s.expertControlsShown);
    lblPwd->setVisible(s.expertControlsShown);
    okButton->setVisible(s.expertControlsShown);
    if (!s.visible && isVisible()) done(0);
    else if (s.visible && !isVisible()) show();
}

void frmLogin::keyPressEvent(QKeyEvent* event)
{
    if (!takeEscape(event)) QDialog::keyPressEvent(event);
}

} // namespace qoma::gui
