#pragma once
// Whether a grid's column shows a text whole: the item view draws a cell's
// text inside the style's focus frame margin and one pixel more on each side,
// and cuts a text wider than what is left ("0x00…").

#include <QFontMetrics>
#include <QStyle>
#include <QTableView>

namespace qoma::guitest {

inline bool columnShowsWhole(const QTableView& grid, int column, const QString& text)
{
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return grid.fontMetrics().horizontalAdvance(text) <= grid.columnWidth(column) - 2 * margin;
}

} // namespace qoma::guitest
