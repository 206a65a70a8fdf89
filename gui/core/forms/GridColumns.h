#pragma once
// A grid's columns wide enough for what they show: the width a column needs
// for a text, and the room a column that lacks it takes from the widest.

#include <QString>

#include <functional>

class QTableView;

namespace qoma::gui {

// The width a column of the grid needs to show the text whole, the cell's
// margins on both sides included.
int columnWidthFor(const QTableView& grid, const QString& text);
// Each column but the widest gets at least the width needed(column) gives,
// taken from the widest, which keeps at least its header's width: the short
// texts (numbers, positions, times, values) show whole; where the room is
// short, the widest column's long texts are the ones cut. Sets nothing where
// every column has its room.
void giveNarrowColumnsTheirRoom(QTableView& grid, int columns, const std::function<int(int column)>& needed);

} // namespace qoma::gui
