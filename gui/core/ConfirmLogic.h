#pragma once
// The safety confirmation's logic: Alt+F on the close button confirms; the
// close button and the window's own close box refuse. Every showing starts
// unconfirmed, so an earlier showing's answer never stands for this one.
// The form frmConfirm draws the state.

#include <functional>

namespace qoma::gui {

class ConfirmLogic {
public:
    static constexpr int kKeyF = 70;

    struct State {
        bool bConfirm = false;
        bool visible = false;
    };

    void show();
    // A key-down or key-up on closeButton; alt, shift and ctrl as held.
    void closeButton_Key(int keyCode, bool alt, bool shift, bool ctrl);
    void closeButton_Click();
    // The window's own close box: a refusal.
    void Form_QueryUnload();

    const State& state() const { return state_; }
    std::function<void()> onChange;

private:
    void answer(bool confirmed);

    State state_;
};

} // namespace qoma::gui
