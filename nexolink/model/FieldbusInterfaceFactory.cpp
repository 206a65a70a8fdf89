/*
 * Turns a protocol name into the matching interface object. Both public factories go through one
 * function and differ only in the scan flag, which is passed on to the constructor; the caller
 * owns the result and has to be ready for null.
 */
#include "model/FieldbusInterfaceFactory.h"

#include "common/Dbg.h"
#include "model/FieldbusInterfaceCan.h"
#include "model/FieldbusInterfaceDeviceNet.h"
#include "model/FieldbusInterfaceModbusRs485.h"
#include "model/FieldbusInterfaceModbusTcp.h"
#include "model/FieldbusInterfaceSerialPort.h"
#include "protocols/ProtocolNames.h"

namespace Nexolink {

using corvane::WString;

namespace {

std::unique_ptr<FieldbusInterface> make(const WString& name, bool networkScan)
{
    if (name == WString(PROTOCOL_CANOPEN_UVO) || name == WString(PROTOCOL_CANOPEN_PYR))
        return std::make_unique<FieldbusInterfaceCan>(name, networkScan);
    if (name == WString(PROTOCOL_MODBUS_RS485))
        return std::make_unique<FieldbusInterfaceModbusRs485>(name, networkScan);
    // Modbus TCP has no interface for a network scan: with the flag set, the name passes on to the
    // null at the end.
    if (name == WString(PROTOCOL_MODBUS_TCP) && !networkScan)
        return std::make_unique<FieldbusInterfaceModbusTcp>(name, networkScan);
    if (name == WString(PROTOCOL_DEVICENET_CAN)) return std::make_unique<FieldbusInterfaceDeviceNet>(name, networkScan);
    if (name == WString(PROTOCOL_TARVELIN_RS485))
        return std::make_unique<FieldbusInterfaceSerialPort>(name, networkScan);
    // An unknown name is reported as null, not as an exception.
    return nullptr;
}

} // namespace

std::unique_ptr<FieldbusInterface> FieldbusInterfaceFactory::create(const WString& protocolName)
{
    return make(protocolName, false);
}

std::unique_ptr<FieldbusInterface> FieldbusInterfaceFactoryNetworkScan::createNetworkScanInterface(
    const WString& protocolName)
{
    CORVANE_TRACE("createNetworkScanInterface(" + protocolName + ")");
    return make(protocolName, true);
}

} // namespace Nexolink
