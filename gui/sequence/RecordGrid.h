#pragma once
// The record grid as the record model paints it: cells with text, back and
// text colour and alignment, one fixed header row and one fixed number column,
// and a current cell through which single cells are coloured. The record
// window's form draws it; the model and the window's logic never touch a widget.

#include <QList>
#include <QString>
#include <QStringList>

namespace qoma::gui {

namespace gridcolour {
inline constexpr quint32 kDefault = 0;          // the grid's own colour
inline constexpr quint32 kUnsent = 0x00FFFF;     // yellow: user value not yet in the drive
inline constexpr quint32 kWritable = 0xFFFFFF;
inline constexpr quint32 kReadOnlyBack = 0xC3C3C3;
inline constexpr quint32 kReadOnlyText = 0x808080;
inline constexpr quint32 kEmpty = 0xE1E1E1;      // a column without meaning for the record's type
inline constexpr quint32 kMarked = 0x00FF00;     // the marked record's number
inline constexpr quint32 kBlack = 0x000000;
} // namespace gridcolour

struct GridCell {
    QString text;
    quint32 back = gridcolour::kDefault;
    quint32 fore = gridcolour::kBlack;
    int alignment = 0; // 0 left, 7 right and vertically centred
};

class RecordGrid {
public:
    RecordGrid();

    int Rows() const { return static_cast<int>(cells_.size()); }
    int Cols() const { return cols_; }
    // Fewer columns hide the ones beyond; their cells are kept.
    void setCols(int cols);
    // The header texts and the columns' widths in characters, from a format
    // text of "|"-separated segments ("<" left-aligned); sets the column count.
    void setFormatString(const QString& format);
    const QString& FormatString() const { return format_; }
    int columnWidthChars(int col) const { return col < widths_.size() ? widths_[col] : 8; }

    // Appends a row of tab-separated texts.
    void AddItem(const QString& tabbedTexts);
    void RemoveItem(int row);

    int Row() const { return row_; }
    int Col() const { return col_; }
    void setRow(int row) { row_ = row; }
    void setCol(int col) { col_ = col; }

    // The current cell's parts; nothing beyond the grid.
    GridCell* current();
    GridCell* cell(int row, int col);
    const GridCell* cell(int row, int col) const;
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    void setCellBackColor(quint32 colour);
    void setCellForeColor(quint32 colour);
    quint32 CellBackColor() const;
    quint32 CellForeColor() const;
    void setColAlignment(int col, int alignment);

private:
    QList<QList<GridCell>> cells_;
    QList<int> widths_;
    QString format_;
    int cols_ = 14;
    int row_ = 0;
    int col_ = 0;
};

} // namespace qoma::gui
