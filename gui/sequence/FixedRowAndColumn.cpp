/*
 * Draws row 0 and column 0 of a table in the places of its headers and turns clicks there into a
 * callback with the cell's row and column. keepRowAndColumnZeroFixed puts in the two headers and
 * an event filter on the corner button; fitFixedRowAndColumn then hides the real row and column
 * and sizes the headers. Headers and corner share paintCell, which borrows font, palette and
 * delegate from the table so that fixed cells look like the others.
 */
#include "sequence/FixedRowAndColumn.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <utility>

namespace qoma::gui {

namespace {

// The corner between the headers shows the cell in both the fixed row and
// the fixed column; a click on it is a click on that cell, not the view's
// select-all.
class CornerCell : public QObject {
public:
    CornerCell(FixedCellsHeader& column, QTableView& table, std::function<void(int, int)> clicked, QObject* parent)
        : QObject(parent), column_(column), table_(table), clicked_(std::move(clicked))
    {}

protected:
    // A true result keeps the event from the button, so a mouse click never triggers its own
    // select-all. The filter must be installed on widgets only, as watched is cast unchecked.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* corner = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(corner);
            column_.paintCell(painter, corner->rect(), column_.cellOf(0));
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            table_.setFocus(Qt::MouseFocusReason);
            return true;
        case QEvent::MouseButtonRelease: {
            // A click is a left press and a release inside the corner; the flag is cleared first,
            // so a release elsewhere ends the attempt.
            const bool click = std::exchange(pressed_, false) &&
                               corner->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (click && clicked_) clicked_(0, 0);
            return true;
        }
        case QEvent::MouseMove:
            return true;
        default:
            return false;
        }
    }

private:
    FixedCellsHeader& column_;
    QTableView& table_;
    std::function<void(int, int)> clicked_;
    bool pressed_ = false;
};

} // namespace

FixedCellsHeader::FixedCellsHeader(Qt::Orientation orientation, QTableView& table,
                                   std::function<void(int row, int col)> clicked)
    : QHeaderView(orientation, &table), table_(table), clicked_(std::move(clicked))
{
    // Sized by the grid, as its rows and columns are; the user drags nothing.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsMovable(false);
    setHighlightSections(false);
}

QModelIndex FixedCellsHeader::cellOf(int logicalIndex) const
{
    if (!model()) return {};
    // Horizontal section 3 is the cell in row 0, column 3; vertical section 3 is the one in row 3,
    // column 0.
    return orientation() == Qt::Horizontal ? model()->index(0, logicalIndex) : model()->index(logicalIndex, 0);
}

void FixedCellsHeader::paintCell(QPainter& painter, const QRect& rect, const QModelIndex& index) const
{
    painter.save();
    painter.fillRect(rect, table_.palette().base());
    QStyleOptionViewItem option;
    // The header fills in the option first; font, palette and widget are then replaced by the
    // table's, or the delegate would draw with the header's looks.
    initViewItemOption(&option);
    option.font = table_.font();
    option.palette = table_.palette();
    option.widget = &table_;
    // The cell within its grid lines, as the table draws its own.
    option.rect = rect.adjusted(0, 0, -1, -1);
    // An invalid index, as cellOf gives without a model, leaves plain ground with grid lines.
    if (index.isValid()) {
        table_.style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, &table_);
        table_.itemDelegateForIndex(index)->paint(&painter, option, index);
    }
    if (table_.showGrid()) {
        const QColor grid = QColor::fromRgba(
            static_cast<QRgb>(table_.style()->styleHint(QStyle::SH_Table_GridLineColor, &option, &table_)));
        painter.setPen(QPen(grid, 0, table_.gridStyle()));
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    }
    painter.restore();
}

