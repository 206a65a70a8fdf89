#pragma once
// Keys of the request bags of the CAN transports (PEAK and IXXAT). Integers.

#include <cstdint>

namespace Nexolink::CanKeys {

// The identifier the frame goes out on.
inline constexpr uint32_t kId = 0;
// When present, the identifier the answer comes from: frames of other
// identifiers are passed over while waiting.
inline constexpr uint32_t kAnswerId = 1;

} // namespace Nexolink::CanKeys
