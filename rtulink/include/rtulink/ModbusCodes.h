#pragma once

#include <cstdint>

// The Modbus codes that this library and the component's Modbus protocols
// send and expect, named once for both.
namespace rtulink::modbus {

// Function codes.
inline constexpr std::uint8_t kReadHoldingRegisters = 0x03;
inline constexpr std::uint8_t kDiagnostics = 0x08;
inline constexpr std::uint8_t kWriteMultipleRegisters = 0x10;
inline constexpr std::uint8_t kEncapsulatedInterface = 0x2B;
// The maker's own function for the recorder upload (90).
inline constexpr std::uint8_t kMakerUpload = 0x5A;
// kMakerUpload's services (the request's fifth byte) and the status of a
// request the drive accepted.
inline constexpr std::uint8_t kUploadBeginService = 0x33;
inline constexpr std::uint8_t kUploadBlockService = 0x34;
inline constexpr std::uint8_t kUploadEndService = 0x35;
inline constexpr std::uint8_t kUploadAccepted = 0xFE;
// Set in the function byte of an exception reply.
inline constexpr std::uint8_t kExceptionFlag = 0x80;
// Sub-function of kDiagnostics that returns the slave's diagnostic register.
inline constexpr std::uint16_t kReturnDiagnosticRegister = 0x0002;
// MEI type of kEncapsulatedInterface that reads the device identification.
inline constexpr std::uint8_t kReadDeviceIdentification = 0x0E;
// Every drive on the line answers this address as well as its own.
inline constexpr std::uint8_t kCommonAddress = 248;

} // namespace rtulink::modbus
