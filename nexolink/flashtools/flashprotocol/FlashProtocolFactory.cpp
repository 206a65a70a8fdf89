/*
 * Compares the protocol name with two known names and builds the matching flash protocol. The
 * result keeps a reference to the caller's fieldbus protocol, so that object must outlive it.
 */
#include "flashtools/flashprotocol/FlashProtocolFactory.h"

#include "flashtools/flashprotocol/FlashProtocolDeviceNet.h"
#include "flashtools/flashprotocol/FlashProtocolModbusRtu.h"
#include "protocols/devicenet/FieldbusProtocolDeviceNet.h"
#include "protocols/ProtocolNames.h"

namespace Nexolink {

std::shared_ptr<FlashProtocol> FlashProtocolFactory::create(const corvane::WString& protocolName,
                                                            FieldbusProtocol& fieldbusProtocol, int32_t deviceAddress)
{
    if (protocolName == corvane::WString(PROTOCOL_MODBUS_RS485))
        return std::make_shared<FlashProtocolModbusRtu>(fieldbusProtocol, deviceAddress);
    if (protocolName == corvane::WString(PROTOCOL_DEVICENET_CAN)) {
        // The DeviceNet variant sets a connection attribute that only a DeviceNet protocol has.
        auto* deviceNet = dynamic_cast<FieldbusProtocolDeviceNet*>(&fieldbusProtocol);
        // The name does not prove the type: the pointer cast gives null instead of throwing, and
        // the caller gets the same empty result as for an unknown name.
        if (!deviceNet) return nullptr;
        return std::make_shared<FlashProtocolDeviceNet>(*deviceNet, deviceAddress);
    }
    return nullptr;
}

} // namespace Nexolink
