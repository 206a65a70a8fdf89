#include "core/forms/TypedComboText.h"

#include <QComboBox>
#include <QLineEdit>

namespace qoma::gui {

void keepTypedText(QComboBox& box)
{
    box.setCompleter(nullptr);
    box.setInsertPolicy(QComboBox::NoInsert);
    QLineEdit* edit = box.lineEdit();
    if (!edit) return;
    // The box's own reactions to Enter and to the end of an edit: each
    // chooses the entry the text matches, as if it had been picked. Enter
    // itself still goes its way: the box has the focus for its line edit,
    // takes the key and hands it to the edit once (returnPressed), then on
    // to its window (a dialog's default button).
    QObject::disconnect(edit, SIGNAL(returnPressed()), &box, SLOT(_q_returnPressed()));
    QObject::disconnect(edit, SIGNAL(editingFinished()), &box, SLOT(_q_editingFinished()));
    // A text set into the box shows from its start, as the platform's box
    // shows it: the line edit puts its cursor after every text set (the
    // same text again included), and a box narrower than its text would
    // show only the end ("home" of "pos-neg-home"), which reads as another
    // entry. While the user is in the box, the cursor stays where the user
    // works.
    const auto home = [edit] {
        if (!edit->hasFocus()) edit->setCursorPosition(0);
    };
    QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, home);
    home();
}

} // namespace qoma::gui
