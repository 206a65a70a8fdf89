// Answers of a hostile Modbus TCP drive (header and PDU as bytes) for every
// operation of the protocol.
#include "protocols/modbus/FieldbusProtocolModbusTcp.h"
#include "support/ModbusOperations.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const qoma::fuzz::ProtocolTarget target{
        [](std::int32_t scan, bool) { return std::make_unique<Nexolink::FieldbusProtocolModbusTcp>(scan); },
        qoma::fuzz::modbusOperation};
    qoma::fuzz::runProtocol(target, data, size);
    return 0;
}
