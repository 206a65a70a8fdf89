/*
 * Builds COM names from a new PortMap's entries in a local list, sorted before the caller's list
 * is touched.
 */
#include "hardware/HardwareInterfaceSerialPort_Enumerator.h"

#include "common/Dbg.h"
#include "qoma/serial/PortMap.h"

#include <algorithm>
#include <string>

namespace Nexolink {

int32_t HardwareInterfaceSerialPort_Enumerator::getInterfaceInfos(std::vector<corvane::WString>& names)
{
    CORVANE_TRACE("getInterfaceInfos");
    std::vector<corvane::WString> found;
    for (const auto& entry : qoma::serial::PortMap().list())
        found.emplace_back("COM" + std::to_string(entry.number));
    std::sort(found.begin(), found.end());
    // Entries the caller already had stay in front, unsorted; a repeated call adds the ports
    // again.
    names.insert(names.end(), found.begin(), found.end());
    // Judged by this call's ports alone, even if names held entries before.
    return found.empty() ? E_FAIL : 0;
}

}  // namespace Nexolink
