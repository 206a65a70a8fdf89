#pragma once

#include <cstdint>

namespace qoma::sim::modbus {

// Addresses.
// RTU: a write to address 0 reaches every slave on the line, and none answers.
constexpr std::uint8_t kBroadcast = 0;
// The drive answers this address besides its own, on every Modbus link.
constexpr std::uint8_t kCommonAddress = 248;
// TCP: the unit id a client puts when the IP address alone names the device;
// the drive also takes 0 (the default of several client libraries) this way.
constexpr std::uint8_t kTcpUnitNone = 0xFF;

// Function codes the drive serves.
constexpr std::uint8_t kReadRegisters = 0x03;
constexpr std::uint8_t kDiagnostics = 0x08;
constexpr std::uint8_t kWriteRegisters = 0x10;
constexpr std::uint8_t kEncapsulated = 0x2B;  // with MEI type 0x0E: device identification
constexpr std::uint8_t kUpload = 0x5A;        // the maker's recorder upload
constexpr std::uint8_t kExceptionBit = 0x80;

} // namespace qoma::sim::modbus
