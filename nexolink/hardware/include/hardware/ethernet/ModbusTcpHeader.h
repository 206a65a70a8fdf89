#pragma once
// The header in front of every Modbus TCP frame, request and answer alike:
// transaction identifier, protocol identifier (0) and the count of the bytes
// that follow the header, each a big-endian word.

#include <cstddef>

namespace Nexolink::ModbusTcpHeader {

inline constexpr std::size_t kBytes = 6;
inline constexpr std::size_t kTransactionAt = 0;
inline constexpr std::size_t kProtocolAt = 2;
inline constexpr std::size_t kLengthAt = 4;

} // namespace Nexolink::ModbusTcpHeader
