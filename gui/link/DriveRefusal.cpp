#include "link/DriveRefusal.h"

#include "core/ProtocolNames.h"

namespace qoma::gui {

bool isDriveRefusal(const QString& protocolName, HRESULT hr, LONG code)
{
    if (code == 0) return false;
    if (SUCCEEDED(hr)) return true;
    return protocolName == QStringView(protocol::kDeviceNetCan) && code >= kFirstDeviceNetDriveCode;
}

} // namespace qoma::gui
