// The factory's creation of the DeviceNet protocol.
#include "protocols/FieldbusProtocolDeviceNet.h"
#include "protocols/FieldbusProtocolFactory.h"

namespace Nexolink {

std::shared_ptr<FieldbusProtocol> FieldbusProtocolFactory::createDeviceNet(int32_t networkScan)
{
    return std::make_shared<FieldbusProtocolDeviceNet>(networkScan);
}

}  // namespace Nexolink
