#pragma once
// The requests of the Modbus protocols as bytes in the RTU layout without
// CRC: device address, function code, the function's fields (big-endian
// words). The transports' framing (hexadecimal text for rtulink, the Modbus
// TCP header) is put around them by the protocol.

#include "protocols/modbus/ModbusFrame.h"

#include <cstdint>

namespace Nexolink::ModbusRequest {

using Frame = ModbusFrame;

// The register that a presence test reads.
inline constexpr uint16_t kPingRegister = 1;

Frame readRegisters(uint8_t address, uint16_t firstRegister, uint16_t count);
// The data's bytes as registers (an even count, at most 246).
Frame writeRegisters(uint8_t address, uint16_t firstRegister, const uint8_t* data, std::size_t size);
Frame diagnostics(uint8_t address, uint16_t subFunction);
Frame identification(uint8_t address);
Frame ping(uint8_t address);
// The maker's function 90: two bytes 00 00, then the service code.
Frame uploadBegin(uint8_t address);
Frame uploadBlock(uint8_t address, uint16_t session, uint16_t packet);
Frame uploadEnd(uint8_t address, uint16_t session);

// The request's frame template as the traces name it, with the letters of
// the fields it fills in ("03AAAALLLL" for a read of registers); empty for
// no request of these.
const char* templateOf(const Frame& request);

} // namespace Nexolink::ModbusRequest
