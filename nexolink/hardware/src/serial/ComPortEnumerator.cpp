/*
 * Lists the serial ports as names and turns a name back into its number, so the transports can
 * show one and open the other.
 */
#include "serial/ComPortEnumerator.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "qoma/serial/PortMap.h"

#include <algorithm>
#include <string>

namespace Nexolink {

int32_t ComPortEnumerator::getInterfaceInfos(std::vector<corvane::WString>& names)
{
    CORVANE_TRACE("getInterfaceInfos");
    std::vector<corvane::WString> found;
    for (const auto& entry : qoma::serial::PortMap().list()) found.emplace_back("COM" + std::to_string(entry.number));
    std::sort(found.begin(), found.end());
    // Appends, so names the caller already holds stay; the result judges only this call's finds.
    names.insert(names.end(), found.begin(), found.end());
    return found.empty() ? E_FAIL : 0;
}

std::optional<int32_t> ComPortEnumerator::portNumber(const corvane::WString& portName)
{
    std::size_t lastOther = portName.size();
    for (std::size_t i = 0; i < portName.size(); ++i) {
        if (portName[i] < u'0' || portName[i] > u'9') lastOther = i;
    }
    // An empty name also ends here, as both sides are 0.
    if (lastOther == portName.size()) return std::nullopt;
    return corvane::toLong(corvane::WString(portName.units().substr(lastOther + 1)));
}

} // namespace Nexolink
