#include "core/forms/FlexGridFormat.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

namespace qoma::gui {

void applyFlexGridFormat(QTableWidget& grid, const QString& format)
{
    grid.setProperty(kFormatStringProperty, format);
    const QString columnsPart = format.section(u';', 0, 0);
    const QStringList columns = columnsPart.split(u'|');
    grid.setColumnCount(static_cast<int>(columns.size()));
    const QFontMetrics metrics(grid.horizontalHeader()->font());
    for (int i = 0; i < columns.size(); ++i) {
        QString text = columns[i];
        Qt::Alignment alignment = Qt::AlignLeft;
        if (!text.isEmpty() && (text[0] == u'<' || text[0] == u'^' || text[0] == u'>')) {
            alignment = text[0] == u'<' ? Qt::AlignLeft : text[0] == u'^' ? Qt::AlignHCenter : Qt::AlignRight;
            text.remove(0, 1);
        }
        auto* item = new QTableWidgetItem(text.trimmed());
        item->setTextAlignment(alignment | Qt::AlignVCenter);
        grid.setHorizontalHeaderItem(i, item);
        grid.setColumnWidth(i, metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth());
    }
}

} // namespace qoma::gui
