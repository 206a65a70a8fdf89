/*
 * Presents the error history rows and their column set-up to a Qt table view, read-only. Both
 * lists are replaced whole inside a model reset, which makes attached views drop their indexes and
 * ask again.
 */
#include "diagnostics/ErrorHistoryModel.h"

#include <algorithm>

namespace qoma::gui {

void ErrorHistoryModel::setColumns(const QList<FlexGridColumn>& columns)
{
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

void ErrorHistoryModel::setRows(const QList<FehlerspeicherLogic::HistoryRow>& rows)
{
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

// Returns a reference into the row, valid only while that row exists; any column above 1 gives the
// status.
const QString& ErrorHistoryModel::textOf(const FehlerspeicherLogic::HistoryRow& row, int column)
{
    return column == 0 ? row.position : column == 1 ? row.text : row.status;
}

// Length is counted in characters, not drawn width. The first of equally long texts wins, headers
// do not count, and no rows give an empty text.
QString ErrorHistoryModel::longestText(int column) const
{
    const QString* longest = nullptr;
    for (const auto& row : rows_) {
        const QString& text = textOf(row, column);
        if (!longest || text.size() > longest->size()) longest = &text;
    }
    return longest ? *longest : QString();
}

int ErrorHistoryModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ErrorHistoryModel::columnCount(const QModelIndex& parent) const
{
    // The logic's rows have three cells.
    return parent.isValid() ? 0 : static_cast<int>(std::min<qsizetype>(columns_.size(), 3));
}

QVariant ErrorHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= columnCount()) return {};
    const QString& text = textOf(rows_[index.row()], index.column());
    if (role == Qt::DisplayRole) return text;
    // The tooltip drops the surrounding blanks that the cell itself keeps.
    if (role == Qt::ToolTipRole) return text.trimmed();
    return {};
}

QVariant ErrorHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return {};
    if (role == Qt::DisplayRole) return columns_[section].header;
    if (role == Qt::TextAlignmentRole) return static_cast<int>(columns_[section].alignment | Qt::AlignVCenter);
    return {};
}

} // namespace qoma::gui
