#pragma once
// What the application core and the main window use of the one communication
// manager: its current protocol name, read afresh on every call, and the
// settings of the automatic connect. The device link serves it over the
// component's manager, which it creates on first use; tests and a program
// without the component serve it with a stored name.

#include <QString>

#include <optional>

namespace qoma::gui {

// A failed call of the component: its code and its description.
struct ComponentFailure {
    quint32 code = 0;
    QString description;
    bool failed() const { return code != 0; }
};

class CommunicationManagerServices {
public:
    virtual ~CommunicationManagerServices() = default;
    // One of the protocol names (core/ProtocolNames.h); empty when none is known.
    virtual QString protocolName() = 0;
    // The protocol of the next connect.
    virtual void setProtocolName(const QString&) {}
    // The folder of the component's last connection settings.
    virtual void setLastSettingsPath(const QString&) {}
    // The component's data path (its error texts, its log folder "log"), then
    // its debug manager's log file there, kept open for the whole run.
    virtual ComponentFailure startComponentLog(const QString& dataPath, const QString& logFileName) { return {}; }
    // The component's own protocol-selection dialog: the protocol chosen,
    // nothing when it was cancelled or failed.
    virtual std::optional<QString> selectProtocolInDialog() { return std::nullopt; }
};

} // namespace qoma::gui
