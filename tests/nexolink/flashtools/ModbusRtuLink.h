#pragma once
// Opens a Modbus RTU fieldbus protocol on the serial line linked as COM com
// (8N1, 115200 baud), as the flash tests reach the simulated drive.

#include "protocols/FieldbusProtocol.h"

namespace Nexolink::testing {

bool connectModbusRtu(FieldbusProtocol& protocol, int com, int32_t address = 1);

} // namespace Nexolink::testing
