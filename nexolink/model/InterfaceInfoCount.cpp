#include "model/InterfaceInfoCount.h"

#include "model/FieldbusInterfaceFactory.h"
#include "protocols/ProtocolNames.h"

namespace Nexolink {

int32_t countInterfaceInfos(const corvane::WString& protocolName)
{
    // The count is asked of the interfaces with hardware to pick from; Modbus
    // TCP's adapter entry is a placeholder, not a choice.
    if (protocolName == corvane::WString(PROTOCOL_MODBUS_TCP)) return 0;
    // Never added to the manager's list: its destructor's removal changes nothing.
    const auto temporary = FieldbusInterfaceFactory::create(protocolName);
    return temporary ? temporary->getNumberOfHardwareInterfaces() : 0;
}

} // namespace Nexolink
