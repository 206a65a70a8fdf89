#pragma once
// What the application core uses of the one parameter list (gParaListe): the
// name of the parameter at an object address, and the device value of a named
// parameter after a read from the drive.

#include <QString>

#include <optional>

namespace qoma::gui {

struct ParameterName {
    QString groupName;
    QString shortName;
    bool hidden = false;
};

class ParameterListServices {
public:
    virtual ~ParameterListServices() = default;
    // The parameter at index and subindex, or nothing when the list holds none.
    virtual std::optional<ParameterName> findByAddress(qint16 index, qint16 subindex) const = 0;
    // Nothing when the list does not know the name. Otherwise the parameter is
    // read from the drive first; a failed read leaves its last device value.
    virtual std::optional<double> receiveDeviceValue(const QString& name) = 0;
};

} // namespace qoma::gui
