// Typed cells pass the check of typed values (numbers, hexadecimal and
// address cells alike): a text the check refuses (letters, a half-typed "-",
// too many decimals, beyond the range) is shown as typed and changes no value;
// it is named when the edit is committed and again before a transfer, which
// sends nothing while one stands.
// A text the check takes is held as the value the check gave: nothing reads
// the typed text again, so the record, the grid and the drive get that value.
#include "sequence/SatzbearbeitungLogic.h"

#include "core/AppState.h"
#include "core/services/MessageService.h"
#include "params/TypedValue.h"
#include "sequence/SequenceEditorState.h"

#include <QScopedValueRollback>

namespace qoma::gui {

bool SatzbearbeitungLogic::takeTypedCell(int row, int col, parameter& p, const QString& text)
{
    const std::pair<int, int> at{row, col};
    RecordGrid& grid = state_.flxDatensatz;
    const TypedValueCheck check = checkParameterText(editor_.app, p, text);
    if (!check.value) {
        refusedCells_[at] = RefusedCell{text, check.refusal};
        grid.setTextMatrix(row, col, text);
        return false;
    }
    refusedCells_.erase(at);
    p.setUserValue(*check.value);
    grid.setTextMatrix(row, col, p.getValueAsString());
    return true;
}

bool SatzbearbeitungLogic::cellTextTaken(int row, int col)
{
    const auto at = refusedCells_.find({row, col});
    if (at == refusedCells_.end()) return true;
    // A cell shown anew since (a receive, a new grid) holds its value again.
    if (state_.flxDatensatz.TextMatrix(row, col) != at->second.text) {
        refusedCells_.erase(at);
        return true;
    }
    AppState& app = editor_.app;
    if (app.messages) {
        // The box takes the focus from the editor still shown: that is no
        // leaving of the cell, and the refusal is named once.
        const QScopedValueRollback naming(namingRefusal_, true);
        const QString refusal = at->second.refusal; // events run while the box is open
        app.messages->show(MessageIcon::Warning, app.gAppName, refusal, MessageButtons::Ok);
    }
    return false;
}

bool SatzbearbeitungLogic::typedCellsTaken()
{
    const auto cells = refusedCells_; // a cell shown anew leaves the map
    for (const auto& [at, refused] : cells)
        if (!cellTextTaken(at.first, at.second)) return false;
    return true;
}

} // namespace qoma::gui
