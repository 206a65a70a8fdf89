#pragma once
// Where the fields of a Modbus answer stand in its bytes (the RTU layout
// without CRC, device address first).

#include <cstddef>

namespace Nexolink::ModbusLayout {

inline constexpr std::size_t kAddressAt = 0;
inline constexpr std::size_t kFunctionAt = 1;
inline constexpr std::size_t kExceptionCodeAt = 2;
inline constexpr std::size_t kExceptionBytes = 3;
// Register reads: the byte count, then the data.
inline constexpr std::size_t kByteCountAt = 2;
inline constexpr std::size_t kReadDataAt = 3;
// Diagnostics: the sub-function, then one data word.
inline constexpr std::size_t kDiagnosticValueAt = 4;
inline constexpr std::size_t kDiagnosticBytes = 6;
// Function 90: two bytes, the status; for a block the end flag (word), the
// data length (word) and the data.
inline constexpr std::size_t kUploadStatusAt = 4;
inline constexpr std::size_t kUploadEndFlagAt = 5;
inline constexpr std::size_t kUploadLengthAt = 7;
inline constexpr std::size_t kUploadDataAt = 9;

} // namespace Nexolink::ModbusLayout
