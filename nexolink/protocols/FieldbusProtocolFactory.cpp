/*
 * Compares the name with the known protocols one after another and builds the object of the first
 * match. The two Modbus classes are built here, the others by the private create functions, so
 * their class headers are not needed in this place.
 */
#include "protocols/FieldbusProtocolFactory.h"

#include "common/Dbg.h"
#include "protocols/FieldbusProtocolModbusRtu.h"
#include "protocols/FieldbusProtocolModbusTcp.h"
#include "protocols/ProtocolNames.h"

#include <exception>

namespace Nexolink {

using corvane::WString;

std::shared_ptr<FieldbusProtocol> FieldbusProtocolFactory::create(const WString& protocolName, int32_t networkScan)
{
    CORVANE_TRACE(WString("create(") + protocolName + ")");
    try {
        if (protocolName == WString(PROTOCOL_CANOPEN_PYR))
            return createCanOpenPyr(networkScan);
        if (protocolName == WString(PROTOCOL_CANOPEN_UVO))
            return createCanOpenUvo(networkScan);
        if (protocolName == WString(PROTOCOL_MODBUS_RS485))
            return std::make_shared<FieldbusProtocolModbusRtu>(networkScan);
        if (protocolName == WString(PROTOCOL_MODBUS_TCP))
            return std::make_shared<FieldbusProtocolModbusTcp>(networkScan);
        if (protocolName == WString(PROTOCOL_DEVICENET_CAN))
            return createDeviceNet(networkScan);
        if (protocolName == WString(PROTOCOL_TARVELIN_RS485))
            return createTarvelin(networkScan);
    } catch (const std::exception&) {
        // The exception ends here and the empty result follows, so to the caller a failed
        // constructor looks like an unknown name; this trace tells them apart.
        CORVANE_TRACE_LINE(corvane::TraceError, WString("create(") + protocolName + ") failed");
    }
    return nullptr;
}

}  // namespace Nexolink
