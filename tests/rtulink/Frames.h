#pragma once

#include <cstdint>
#include <vector>

namespace rtutest {

using Bytes = std::vector<std::uint8_t>;

// The frame with its Modbus CRC appended, as a slave sends it.
Bytes withCrc(Bytes frame);

} // namespace rtutest
