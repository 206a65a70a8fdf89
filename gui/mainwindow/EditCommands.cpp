/*
 * Carries out the Edit menu's cut, copy and paste by asking activeControl afresh for the target at
 * each click, so no control is held between clicks.
 */
#include "mainwindow/EditCommands.h"

namespace qoma::gui {

std::unique_ptr<EditTarget> EditCommands::target() const
{
    return activeControl ? activeControl() : nullptr;
}

void EditCommands::mnuEditCut_Click()
{
    const auto control = target();
    if (!control || !control->isTextBox()) return;
    // Taken before the selection is replaced, since afterwards there would be nothing left to
    // copy.
    clipboard_.setText(control->selectedText().value_or(QString()));
    control->replaceSelection(QString());
}

void EditCommands::mnuEditCopy_Click()
{
    const auto control = target();
    if (!control) return;
    clipboard_.clear();
    if (const auto selected = control->selectedText()) clipboard_.setText(*selected);
}

void EditCommands::mnuEditPaste_Click()
{
    const auto control = target();
    if (!control || !control->isTextBox()) return;
    control->replaceSelection(clipboard_.text());
}

} // namespace qoma::gui
