/*
 * Lists the interfaces through a prototype object, picks the one whose unique id equals com and
 * sets its line parameters and baud rate before the protocol gets it. Without a match it returns
 * false and leaves the protocol untouched; otherwise the result is true only if openInterface
 * returns exactly 1.
 */
#include "ModbusRtuLink.h"

#include "hardware/serial/HardwareInterfaceModbusRs485Dll.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Nexolink::testing {

bool connectModbusRtu(FieldbusProtocol& protocol, int com, int32_t address)
{
    HardwareInterfaceModbusRs485Dll prototype;
    std::vector<std::shared_ptr<HardwareInterface>> list;
    prototype.getAvailableInterfaces(list);
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& i) { return i->getUniqueId() == com; });
    if (found == list.end()) return false;
    GenericParameters settings;
    settings.setString(0, corvane::WString("N"));
    settings.setString(1, corvane::WString("8"));
    settings.setString(2, corvane::WString("1"));
    (*found)->setParameters(settings);
    (*found)->setBaudrate(115200);
    protocol.setHardwareInterface(*found);
    return protocol.openInterface(address) == 1;
}

} // namespace Nexolink::testing
