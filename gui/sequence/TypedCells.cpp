// Typed cells are read as the field parameter's text road reads them
// (numbers, hexadecimal and address cells alike), through the one check of
// typed values: a text that reading would take for another number than the
// one typed, or a value its type cannot hold, changes no value, and the cell
// shows the value held.
// A text the check takes is held as the value the check gave: nothing reads
// the typed text again, so the record, the grid and the drive get that value.
#include "sequence/SatzbearbeitungLogic.h"

#include "core/AppState.h"
#include "params/TypedValue.h"
#include "sequence/SequenceEditorState.h"

namespace qoma::gui {

bool SatzbearbeitungLogic::takeTypedCell(int row, int col, parameter& p, const QString& text)
{
    const TypedValueCheck check = checkParameterText(editor_.app, p, text);
    if (check.value) p.setUserValue(*check.value);
    state_.flxDatensatz.setTextMatrix(row, col, p.getValueAsString());
    return check.value.has_value();
}

} // namespace qoma::gui
