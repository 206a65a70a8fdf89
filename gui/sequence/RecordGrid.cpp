/*
 * Keeps the record table in memory as a list of cell rows with the headers in row 0, so that
 * painting can be worked out without a widget. Cells are reached by row and column or through a
 * current cell, which the colour setters use. The current position is not checked when it is set;
 * the bounds test sits in the cell lookup, whose null result turns writes into nothing and reads
 * into defaults.
 */
#include "sequence/RecordGrid.h"

namespace qoma::gui {

namespace {
constexpr int kDesignRows = 2;
constexpr int kDesignCols = 14;
} // namespace

RecordGrid::RecordGrid()
{
    for (int r = 0; r < kDesignRows; ++r) cells_.append(QList<GridCell>(kDesignCols));
}

// Rows only ever grow here: narrowing from 14 to 10 keeps the cells of columns 10 to 13 for a
// later widening, and a current column of 12 moves to 9.
void RecordGrid::setCols(int cols)
{
    cols_ = cols;
    for (auto& row : cells_)
        while (row.size() < cols_) row.append(GridCell{});
    if (col_ >= cols_) col_ = cols_ - 1;
}

void RecordGrid::setFormatString(const QString& format)
{
    format_ = format;
    const QStringList segments = format.split(u'|');
    widths_.clear();
    setCols(static_cast<int>(segments.size()));
    for (int c = 0; c < segments.size(); ++c) {
        QString header = segments[c];
        // One leading alignment mark is dropped before counting, but padding blanks count: "<Type"
        // with three blanks after it gives a width of 7 and the header "Type".
        if (header.startsWith(u'<') || header.startsWith(u'>') || header.startsWith(u'^')) header.remove(0, 1);
        widths_.append(static_cast<int>(header.size()));
        cells_[0][c].text = header.trimmed();
    }
}

void RecordGrid::AddItem(const QString& tabbedTexts)
{
    QList<GridCell> row(std::max(cols_, kDesignCols));
    const QStringList texts = tabbedTexts.split(u'\t');
    for (int c = 0; c < texts.size() && c < row.size(); ++c) row[c].text = texts[c];
    cells_.append(row);
}

void RecordGrid::RemoveItem(int row)
{
    if (row > 0 && row < Rows()) cells_.removeAt(row);
    if (row_ >= Rows()) row_ = Rows() - 1;
}

GridCell* RecordGrid::current()
{
    return cell(row_, col_);
}

GridCell* RecordGrid::cell(int row, int col)
{
    if (row < 0 || row >= Rows() || col < 0 || col >= cells_[row].size()) return nullptr;
    return &cells_[row][col];
}

const GridCell* RecordGrid::cell(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= cells_[row].size()) return nullptr;
    return &cells_[row][col];
}

QString RecordGrid::TextMatrix(int row, int col) const
{
    const GridCell* c = cell(row, col);
    return c ? c->text : QString();
}

void RecordGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (GridCell* c = cell(row, col)) c->text = text;
}

void RecordGrid::setCellBackColor(quint32 colour)
{
    if (GridCell* c = current()) c->back = colour;
}

void RecordGrid::setCellForeColor(quint32 colour)
{
    if (GridCell* c = current()) c->fore = colour;
}

quint32 RecordGrid::CellBackColor() const
{
    const GridCell* c = cell(row_, col_);
    return c ? c->back : gridcolour::kDefault;
}

quint32 RecordGrid::CellForeColor() const
{
    const GridCell* c = cell(row_, col_);
    return c ? c->fore : gridcolour::kBlack;
}

void RecordGrid::setColAlignment(int col, int alignment)
{
    // Row 0 is left out, so the headers keep their alignment.
    for (int r = 1; r < Rows(); ++r)
        if (GridCell* c = cell(r, col)) c->alignment = alignment;
}

} // namespace qoma::gui
