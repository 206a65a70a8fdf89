/*
 * Turns the form's clicks and keystrokes into changes of one State and calls onChange after them.
 * load must come before okButton_Click: a fresh State has entry -1, which neither branch there
 * takes. The typed code arrives through txtPwd_Change alone; the key filter judges a character
 * without storing it.
 */
#include "core/LoginLogic.h"

#include "core/AppState.h"

namespace qoma::gui {
namespace {

constexpr char16_t kCtrlC = 3;
constexpr char16_t kBackspace = 8;
constexpr char16_t kTab = 9;
constexpr char16_t kEnter = 13;

} // namespace

LoginLogic::LoginLogic(AppState& state, ExpertCode code) : app_(state), code_(std::move(code)) {}

QString LoginLogic::entryText(int entry)
{
    return entry == kUserEntry ? QStringLiteral("USER") : QStringLiteral("EXPERTE");
}

void LoginLogic::load()
{
    // Also clears visible and the typed code, so show has to follow load.
    state_ = State();
    cbUser_Click(kExpertEntry);
}

void LoginLogic::show()
{
    state_.visible = true;
    changed();
}

void LoginLogic::cbUser_Click(int entry)
{
    state_.userEntry = entry;
    state_.expertControlsShown = entry != kUserEntry;
    changed();
}

void LoginLogic::okButton_Click()
{
    if (state_.userEntry == kUserEntry) {
        app_.gExpertMode = false;
        hide();
    } else if (state_.userEntry == kExpertEntry) {
        // Only a full code is worth the hash.
        if (state_.code.size() == kCodeLength && code_.matches(state_.code)) {
            // gExpertMode is written before hide, so an onChange handler already sees the new
            // level.
            app_.gExpertMode = true;
            hide();
        } else {
            if (focusCode) focusCode();
            if (beep) beep();
        }
    }
}

void LoginLogic::cancelButton_Click()
{
    hide();
}

LoginLogic::KeyVerdict LoginLogic::txtPwd_KeyPress(QChar character)
{
    const char16_t c = character.unicode();
    if ((c >= u'0' && c <= u'9') || c == kBackspace || c == kTab || c == kCtrlC) return KeyVerdict::Pass;
    if (c == kEnter) {
        okButton_Click();
        return KeyVerdict::Enter;
    }
    if (beep) beep();
    return KeyVerdict::Drop;
}

void LoginLogic::txtPwd_Change(const QString& text)
{
    // Pasted text bypasses the length limit of single keys: "1234567" is kept as "123456".
    state_.code = text.left(kCodeLength);
    changed();
}

void LoginLogic::hide()
{
    state_.visible = false;
    changed();
}

void LoginLogic::changed()
{
    if (onChange) onChange();
}

} // namespace qoma::gui
