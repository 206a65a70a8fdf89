/*
 * Proxy over the logic's table model that answers the two colour roles and the address column's
 * head itself and passes other requests to the source model. It caches nothing, so the logic must
 * outlive it.
 */
#include "paramwindow/ParameterGridModel.h"

#include "paramwindow/GridColours.h"
#include "paramwindow/ParameterWindowLogic.h"

#include <QColor>

namespace qoma::gui {

namespace {

QColor rgb(quint32 value)
{
    // The constants hold only red, green and blue; the top byte is filled for full opacity, so
    // 0xE5E5E5 becomes 0xFFE5E5E5.
    return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | value));
}

} // namespace

ParameterGridModel::ParameterGridModel(ParameterWindowLogic& logic, QObject* parent)
    : QIdentityProxyModel(parent), logic_(logic)
{
    setSourceModel(&logic_.model());
}

QVariant ParameterGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::BackgroundRole && role != Qt::ForegroundRole) return QIdentityProxyModel::data(index, role);
    const parameter* p = index.isValid() ? logic_.model().parameterAt(index.row()) : nullptr;
    if (!p) return {};
    // An unset callback counts as the power stage being off, so nothing is locked.
    const CellColours colours =
        cellColours(*p, index.column(), logic_.enableActive ? logic_.enableActive() : false);
    if (role == Qt::BackgroundRole) return rgb(colours.background.value_or(colour::kCellGrey));
    if (colours.text) return rgb(*colours.text);
    return {};
}

QVariant ParameterGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == ParameterTableModel::kAddress)
        return logic_.state().addressHeader;
    return QIdentityProxyModel::headerData(section, orientation, role);
}

} // namespace qoma::gui
