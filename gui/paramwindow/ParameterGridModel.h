#pragma once
// The parameter grid as the form shows it: the logic's table of the group
// shown, with the cell colours and the address column's head by protocol.

#include <QIdentityProxyModel>

namespace qoma::gui {

class ParameterWindowLogic;

class ParameterGridModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    ParameterGridModel(ParameterWindowLogic& logic, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ParameterWindowLogic& logic_;
};

} // namespace qoma::gui
