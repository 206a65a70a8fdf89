#pragma once
// Request templates of the Modbus protocols, as hexadecimal text behind the
// device address. Placeholders: AAAA register (or sub-function), LLLL
// register count, BB byte count, SSSS upload session, PPPP packet number.

#include "rtulink/ModbusCodes.h"

#include <cstdint>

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

// Whether the text holds the byte's two upper-case digits at the offset.
constexpr bool holdsByte(const char* text, int at, std::uint8_t byte)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    return text[at] == kDigits[byte >> 4] && text[at + 1] == kDigits[byte & 0x0F];
}

// Each template begins with its function code as the shared codes name it.
static_assert(holdsByte(kIdentification, 0, rtulink::modbus::kEncapsulatedInterface) &&
              holdsByte(kIdentification, 2, rtulink::modbus::kReadDeviceIdentification));
static_assert(holdsByte(kReadRegisters, 0, rtulink::modbus::kReadHoldingRegisters) &&
              holdsByte(kPing, 0, rtulink::modbus::kReadHoldingRegisters));
static_assert(holdsByte(kWriteRegisters, 0, rtulink::modbus::kWriteMultipleRegisters));
static_assert(holdsByte(kDiagnostics, 0, rtulink::modbus::kDiagnostics));
static_assert(holdsByte(kUploadBegin, 0, rtulink::modbus::kMakerUpload) &&
              holdsByte(kUploadBlock, 0, rtulink::modbus::kMakerUpload) &&
              holdsByte(kUploadEnd, 0, rtulink::modbus::kMakerUpload));

}  // namespace Nexolink::ModbusTemplate
