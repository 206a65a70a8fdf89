/*
 * Forwards a client's debug texts, and its request to open a debug file, to the process-wide
 * corvane::DebugManager, so separate CDebugManager objects act on the same debug state.
 */
#include "model/com/CDebugManager.h"

#include "common/Dbg.h"
#include "common/DebugManager.h"
#include "model/CommunicationManager.h"
#include "model/com/ComResults.h"
#include "typelib/TypeLibrary.h"

#include <cstdint>

namespace Nexolink {

namespace {

HRESULT report(HRESULT result)
{
    return reportResult(result, CLSID_DebugManager, IID_IDebugManager);
}

} // namespace

HRESULT CDebugManager::write(SHORT debugLevel, BSTR componentName, BSTR debugText)
{
    CORVANE_TRACE("write");
    // The level arrives signed because of the COM type and is taken as its 16-bit pattern: -1
    // becomes 65535.
    const int32_t result = corvane::DebugManager::getInstance().write(static_cast<uint16_t>(debugLevel),
                                                                      textOf(componentName), textOf(debugText));
    return report(result);
}

HRESULT CDebugManager::openFile(SHORT debugLevel, BSTR fileName)
{
    CORVANE_TRACE("openFile");
    // The folder is the manager's data path as it stands at this call; a later change of that path
    // is not passed on from here.
    const int32_t result = corvane::DebugManager::getInstance().openFile(
        CommunicationManager::getInstance().getDataPath(), textOf(fileName), static_cast<uint16_t>(debugLevel));
    return report(result);
}

} // namespace Nexolink
