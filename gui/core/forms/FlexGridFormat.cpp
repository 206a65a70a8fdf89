/*
 * Parses a format string into column descriptions and puts them on a table. The parsing only
 * measures and touches no widget; applyFlexGridFormat hands it the header's own font, so the
 * widths suit the text drawn there.
 */
#include "core/forms/FlexGridFormat.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

namespace qoma::gui {

QList<FlexGridColumn> flexGridColumns(const QString& format, const QFontMetrics& metrics)
{
    const QString columnsPart = format.section(u';', 0, 0);
    QList<FlexGridColumn> columns;
    // A copy of each piece, as its alignment sign is cut off below. An empty format still gives
    // one column, since split then returns one empty piece.
    for (QString text : columnsPart.split(u'|')) {
        Qt::Alignment alignment = Qt::AlignLeft;
        if (!text.isEmpty() && (text[0] == u'<' || text[0] == u'^' || text[0] == u'>')) {
            alignment = text[0] == u'<' ? Qt::AlignLeft : text[0] == u'^' ? Qt::AlignHCenter : Qt::AlignRight;
            text.remove(0, 1);
        }
        // Only the header is trimmed: the blanks in "Name   " still count towards the width.
        columns.append({text.trimmed(), alignment, metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth()});
    }
    return columns;
}

void applyFlexGridFormat(QTableWidget& grid, const QString& format)
{
    grid.setProperty(kFormatStringProperty, format);
    const QList<FlexGridColumn> columns = flexGridColumns(format, QFontMetrics(grid.horizontalHeader()->font()));
    grid.setColumnCount(static_cast<int>(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        auto* item = new QTableWidgetItem(columns[i].header);
        item->setTextAlignment(columns[i].alignment | Qt::AlignVCenter);
        grid.setHorizontalHeaderItem(i, item);
        grid.setColumnWidth(i, columns[i].width);
    }
}

} // namespace qoma::gui
