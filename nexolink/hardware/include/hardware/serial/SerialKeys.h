#pragma once
// Keys of the bags of the serial transports: the serial-port transport of
// the maker's RS485 protocol and Modbus RTU through the serial Modbus
// library. All values are texts.

#include <cstdint>

namespace Nexolink::SerialKeys {

// Settings: the line format.
inline constexpr uint32_t kParity = 0;   // "E", "O", "N" ("M", "S")
inline constexpr uint32_t kDataBits = 1; // "7", "8"
inline constexpr uint32_t kStopBits = 2; // "1", "2" ("3" one and a half)
// Request of the serial-port transport: the character that ends the answer.
inline constexpr uint32_t kAnswerEnd = 3;

} // namespace Nexolink::SerialKeys
