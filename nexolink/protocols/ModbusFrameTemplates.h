#pragma once
// Request templates of the Modbus protocols, as hexadecimal text behind the
// device address. Placeholders: AAAA register (or sub-function), LLLL
// register count, BB byte count, SSSS upload session, PPPP packet number.

namespace Nexolink::ModbusTemplate {

inline constexpr const char* kIdentification = "2B0E0100";
inline constexpr const char* kReadRegisters = "03AAAALLLL";
inline constexpr const char* kWriteRegisters = "10AAAALLLLBB";
inline constexpr const char* kDiagnostics = "08AAAA0000";
inline constexpr const char* kPing = "0300010001";
// Function 90: two bytes 00 00, then the service code (33 begin, 34 block, 35 end).
inline constexpr const char* kUploadBegin = "5A0000335152322E00000020";
inline constexpr const char* kUploadBlock = "5A000034SSSSPPPP";
inline constexpr const char* kUploadEnd = "5A000035SSSS0000";

}  // namespace Nexolink::ModbusTemplate
