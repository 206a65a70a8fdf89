// Answers of a hostile Modbus RTU drive, as the serial library hands them to
// the protocol (hexadecimal text), for every operation of the protocol.
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"
#include "support/ModbusOperations.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const qoma::fuzz::ProtocolTarget target{
        [](std::int32_t scan, bool) { return std::make_unique<Nexolink::FieldbusProtocolModbusRtu>(scan); },
        qoma::fuzz::modbusOperation};
    qoma::fuzz::runProtocol(target, data, size);
    return 0;
}
