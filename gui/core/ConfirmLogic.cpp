/*
 * Tracks whether the safety prompt is visible and how it was answered; each key, click or close
 * event that counts ends in answer, which stores the result, hides the prompt and notifies the
 * form.
 */
#include "core/ConfirmLogic.h"

namespace qoma::gui {

void ConfirmLogic::show()
{
    // bConfirm keeps its value between showings; each answer sets it.
    state_.visible = true;
    if (onChange) onChange();
}

void ConfirmLogic::closeButton_Key(int keyCode, bool alt, bool shift, bool ctrl)
{
    if (state_.visible && keyCode == kKeyF && alt && !shift && !ctrl) answer(true);
}

void ConfirmLogic::closeButton_Click()
{
    answer(false);
}

void ConfirmLogic::Form_QueryUnload()
{
    if (state_.visible) answer(false);
}

void ConfirmLogic::answer(bool confirmed)
{
    state_.bConfirm = confirmed;
    state_.visible = false;
    if (onChange) onChange();
}

} // namespace qoma::gui
