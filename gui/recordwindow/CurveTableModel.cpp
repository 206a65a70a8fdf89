/*
 * Copies the chart's curves into a table of its own and hands them out as cells and as clipboard
 * text. TabelleFuellen takes a snapshot, so a later change of the chart shows here after the next
 * fill. The view's data() and both copy methods go through cell(), which gives the clipboard the
 * same digits and decimal separator as the screen.
 */
#include "recordwindow/CurveTableModel.h"

#include "recordwindow/ScopeChart.h"

namespace qoma::gui {

CurveTableModel::CurveTableModel(QLocale locale, QObject* parent) : QAbstractTableModel(parent), locale_(locale)
{
    // The user's decimal separator, without group separators: a spreadsheet
    // would read "1.234" as a fraction.
    locale_.setNumberOptions(locale_.numberOptions() | QLocale::OmitGroupSeparator);
}

bool CurveTableModel::TabelleFuellen(const ScopeChart& chart, bool recordingExists)
{
    if (chart.axisCount(ChartAxis::X) < 1 || chart.channelCount() <= 0 || !recordingExists) return false;
    const QString timeTitle = chart.axisTitle(ChartAxis::X, 0);
    // Points are held in milliseconds, so a title in µs needs them times 1000: 0.5 becomes 500.
    const double factor = timeTitle.contains(QStringLiteral("[µs]")) ? 1000 : 1;
    const int channels = chart.channelCount();
    const int points = chart.pointCount(0);
    // The rows after the first go first; a chart without points then gives
    // the new headers over the first row as it was.
    QStringList headers{timeTitle};
    for (int k = 0; k < channels; ++k) headers << chart.axisTitle(ChartAxis::Y, k);
    QVector<double> times = times_.mid(0, 1);
    QVector<QVector<double>> values = values_;
    for (auto& channel : values) channel = channel.mid(0, 1);
    if (points > 0) {
        times.resize(points);
        // Channel 0 sets the row count for the whole table. A shorter channel keeps 0 in its
        // remaining rows, a longer one is cut off there.
        values = QVector<QVector<double>>(channels, QVector<double>(points));
        for (int i = 0; i < points; ++i) times[i] = factor * chart.pointX(0, i);
        for (int k = 0; k < channels; ++k)
            for (int i = 0; i < points && i < chart.pointCount(k); ++i) values[k][i] = chart.pointY(k, i);
    }
    // Everything was read from the chart into locals first, so a chart call that throws leaves the
    // old table whole, and views see the change as one reset.
    beginResetModel();
    headers_ = headers;
    times_ = std::move(times);
    values_ = std::move(values);
    endResetModel();
    return true;
}

int CurveTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(times_.size());
}

int CurveTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(headers_.size());
}

QString CurveTableModel::cell(int row, int column) const
{
    if (row < 0 || row >= times_.size() || column < 0 || column >= headers_.size()) return QString();
    if (column == 0) return locale_.toString(times_[row], 'g', 15);
    // With new headers over the old first row there can be more columns than channels; value()
    // then gives an empty list and the cell stays blank.
    const auto& channel = values_.value(column - 1);
    return row < channel.size() ? locale_.toString(channel[row], 'g', 15) : QString();
}

QVariant CurveTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return cell(index.row(), index.column());
}

QVariant CurveTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return headers_.value(section);
    // Row headers count from 1 while the model's rows count from 0.
    return section + 1;
}

QString CurveTableModel::copyAll() const
{
    QString text;
    for (int c = 0; c < headers_.size(); ++c) {
        // The time title is left out but its TAB stays: channels A and B give TAB A TAB B, so the
        // names stand over their columns.
        if (c > 0) text += QLatin1Char('\t') + headers_[c];
    }
    text += QStringLiteral("\r\n");
    for (int r = 0; r < times_.size(); ++r) {
        for (int c = 0; c < headers_.size(); ++c) {
            if (c > 0) text += QLatin1Char('\t');
            text += cell(r, c);
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

QString CurveTableModel::copySelection(int top, int left, int bottom, int right) const
{
    // Both ends are included, and positions outside the table give empty cells. Rows 2..3 and
    // columns 0..1 give two lines of two cells with one CR between them and none at the end.
    QStringList rows;
    for (int r = top; r <= bottom; ++r) {
        QStringList cells;
        for (int c = left; c <= right; ++c) cells << cell(r, c);
        rows << cells.join(QLatin1Char('\t'));
    }
    return rows.join(QLatin1Char('\r'));
}

} // namespace qoma::gui
