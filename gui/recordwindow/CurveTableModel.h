#pragma once
// The curve table (frmAufzTabelle without its widgets): the curves the chart
// holds as numbers, one row per sample with the time first and one column per
// channel, the chart's axis titles as column headers, and the table or a
// selection as tab-separated text for the clipboard.

#include <QAbstractTableModel>
#include <QLocale>
#include <QStringList>
#include <QVector>

namespace qoma::gui {

class ScopeChart;

class CurveTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CurveTableModel(QLocale locale = QLocale(), QObject* parent = nullptr);

    // Takes the chart's curves; false (the table left as it was) when there
    // is no recording or the chart holds no channel.
    bool TabelleFuellen(const ScopeChart& chart, bool recordingExists);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The whole table: the header row (its first cell empty) and every row,
    // cells separated by TAB, each row ended by CR LF.
    QString copyAll() const;
    // The cells of rows top..bottom and columns left..right: TAB between
    // cells, CR between rows.
    QString copySelection(int top, int left, int bottom, int right) const;

private:
    QString cell(int row, int column) const;

    QLocale locale_;
    QStringList headers_;
    QVector<double> times_;
    QVector<QVector<double>> values_;
};

} // namespace qoma::gui
