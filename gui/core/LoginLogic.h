#pragma once
// The login window's logic: the user level "USER" or the expert level
// "EXPERT", whose six-digit code is checked against the stored hash
// (ExpertCode). A right code sets gExpertMode and hides the window; a wrong
// one keeps it open with a beep. The form frmLogin draws the state.

#include "core/ExpertCode.h"

#include <QString>

#include <functional>

namespace qoma::gui {

struct AppState;

class LoginLogic {
public:
    static constexpr int kUserEntry = 0;
    static constexpr int kExpertEntry = 1;
    static constexpr int kCodeLength = 6;

    struct State {
        int userEntry = -1; // the selected entry of cbUser, -1 none
        QString code;       // txtPwd
        bool expertControlsShown = false;
        bool visible = false;
    };

    // What a typed character does in the code field.
    enum class KeyVerdict { Pass, Drop, Enter };

    LoginLogic(AppState& state, ExpertCode code);

    // Form_Load: entries, an empty code, "EXPERT" selected.
    void load();
    void show();
    void cbUser_Click(int entry);
    void okButton_Click();
    void cancelButton_Click();
    // The key filter of txtPwd: a dropped character also beeps, Enter acts as okButton.
    KeyVerdict txtPwd_KeyPress(QChar character);
    void txtPwd_Change(const QString& text);

    const State& state() const { return state_; }
    static QString entryText(int entry);

    std::function<void()> onChange;
    std::function<void()> beep;
    std::function<void()> focusCode;

private:
    void changed();
    void hide();

    AppState& app_;
    ExpertCode code_;
    State state_;
};

} // namespace qoma::gui
