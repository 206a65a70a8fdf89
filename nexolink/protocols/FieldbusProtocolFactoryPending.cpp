// Protocols whose classes are not part of this build yet. Each function is
// the one place its class is made once it exists.
#include "protocols/FieldbusProtocolFactory.h"

namespace Nexolink {

std::shared_ptr<FieldbusProtocol> FieldbusProtocolFactory::createDeviceNet(int32_t)
{
    return nullptr;
}

}  // namespace Nexolink
