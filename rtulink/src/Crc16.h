#pragma once

#include <cstddef>
#include <cstdint>

namespace rtulink {

// CRC-16 of Modbus RTU (start 0xFFFF, reflected polynomial 0xA001), counted
// over any length; 0xFFFF for no bytes. Goes into the frame low byte first.
std::uint16_t calcCrc(const std::uint8_t* data, std::size_t size);

} // namespace rtulink
