#pragma once

#include "rtulink/ModbusCodes.h"

#include <cstdint>

// The drive serves the function codes the masters send (named once, in
// rtulink's header); the addresses below are the drive's own.
namespace qoma::sim::modbus {

using rtulink::modbus::kCommonAddress; // answered besides the drive's own address
using rtulink::modbus::kDiagnostics;
using rtulink::modbus::kEncapsulatedInterface;
using rtulink::modbus::kExceptionFlag;
using rtulink::modbus::kMakerUpload;
using rtulink::modbus::kReadDeviceIdentification;
using rtulink::modbus::kReadHoldingRegisters;
using rtulink::modbus::kWriteMultipleRegisters;

// RTU: a write to address 0 reaches every slave on the line, and none answers.
constexpr std::uint8_t kBroadcast = 0;
// TCP: the unit id a client puts when the IP address alone names the device;
// the drive also takes 0 (the default of several client libraries) this way.
constexpr std::uint8_t kTcpUnitNone = 0xFF;

} // namespace qoma::sim::modbus
