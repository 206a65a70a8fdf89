/*
 * Measures cell texts and shifts width between a table's columns. What one column gains the widest
 * loses, so the total width stays the same.
 */
#include "core/forms/GridColumns.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace qoma::gui {
namespace {

// The cell's margins on both sides of its text, with room to spare for the
// style's focus frame.
constexpr int kCellMargins = 12;

} // namespace

int columnWidthFor(const QTableView& grid, const QString& text)
{
    return grid.fontMetrics().horizontalAdvance(text) + kCellMargins;
}

void giveNarrowColumnsTheirRoom(QTableView& grid, int columns, const std::function<int(int column)>& needed)
{
    // Of equally wide columns the leftmost counts as the widest.
    int widest = 0;
    for (int c = 1; c < columns; ++c)
        if (grid.columnWidth(c) > grid.columnWidth(widest)) widest = c;
    const int widestKeeps = grid.horizontalHeader()->sectionSizeHint(widest);
    for (int c = 0; c < columns; ++c) {
        if (c == widest) continue;
        const int missing = needed(c) - grid.columnWidth(c);
        const int spare = grid.columnWidth(widest) - widestKeeps;
        // Lacking 30 with 20 to spare, a column gets 20; one that already has its room gives a
        // negative number and is skipped.
        const int taken = std::min(missing, spare);
        if (taken <= 0) continue;
        grid.setColumnWidth(c, grid.columnWidth(c) + taken);
        grid.setColumnWidth(widest, grid.columnWidth(widest) - taken);
    }
}

} // namespace qoma::gui
