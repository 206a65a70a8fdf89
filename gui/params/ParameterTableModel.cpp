/*
 * Presents one parameter group as a flat table and passes edits of the value column back to the
 * parameter. A refill copies the group's visible parameters into the rows and builds an index from
 * parameter to row; sorting rebuilds that index too, since both must agree. A commit goes through
 * setData, which checks the value and hands it to the parameter. The list's change signal then
 * leads through the index to the row that views have to read again.
 */
#include "params/ParameterTableModel.h"

#include "core/AddressTexts.h"
#include "core/AppState.h"
#include "core/GuiError.h"
#include "core/NumberReading.h"
#include "params/ParaListe.h"
#include "params/ParameterEvents.h"
#include "params/TypedValue.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qoma::gui {

namespace {

// The column heads as the grid's format string gives them.
const char* const kHeads[ParameterTableModel::kColumnCount] = {"Name",        "Value", "Unit",
                                                               "Description", "Range", "Modbus"};

} // namespace

ParameterTableModel::ParameterTableModel(AppState& state, ParaListe& list, QObject* parent)
    : QAbstractTableModel(parent), state_(state), list_(list)
{
    // With the model as context object, Qt drops both connections when the model is destroyed.
    connect(&list_.events(), &ParameterEvents::valueChanged, this, [this](const parameter* p) { valueChanged(p); });
    connect(&list_.events(), &ParameterEvents::structureChanged, this, [this] { refill(); });
}

void ParameterTableModel::setGroup(std::shared_ptr<paraGruppe> group, int rowLimit)
{
    group_ = std::move(group);
    rowLimit_ = rowLimit;
    refill();
}

// Rows and index change between the begin and end of the reset, so views drop their old model
// indexes and read everything afresh.
void ParameterTableModel::refill()
{
    beginResetModel();
    rows_.clear();
    rowIndex_.clear();
    if (group_)
        for (const auto& p : group_->ParaListe)
            if (p->isParameterForView()) {
                // Tested before a row is added, and hidden parameters do not count: a limit of 3
                // stops at the fourth visible parameter, a limit of 0 at the first. A negative
                // limit lets all through.
                if (rowLimit_ >= 0 && rows_.size() >= rowLimit_) break;
                // A parameter listed twice is found at its first row.
                if (!rowIndex_.contains(p.get())) rowIndex_.insert(p.get(), static_cast<int>(rows_.size()));
                rows_.append(p);
            }
    endResetModel();
}

void ParameterTableModel::sortRowsByName()
{
    // The grid's generic comparison: two names that are numbers by their
    // value, any other two as text without regard to case. Equal names keep
    // the group's order.
    const auto before = [](const std::shared_ptr<parameter>& a, const std::shared_ptr<parameter>& b) {
        // As numbers "9" comes before "10", where a text comparison would put "10" first.
        bool aNumber = false, bNumber = false;
        const double aValue = a->ShortName.trimmed().toDouble(&aNumber);
        const double bValue = b->ShortName.trimmed().toDouble(&bNumber);
        if (aNumber && bNumber) return aValue < bValue;
        return a->ShortName.compare(b->ShortName, Qt::CaseInsensitive) < 0;
    };
    beginResetModel();
    std::stable_sort(rows_.begin(), rows_.end(), before);
    // The sort has moved the rows, so the old row numbers no longer hold.
    rowIndex_.clear();
    for (int row = 0; row < rows_.size(); ++row)
        if (!rowIndex_.contains(rows_[row].get())) rowIndex_.insert(rows_[row].get(), row);
    endResetModel();
}

void ParameterTableModel::valueChanged(const parameter* p)
{
    const int row = rowOf(p);
    // Changes are reported for the whole list, so a parameter outside this group is ignored here.
    if (row < 0) return;
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

// The pointer is borrowed from the rows, which may give up their share at the next refill; do not
// keep it beyond that.
parameter* ParameterTableModel::parameterAt(int row) const
{
    return row >= 0 && row < rows_.size() ? rows_[row].get() : nullptr;
}

int ParameterTableModel::rowOf(const parameter* p) const
{
    // Looks up by address and does not dereference the pointer, so null or an unknown parameter
    // simply gives -1.
    return rowIndex_.value(p, -1);
}

int ParameterTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children: a valid parent must report 0, or views would take the table for a
    // tree.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ParameterTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QString ParameterTableModel::cellText(const parameter& p, int column) const
{
    try {
        switch (column) {
            case kName:
                return p.ShortName;
            case kValue:
                return p.getValueAsString();
            case kUnit:
                return p.einheit;
            case kDescription:
                return p.bezeichnung;
            case kRange:
                return p.minmax;
            case kAddress:
                return Util::objectAddressText(state_, p.Index, p.subindex);
            default:
                return {};
        }
    } catch (const GuiError&) {
        // A value beyond its display mode's 32 bits shows as an empty cell.
        return {};
    }
}

bool ParameterTableModel::isEditable(const parameter& p) const
{
    // Without a callback the power stage counts as off; calling an empty std::function would
    // throw.
    const bool locked = p.isConfiguration && powerStageEnabled && powerStageEnabled();
    return p.isWritable && !locked;
}

QVariant ParameterTableModel::data(const QModelIndex& index, int role) const
{
    const parameter* p = index.isValid() ? parameterAt(index.row()) : nullptr;
    if (!p || index.column() >= kColumnCount) return {};
    // An editor starts from the same text that the cell shows.
    if (role == Qt::DisplayRole || role == Qt::EditRole) return cellText(*p, index.column());
    return {};
}

QVariant ParameterTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= kColumnCount) return {};
    return QString::fromLatin1(kHeads[section]);
}

Qt::ItemFlags ParameterTableModel::flags(const QModelIndex& index) const
{
    const parameter* p = index.isValid() ? parameterAt(index.row()) : nullptr;
    if (!p) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == kValue && isEditable(*p)) result |= Qt::ItemIsEditable;
    return result;
}

bool ParameterTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Going through flags applies the column, writability and lock rules in one place, and also
    // ensures that the row has a parameter.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    parameter* p = parameterAt(index.row());
    std::optional<double> taken;
    if (value.typeId() == QMetaType::Double) {
        // A value the check already gave (the value editor's): taken as it is
        // when its type holds it (rounded, where the parameter's reading keeps
        // a fraction for the send to round) within the parameter's limits.
        const TypedValueRule rule = parameterTextRule(*p);
        const double checked = value.toDouble();
        // The type's range is tested on the rounded value, the parameter's limits on the unrounded
        // one. A 2.5 is taken as 2.5 where fractions are kept and refused elsewhere, because it
        // differs from its rounded 2. NaN fails the limits.
        const double sent = Util::roundHalfEven(checked);
        if (sent >= rule.minimum && sent <= rule.maximum && withinLimits(*p, checked) &&
            (rule.keepFraction || checked == sent))
            taken = checked;
    } else {
        // Any other variant, an integer too, is checked as text. The refusal message is dropped
        // here, so the caller learns just that nothing was set.
        taken = checkParameterText(state_, *p, value.toString()).value;
    }
    // A value equal to the one held is reported as not set, and no change is passed on.
    if (!taken || *taken == p->wertUser) return false;
    // The list is told; the row follows through valueChanged.
    p->setUserValue(*taken);
    return true;
}

} // namespace qoma::gui
