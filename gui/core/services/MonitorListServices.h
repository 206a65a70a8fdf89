#pragma once
// What the parameter file uses of the object access window's monitor grid:
// the address text of each of its six rows, and rows refilled from a file.

#include <QString>
#include <QStringList>

namespace qoma::gui {

inline constexpr int kMonitorRows = 6;

class MonitorListServices {
public:
    virtual ~MonitorListServices() = default;
    // The address cell (column 1) of rows 1 to 6; empty for a free row.
    virtual QStringList monitorAddressTexts() const = 0;
    // Empties every row and its register entry.
    virtual void clearMonitorRows() = 0;
    // Row 0 to 5: the parameter's short name (or empty) and the address cell.
    virtual void setMonitorRow(int row, const QString& name, const QString& address) = 0;
};

} // namespace qoma::gui
