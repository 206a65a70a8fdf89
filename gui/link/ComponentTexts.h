#pragma once
// Texts the program takes from the component's objects: BSTR results as
// QString, the thread's error description after a failed call, and what a
// connected device and its interface say about themselves for the status
// line and the progress window.

#include "typelib/IFieldbusDevice.h"
#include "typelib/ICommunicationManager.h"
#include "typelib/IFieldbusInterface.h"

#include <QString>

#include <optional>

namespace qoma::gui {

// The communication manager's ProgID.
inline constexpr char16_t kCommunicationManagerProgId[] = u"Nexolink.CommunicationManagerInterface";

// The text of a BSTR; empty for none. Does not free it.
QString bstrText(BSTR text);

// The description of the calling thread's error info, taken (and so cleared);
// empty when the failed call left none.
QString takeErrorDescription();

// What the status line and the progress window show of a connection. A
// member the component cannot answer stays empty (or 0); the device's texts
// end at their first NUL character.
struct ComponentIdentity {
    QString nameToOpen;              // the interface's hardware name
    LONG uniqueId = 0;               // the device's id on its bus
    QString communicationParameters; // the interface's line settings
    QString vendorName;
    QString productCode;
    QString deviceVersion;
};
ComponentIdentity identify(Nexolink::IFieldbusInterface* fieldbus, Nexolink::IFieldbusDevice* device);

// The version text of the component registered for this user, or why there
// is none ("not registered ...").
QString componentVersion();
// The version text of a manager; nothing without one or when it gives none.
std::optional<QString> managerVersion(Nexolink::ICommunicationManager* manager);

} // namespace qoma::gui
