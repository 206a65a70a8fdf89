#pragma once
// One group of the parameter list as a table, the way windows show it: one
// row per parameter that the parameter window shows (in the group's order),
// six columns (name, value, unit, description, range, object address in the
// form of the current protocol). The value column is the one that edits: a
// commit takes the typed-value check's value (a double), or a text through
// that check (a list entry's name). The model follows the
// list's change notifications; a value that cannot be shown is an empty cell,
// never an exception out of data().

#include "params/paraGruppe.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

#include <functional>
#include <memory>

namespace qoma::gui {

struct AppState;
class ParaListe;

class ParameterTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kName = 0, kValue, kUnit, kDescription, kRange, kAddress, kColumnCount };

    ParameterTableModel(AppState& state, ParaListe& list, QObject* parent = nullptr);

    // The group shown (aktuelleGruppe); none empties the table. rowLimit
    // (0 or more): the rows end there, as a window's refill that stopped.
    void setGroup(std::shared_ptr<paraGruppe> group, int rowLimit = -1);
    const std::shared_ptr<paraGruppe>& group() const { return group_; }
    // The rows ordered by their names, ascending, until the next refill.
    void sortRowsByName();
    // The parameter of a row, or none.
    parameter* parameterAt(int row) const;
    // The row of the parameter, or -1.
    int rowOf(const parameter* p) const;

    // Whether the main window's power stage is on (configuration values lock then).
    std::function<bool()> powerStageEnabled;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The cell text of a column; empty when the value cannot be shown.
    QString cellText(const parameter& p, int column) const;
    // Whether the value cell of p takes edits.
    bool isEditable(const parameter& p) const;

private:
    void refill();
    void valueChanged(const parameter* p);

    AppState& state_;
    ParaListe& list_;
    std::shared_ptr<paraGruppe> group_;
    // The rows: kept alive here so a list change cannot free a row's parameter
    // before the model has heard of it.
    QList<std::shared_ptr<parameter>> rows_;
    int rowLimit_ = -1;
    // The row of each parameter shown: a receive tells every parameter.
    QHash<const parameter*, int> rowIndex_;
};

} // namespace qoma::gui
