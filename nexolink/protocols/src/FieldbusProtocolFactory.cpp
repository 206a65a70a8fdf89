/*
 * Turns a protocol name into a new protocol object by searching a table that pairs each name with
 * a function constructing the matching class. Callers get the shared base type and must be ready
 * for a null pointer.
 */
#include "protocols/FieldbusProtocolFactory.h"

#include "common/Dbg.h"
#include "protocols/canopen/FieldbusProtocolCanOpenPyr.h"
#include "protocols/canopen/FieldbusProtocolCanOpenUvo.h"
#include "protocols/devicenet/FieldbusProtocolDeviceNet.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"
#include "protocols/modbus/FieldbusProtocolModbusTcp.h"
#include "protocols/ascii/FieldbusProtocolTarvelin.h"
#include "protocols/ProtocolNames.h"

#include <exception>

namespace Nexolink {

using corvane::WString;

namespace {

// Gives every protocol class the same function signature, so its address fits in a Maker row. The
// class needs a constructor taking networkScan.
template <typename Protocol>
std::shared_ptr<FieldbusProtocol> make(int32_t networkScan)
{
    return std::make_shared<Protocol>(networkScan);
}

struct Maker {
    const char* name;
    std::shared_ptr<FieldbusProtocol> (*make)(int32_t networkScan);
};

// One row per protocol name.
constexpr Maker kMakers[] = {
    {PROTOCOL_CANOPEN_PYR, make<FieldbusProtocolCanOpenPyr>},
    {PROTOCOL_CANOPEN_UVO, make<FieldbusProtocolCanOpenUvo>},
    {PROTOCOL_MODBUS_RS485, make<FieldbusProtocolModbusRtu>},
    {PROTOCOL_MODBUS_TCP, make<FieldbusProtocolModbusTcp>},
    {PROTOCOL_DEVICENET_CAN, make<FieldbusProtocolDeviceNet>},
    {PROTOCOL_TARVELIN_RS485, make<FieldbusProtocolTarvelin>},
};

} // namespace

// Each call makes a separate object with its own error and scan state. An unknown name gives null.
std::shared_ptr<FieldbusProtocol> FieldbusProtocolFactory::create(const WString& protocolName, int32_t networkScan)
{
    CORVANE_TRACE(WString("create(") + protocolName + ")");
    for (const Maker& maker : kMakers) {
        if (protocolName != WString(maker.name)) continue;
        try {
            // A constructor failure ends here as null, so callers handle it like an unknown name.
            return maker.make(networkScan);
        } catch (const std::exception&) {
            CORVANE_TRACE_LINE(corvane::TraceError, WString("create(") + protocolName + ") failed");
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace Nexolink
