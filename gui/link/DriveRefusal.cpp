/*
 * Sorts an access without a value by its code first, then the call's result, then the protocol.
 */
#include "link/DriveRefusal.h"

#include "core/ProtocolNames.h"

namespace qoma::gui {

bool isDriveRefusal(const QString& protocolName, HRESULT hr, LONG code)
{
    if (code == 0) return false;
    if (SUCCEEDED(hr)) return true;
    // LONG is signed, so -1 (no answer) stays below 0x1100.
    return refusalFailsTheCall(protocolName) && code >= kFirstDeviceNetDriveCode;
}

bool refusalFailsTheCall(const QString& protocolName)
{
    return protocolName == QStringView(protocol::kDeviceNetCan);
}

} // namespace qoma::gui
