#pragma once
// Where the fields of a Modbus answer stand in its hexadecimal text (the RTU
// layout without CRC, two characters per byte, device address first).

#include <cstddef>

namespace Nexolink::ModbusLayout {

inline constexpr std::size_t kFunctionAt = 2;
inline constexpr std::size_t kExceptionCodeAt = 4;
inline constexpr std::size_t kExceptionChars = 6;
// Register reads: the byte count, then the data.
inline constexpr std::size_t kByteCountAt = 4;
inline constexpr std::size_t kReadDataAt = 6;
// Diagnostics: the sub-function, then one data word.
inline constexpr std::size_t kDiagnosticValueAt = 8;
inline constexpr std::size_t kDiagnosticChars = 12;
// Function 90: two bytes, the status; for a block the end flag (word), the
// data length (word) and the data.
inline constexpr std::size_t kUploadStatusAt = 8;
inline constexpr std::size_t kUploadEndFlagAt = 10;
inline constexpr std::size_t kUploadLengthAt = 14;
inline constexpr std::size_t kUploadDataAt = 18;

}  // namespace Nexolink::ModbusLayout
