#pragma once
// This subsystem's forms: a control placed in twips, a grid filled from its
// logic's rows (one text per cell, not editable), and a grid's design column
// widths spread over its width.

#include <QSize>
#include <QStringList>

#include <functional>

class QTableView;
class QTableWidget;
class QWidget;

namespace qoma::gui {

void placeInTwips(QWidget& widget, int left, int top, int width, int height);
// Placed as designed (twips), then moved down and grown by pixels: the room a
// window has beyond its design size goes to its content.
void placeInTwips(QWidget& widget, int left, int top, int width, int height, int down, int wider, int higher);
// What a window of this size has beyond its design size (twips), never less than nothing.
QSize roomBeyondDesign(const QSize& size, int designWidth, int designHeight);

// Fills the rows, then lets narrow columns take room for their text from the widest.
void setGridRows(QTableWidget& grid, const QList<QStringList>& rows);
void giveNarrowColumnsTheirText(QTableWidget& grid);
// The same for a view of many rows: a column's text is the longest one its
// rows hold (longestText), measured once.
void giveNarrowColumnsTheirText(QTableView& grid, const std::function<QString(int column)>& longestText);
// Keeps the proportions of the columns' design widths and fills the grid's viewport.
void fitColumnsToWidth(QTableView& grid);

} // namespace qoma::gui
