#pragma once

#include "qoma/sim/DriveCore.h"
#include "qoma/sim/FaultSwitches.h"

#include <cstdint>
#include <vector>

namespace qoma::sim {

// Modbus application layer of the drive, for the RTU line and for TCP: turns
// one request (without CRC or TCP header) into its answer. Registers map to objects as
// register = index * 256 + subindex * 2, the first register of a pair holding
// the high half of the 32-bit value. Functions: 3, 16, 8 sub-function 2,
// 43/14 and 90 (recorder upload); others get exception 1. A count out of its
// range is exception 3, registers beyond 0xFFFF exception 2. A write that
// starts at a flash-target object goes to it as bytes (see FlashTarget); a
// request the drive leaves unanswered gives an empty answer.
class ModbusResponder {
public:
    explicit ModbusResponder(DriveCore& drive) : drive_(drive) {}

    std::vector<std::uint8_t> answer(const std::vector<std::uint8_t>& request);

    static constexpr std::uint32_t kMaxReadRegisters = 125;
    static constexpr std::uint32_t kMaxWriteRegisters = 123;
    static constexpr std::uint32_t kRegisterSpace = 0x10000; // registers 0 to 0xFFFF
    // A read of this one register is a master's presence test, answered
    // (with 0 when no object holds it) like a drive does.
    static constexpr std::uint32_t kPresenceRegister = 1;

private:
    std::vector<std::uint8_t> readRegisters(const std::vector<std::uint8_t>& request);
    std::vector<std::uint8_t> writeRegisters(const std::vector<std::uint8_t>& request);
    std::vector<std::uint8_t> flashWrite(const std::vector<std::uint8_t>& request);
    std::vector<std::uint8_t> diagnostics(const std::vector<std::uint8_t>& request);
    std::vector<std::uint8_t> identification(const std::vector<std::uint8_t>& request);
    std::vector<std::uint8_t> upload(const std::vector<std::uint8_t>& request);
    static std::vector<std::uint8_t> exception(const std::vector<std::uint8_t>& request, std::uint8_t code);

    DriveCore& drive_;
};

// The wrong-address and wrong-function faults, applied to an answer (no CRC).
void applyHeaderFaults(std::vector<std::uint8_t>& reply, const FaultSwitches& faults);
// The faults of an object answer's body (wrongObject, refuseWithCodeZero) to
// a reply without CRC; before applyHeaderFaults.
void applyObjectFaults(std::vector<std::uint8_t>& reply, const FaultSwitches& faults);

} // namespace qoma::sim
