#pragma once

#include <cstdint>

// The Modbus codes this library sends and expects, named once.
namespace rtulink::modbus {

inline constexpr std::uint8_t kReadHoldingRegisters = 0x03;
inline constexpr std::uint8_t kDiagnostics = 0x08;
inline constexpr std::uint8_t kWriteMultipleRegisters = 0x10;
// Set in the function byte of an exception reply.
inline constexpr std::uint8_t kExceptionFlag = 0x80;
// Sub-function of kDiagnostics that returns the slave's diagnostic register.
inline constexpr std::uint16_t kReturnDiagnosticRegister = 0x0002;
// Every drive on the line answers this address as well as its own.
inline constexpr std::uint8_t kCommonAddress = 248;

} // namespace rtulink::modbus
