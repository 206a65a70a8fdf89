#pragma once
// The fault history as the error memory window's grid shows it: the logic's
// rows held (shared, not copied) and handed to the view cell by cell, so a
// history of any length costs only the rows in view; a cell's tool tip is
// its text, for a column narrower than its text.

#include "core/forms/FlexGridFormat.h"
#include "diagnostics/FehlerspeicherLogic.h"

#include <QAbstractTableModel>

namespace qoma::gui {

class ErrorHistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setColumns(const QList<FlexGridColumn>& columns);
    void setRows(const QList<FehlerspeicherLogic::HistoryRow>& rows);
    const QList<FehlerspeicherLogic::HistoryRow>& rows() const { return rows_; }
    // The longest text of a column (by characters), for its width.
    QString longestText(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    static const QString& textOf(const FehlerspeicherLogic::HistoryRow& row, int column);

    QList<FlexGridColumn> columns_;
    QList<FehlerspeicherLogic::HistoryRow> rows_;
};

} // namespace qoma::gui
