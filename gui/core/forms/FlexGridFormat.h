#pragma once
// A grid's format string, as a design gives a grid its columns: column texts
// separated by "|", each optionally led by its alignment ('<' left, '^'
// centred, '>' right); a ';' ends the column part (row headers are not used).
// The grid gets one column per text, the text (without its blanks) as header,
// and a width that fits the text with its blanks.

#include <QList>
#include <QString>
#include <qnamespace.h>

class QFontMetrics;
class QTableWidget;

namespace qoma::gui {

inline constexpr char kFormatStringProperty[] = "FormatString";

// One column of a format string: its header, alignment and width.
struct FlexGridColumn {
    QString header;
    Qt::Alignment alignment = Qt::AlignLeft;
    int width = 0;
};
// The columns of format, their widths measured with the header's metrics.
QList<FlexGridColumn> flexGridColumns(const QString& format, const QFontMetrics& metrics);

void applyFlexGridFormat(QTableWidget& grid, const QString& format);

} // namespace qoma::gui
