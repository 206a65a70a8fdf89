#pragma once
// This subsystem's forms: a control placed in twips, a grid filled from its
// logic's rows (one text per cell, not editable), and a grid's design column
// widths spread over its width.

#include <QStringList>

class QTableWidget;
class QWidget;

namespace qoma::gui {

void placeInTwips(QWidget& widget, int left, int top, int width, int height);

// Fills the rows, then lets narrow columns take room for their text from the widest.
void setGridRows(QTableWidget& grid, const QList<QStringList>& rows);
void giveNarrowColumnsTheirText(QTableWidget& grid);
// Keeps the proportions of the columns' design widths and fills the grid's viewport.
void fitColumnsToWidth(QTableWidget& grid);

} // namespace qoma::gui
