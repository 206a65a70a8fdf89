// Typed cells pass the one check of typed values (numbers, hexadecimal and
// address cells alike): a text read by its leading digits alone ("12abc" as
// 12, a half-typed "-" as 0, "1.5" cut to 1) would put another number into
// the record and the drive than the one typed (unsafe input). A text the
// check refuses changes no value, and the cell shows the value held.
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
