#pragma once
// Filling this subsystem's grids from their logic's rows: one text per cell,
// not editable; and spreading a grid's design column widths over its width.

#include <QStringList>

class QTableWidget;

namespace qoma::gui {

void setGridRows(QTableWidget& grid, const QList<QStringList>& rows);
// Keeps the proportions of the columns' design widths and fills the grid's viewport.
void fitColumnsToWidth(QTableWidget& grid);

} // namespace qoma::gui
