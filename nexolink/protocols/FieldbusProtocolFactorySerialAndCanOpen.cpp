// The factory's creation functions of the maker's RS485 protocol and the two
// CANopen device profiles.
#include "protocols/FieldbusProtocolCanOpenPyr.h"
#include "protocols/FieldbusProtocolCanOpenUvo.h"
#include "protocols/FieldbusProtocolFactory.h"
#include "protocols/FieldbusProtocolTarvelin.h"

namespace Nexolink {

std::shared_ptr<FieldbusProtocol> FieldbusProtocolFactory::createCanOpenPyr(int32_t networkScan)
{
    return std::make_shared<FieldbusProtocolCanOpenPyr>(networkScan);
}

std::shared_ptr<FieldbusProtocol> FieldbusProtocolFactory::createCanOpenUvo(int32_t networkScan)
{
    return std::make_shared<FieldbusProtocolCanOpenUvo>(networkScan);
}

std::shared_ptr<FieldbusProtocol> FieldbusProtocolFactory::createTarvelin(int32_t networkScan)
{
    return std::make_shared<FieldbusProtocolTarvelin>(networkScan);
}

}  // namespace Nexolink
