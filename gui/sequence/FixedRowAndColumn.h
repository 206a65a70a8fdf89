#pragma once
// A grid's fixed row and fixed column on a table view: the cells of row 0
// and column 0 are drawn where the view's headers stand (the cell in both in
// the corner between them), so they stay in place while the grid scrolls;
// the cells themselves are hidden in the scrolling part. A click on a fixed
// cell is handed on as a click on that cell and gives the grid the focus,
// as a click into the grid does; the fixed cells cannot be dragged to other
// sizes, nor do they select anything.

#include <QHeaderView>

#include <functional>

class QTableView;

namespace qoma::gui {

class FixedCellsHeader : public QHeaderView {
public:
    // clicked gets the row and column of the fixed cell clicked.
    FixedCellsHeader(Qt::Orientation orientation, QTableView& table, std::function<void(int row, int col)> clicked);

    // The cell at index over rect, as the table draws its cells: background,
    // text, font and alignment from the cell, its grid lines at the right and
    // bottom edge.
    void paintCell(QPainter& painter, const QRect& rect, const QModelIndex& index) const;
    // The fixed cell a section shows.
    QModelIndex cellOf(int logicalIndex) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QTableView& table_;
    std::function<void(int, int)> clicked_;
    int pressed_ = -1;
};

// Puts the fixed row and column on the table, once.
void keepRowAndColumnZeroFixed(QTableView& table, std::function<void(int row, int col)> clicked);
// Sizes them as the grid's row 0 and column 0 (the column's width given, as
// the hidden column has none) and hides those in the scrolling part: after
// every change of the table's rows, columns or sizes.
void fitFixedRowAndColumn(QTableView& table, int columnZeroWidth);

} // namespace qoma::gui
