/*
 * Converts design measures in twips into pixel geometry, and fills and sizes grids. The room that
 * roomBeyondDesign returns is already in pixels and goes straight into the longer placeInTwips,
 * which adds it after the conversion. Filling a grid ends with the pass that gives narrow columns
 * their text, whereas fitColumnsToWidth scales whatever widths the columns have when it is called,
 * so the design widths must be set before it.
 */
#include "diagnostics/FormHelpers.h"

#include "core/forms/GridColumns.h"
#include "core/forms/Twips.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

namespace qoma::gui {

void placeInTwips(QWidget& widget, int left, int top, int width, int height)
{
    widget.setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

void placeInTwips(QWidget& widget, int left, int top, int width, int height, int down, int wider, int higher)
{
    widget.setGeometry(twipsToPixels(left), twipsToPixels(top) + down, twipsToPixels(width) + wider,
                       twipsToPixels(height) + higher);
}

QSize roomBeyondDesign(const QSize& size, int designWidth, int designHeight)
{
    // A window smaller than its design gives 0 rather than a negative room, so content placed with
    // it never shrinks below the design.
    return {std::max(0, size.width() - twipsToPixels(designWidth)), std::max(0, size.height() - twipsToPixels(designHeight))};
}

void setGridRows(QTableWidget& grid, const QList<QStringList>& rows)
{
    grid.setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < grid.columnCount() && c < rows[r].size(); ++c) {
            // Cells made by an earlier fill are reused and only their texts change. A new item
            // belongs to the grid from setItem on, and its flags leave out editing.
            QTableWidgetItem* item = grid.item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                grid.setItem(r, c, item);
            }
            item->setText(rows[r][c]);
            // A column narrower than its text still tells it.
            item->setToolTip(rows[r][c].trimmed());
        }
    giveNarrowColumnsTheirText(grid);
}

void giveNarrowColumnsTheirText(QTableWidget& grid)
{
    giveNarrowColumnsTheirRoom(grid, grid.columnCount(), [&grid](int c) {
        // Starting from the header's own hint keeps the caption readable even when each cell below
        // it is shorter or empty.
        int width = grid.horizontalHeader()->sectionSizeHint(c);
        for (int r = 0; r < grid.rowCount(); ++r)
            if (const QTableWidgetItem* item = grid.item(r, c)) width = std::max(width, columnWidthFor(grid, item->text()));
        return width;
    });
}

void giveNarrowColumnsTheirText(QTableView& grid, const std::function<QString(int column)>& longestText)
{
    const int columns = grid.model() ? grid.model()->columnCount() : 0;
    giveNarrowColumnsTheirRoom(grid, columns, [&](int c) {
        return std::max(grid.horizontalHeader()->sectionSizeHint(c), columnWidthFor(grid, longestText(c)));
    });
}

void fitColumnsToWidth(QTableView& grid)
{
    const int columns = grid.model() ? grid.model()->columnCount() : 0;
    int total = 0;
    for (int c = 0; c < columns; ++c) total += grid.columnWidth(c);
    // The width inside the frame, less a vertical scroll bar's, so no horizontal one is needed.
    const int available =
        grid.width() - 2 * grid.frameWidth() - grid.verticalScrollBar()->sizeHint().width();
    // Columns without width would make the division below one by zero, and a grid too small for
    // its scroll bar has nothing to share out.
    if (total <= 0 || available <= 0) return;
    // Widths of 100, 200 and 300 with 900 available become 150, 300 and 450. The product is taken
    // in 64 bits so it can't overflow, and the division rounds down, so the scaled widths don't
    // add up to more than is available.
    for (int c = 0; c < columns; ++c)
        grid.setColumnWidth(c, static_cast<int>(static_cast<qint64>(grid.columnWidth(c)) * available / total));
}

} // namespace qoma::gui
