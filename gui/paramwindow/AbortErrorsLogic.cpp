/*
 * Keeps a list of error texts and the visible flag of their window, reporting each change through
 * onChange.
 */
#include "paramwindow/AbortErrorsLogic.h"

namespace qoma::gui {

void AbortErrorsLogic::changed()
{
    if (onChange) onChange();
}

void AbortErrorsLogic::AddError(const QString& text)
{
    while (entries_.size() > kMaxKept) entries_.removeFirst();
    entries_.append(text);
    changed();
}

void AbortErrorsLogic::ClearButton1_Click()
{
    entries_.clear();
    if (clearAbortErrorDisplay) clearAbortErrorDisplay();
    changed();
}

bool AbortErrorsLogic::Form_QueryUnload(bool byUser)
{
    // Only a close by the user hides the window, and the entries stay.
    if (!byUser) return false;
    visible = false;
    changed();
    return true;
}

} // namespace qoma::gui
