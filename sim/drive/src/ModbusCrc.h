#pragma once

#include <cstddef>
#include <cstdint>

namespace qoma::sim {

// CRC-16 of Modbus RTU (reflected polynomial 0xA001, start 0xFFFF); goes into
// the frame low byte first.
std::uint16_t modbusCrc(const std::uint8_t* data, std::size_t size);

} // namespace qoma::sim
