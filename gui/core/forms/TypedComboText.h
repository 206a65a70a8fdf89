#pragma once
// An editable combo box whose typed text is the text its handlers get: the
// toolkit's completion would put an entry in its place while the user types
// ("Pref" becoming "Prefusr"), and at Enter or when the box is left it would
// choose an entry that merely matches the text in other letter case, or add
// the text to the list. Every editable combo box of the program is set so;
// Enter and leaving the box do what each window's own handlers say. A text
// set into the box while it has not the focus shows from its start.

class QComboBox;

namespace qoma::gui {

// Call after setEditable(true).
void keepTypedText(QComboBox& box);

} // namespace qoma::gui
