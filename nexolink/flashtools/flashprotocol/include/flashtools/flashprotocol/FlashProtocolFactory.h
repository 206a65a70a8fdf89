#pragma once
// Picks a device's flash protocol by the protocol name it is reached with.
// Only Modbus RTU on RS485 and DeviceNet can flash; for any other name, and
// for a DeviceNet name with a device whose fieldbus protocol is not
// DeviceNet, there is none, and starting a flash without one fails with
// flash error 18.

#include "flashtools/flashprotocol/FlashProtocol.h"

#include "common/WString.h"

#include <memory>

namespace Nexolink {

class FlashProtocolFactory {
public:
    // Nothing when the name has no flash protocol; never throws on its own.
    static std::shared_ptr<FlashProtocol> create(const corvane::WString& protocolName,
                                                 FieldbusProtocol& fieldbusProtocol, int32_t deviceAddress);
};

} // namespace Nexolink
