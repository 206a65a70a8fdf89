#include "diagnostics/FormHelpers.h"

#include "core/forms/Twips.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

namespace qoma::gui {

void placeInTwips(QWidget& widget, int left, int top, int width, int height)
{
    widget.setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

void setGridRows(QTableWidget& grid, const QList<QStringList>& rows)
{
    grid.setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < grid.columnCount() && c < rows[r].size(); ++c) {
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
}

void fitColumnsToWidth(QTableWidget& grid)
{
    int total = 0;
    for (int c = 0; c < grid.columnCount(); ++c) total += grid.columnWidth(c);
    // The width inside the frame, less a vertical scroll bar's, so no horizontal one is needed.
    const int available =
        grid.width() - 2 * grid.frameWidth() - grid.verticalScrollBar()->sizeHint().width();
    if (total <= 0 || available <= 0) return;
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setColumnWidth(c, static_cast<int>(static_cast<qint64>(grid.columnWidth(c)) * available / total));
}

} // namespace qoma::gui
