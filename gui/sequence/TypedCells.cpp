// Cells typed as numbers pass the check of typed values: a text the check
// refuses (letters, a half-typed "-", too many decimals, beyond the range)
// is shown as typed and changes no value; it is named when the edit is
// committed and again before a transfer, which sends nothing while one stands.
#include "sequence/SatzbearbeitungLogic.h"

#include "params/TypedValue.h"
#include "sequence/SequenceEditorState.h"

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
    if (!typedAsNumber(p) || checkTypedValue(editor_.app, text, typedValueRule(p)).value) {
        refusedCells_.erase(at);
        return true;
    }
    refusedCells_.insert(at);
    state_.flxDatensatz.setTextMatrix(row, col, text);
    return false;
}

bool SatzbearbeitungLogic::cellTextTaken(int row, int col)
{
    const std::pair<int, int> at{row, col};
    if (!refusedCells_.contains(at)) return true;
    Datensatz* record = nullptr;
    tParam* field = editor_.gDatenliste.GetDatasatzParam(row, col, record);
    const QString text = state_.flxDatensatz.TextMatrix(row, col);
    // A cell shown anew since (a receive, a new grid) holds its value again.
    if (!field || !typedAsNumber(field->param()) ||
        checkTypedValue(editor_.app, text, typedValueRule(field->param())).value) {
        refusedCells_.erase(at);
        return true;
    }
    typedValue(editor_.app, text, typedValueRule(field->param()));
    return false;
}

bool SatzbearbeitungLogic::typedCellsTaken()
{
    const std::set<std::pair<int, int>> cells = refusedCells_;
    for (const auto& [row, col] : cells)
        if (!cellTextTaken(row, col)) return false;
    return true;
}

} // namespace qoma::gui
