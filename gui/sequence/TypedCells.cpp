// Cells typed as numbers pass the check of typed values: a text the check
// refuses (letters, a half-typed "-", too many decimals, beyond the range)
// is shown as typed and changes no value; it is named when the edit is
// committed and again before a transfer, which sends nothing while one stands.
// A text the check takes is held as the value the check gave: nothing reads
// the typed text again (the parameter's own reading skips fewer blanks and
// reads "." by the locale), so the record, the grid and the drive get that value.
#include "sequence/SatzbearbeitungLogic.h"

#include "core/AppState.h"
#include "core/services/MessageService.h"
#include "params/TypedValue.h"
#include "sequence/SequenceEditorState.h"

#include <QScopedValueRollback>

namespace qoma::gui {
namespace {

// Hexadecimal, IP-address and list fields read their texts their own way.
bool typedAsNumber(const parameter& p)
{
    return p.darstmodus == darst::kScaled || p.darstmodus == darst::kUnscaled || p.darstmodus == darst::kPlain;
}

} // namespace

bool SatzbearbeitungLogic::takeTypedCell(int row, int col, parameter& p, const QString& text)
{
    const std::pair<int, int> at{row, col};
    RecordGrid& grid = state_.flxDatensatz;
    if (!typedAsNumber(p)) {
        refusedCells_.erase(at);
        grid.setTextMatrix(row, col, p.setValueAsString(text));
        return true;
    }
    const TypedValueCheck check = checkTypedValue(editor_.app, text, typedValueRule(p));
    if (!check.value) {
        refusedCells_[at] = RefusedCell{text, check.refusal};
        grid.setTextMatrix(row, col, text);
        return false;
    }
    refusedCells_.erase(at);
    if (p.wertUser != *check.value) {
        p.wertUser = *check.value;
        p.notifyChanged();
    }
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
