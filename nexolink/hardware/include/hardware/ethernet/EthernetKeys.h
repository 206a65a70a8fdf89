#pragma once
// Keys of the settings bag of the Modbus TCP transport. Texts.

#include <cstdint>

namespace Nexolink::EthernetKeys {

// The drive's IPv4 address, e.g. "192.168.0.5".
inline constexpr uint32_t kIpAddress = 0;

} // namespace Nexolink::EthernetKeys