void FixedCellsHeader::paintEvent(QPaintEvent* event)
{
    // The cells, and beyond the last the grid's own empty ground.
    QPainter painter(viewport());
    painter.fillRect(event->rect(), table_.palette().base());
    for (int logical = 0; logical < count(); ++logical) {
        // Section 0 is hidden once fitFixedRowAndColumn has run; the corner shows its cell.
        if (isSectionHidden(logical)) continue;
        const int position = sectionViewportPosition(logical);
        const int size = sectionSize(logical);
        const QRect rect = orientation() == Qt::Horizontal ? QRect(position, 0, size, viewport()->height())
                                                           : QRect(0, position, viewport()->width(), size);
        if (rect.intersects(event->rect())) paintSection(&painter, rect, logical);
    }
}

void FixedCellsHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    paintCell(*painter, rect, cellOf(logicalIndex));
}

// A change over rows 2 to 4 and columns 0 to 1 does not touch row 0, so the horizontal header
// stays as it is, while the vertical one is redrawn.
void FixedCellsHeader::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>&)
{
    // A header shows no header data but cells: a change of its row or
    // column is drawn anew.
    const bool shown = orientation() == Qt::Horizontal ? topLeft.row() <= 0 && bottomRight.row() >= 0
                                                       : topLeft.column() <= 0 && bottomRight.column() >= 0;
    if (shown) viewport()->update();
}

void FixedCellsHeader::mousePressEvent(QMouseEvent* event)
{
    // -1 stands for no press under way: another button, or a point outside the sections, for which
    // logicalIndexAt gives -1 as well.
    pressed_ = event->button() == Qt::LeftButton ? logicalIndexAt(event->position().toPoint()) : -1;
    table_.setFocus(Qt::MouseFocusReason);
    event->accept();
}

void FixedCellsHeader::mouseReleaseEvent(QMouseEvent* event)
{
    // The press is forgotten before the callback runs. Pressing section 2 and releasing on section
    // 3 is no click.
    const int pressed = std::exchange(pressed_, -1);
    const int section = logicalIndexAt(event->position().toPoint());
    if (pressed >= 0 && section == pressed && clicked_) {
        const QModelIndex cell = cellOf(section);
        if (cell.isValid()) clicked_(cell.row(), cell.column());
    }
    event->accept();
}

void FixedCellsHeader::mouseMoveEvent(QMouseEvent* event)
{
    // The base class is left out, so a move starts no resizing or dragging of sections.
    event->accept();
}

void FixedCellsHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click, a click of its own as in the grid.
    mousePressEvent(event);
}

void FixedCellsHeader::wheelEvent(QWheelEvent* event)
{
    // The wheel over a fixed cell scrolls the grid, as over any other cell.
    QCoreApplication::sendEvent(table_.viewport(), event);
}

void keepRowAndColumnZeroFixed(QTableView& table, std::function<void(int row, int col)> clicked)
{
    auto* row = new FixedCellsHeader(Qt::Horizontal, table, clicked);
    auto* column = new FixedCellsHeader(Qt::Vertical, table, clicked);
    table.setHorizontalHeader(row);
    table.setVerticalHeader(column);
    // A child widget made after its parent was shown stays hidden until it is shown itself.
    row->show();
    column->show();
    // QTableView offers no access to its corner button, so it is found as a direct child; widgets
    // placed in cells sit under the viewport and are passed over.
    const auto corners = table.findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    // Each filter is a child of its corner button and goes with it. It refers to the vertical
    // header, which must therefore not be replaced while the filter lives.
    for (QAbstractButton* corner : corners) corner->installEventFilter(new CornerCell(*column, table, clicked, corner));
}

void fitFixedRowAndColumn(QTableView& table, int columnZeroWidth)
{
    if (!table.model()) return;
    if (table.model()->rowCount() > 0) table.setRowHidden(0, true);
    if (table.model()->columnCount() > 0) table.setColumnHidden(0, true);
    table.verticalHeader()->setFixedWidth(columnZeroWidth);
    // The fixed row takes the default row height, as the hidden row itself reports 0.
    table.horizontalHeader()->setFixedHeight(table.verticalHeader()->defaultSectionSize());
}

} // namespace qoma::gui
