#pragma once
// The operations of the Modbus application layer that the generic protocol
// interface does not reach, shared by the RTU and TCP targets.

#include "protocols/modbus/FieldbusProtocolModbusBase.h"
#include "support/ProtocolHarness.h"

namespace qoma::fuzz {

inline void modbusOperation(Nexolink::FieldbusProtocol& protocol, const ProtocolOperation& op)
{
    auto& modbus = static_cast<Nexolink::FieldbusProtocolModbusBase&>(protocol);
    if (op.code & 1) {
        modbus.poke(op.address, op.index, op.subindex);
    } else {
        std::int32_t value = 0;
        modbus.readDiagnostics(op.address, value);
    }
}

} // namespace qoma::fuzz
