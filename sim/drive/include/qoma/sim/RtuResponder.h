#pragma once

#include "qoma/sim/DriveCore.h"

#include <cstdint>
#include <vector>

namespace qoma::sim {

// Modbus RTU application layer of the drive: turns one request (without CRC)
// into its answer (without CRC). Registers map to objects as
// register = index * 256 + subindex * 2, the first register of a pair holding
// the high half of the 32-bit value. Functions: 3, 16, 8 sub-function 2,
// 43/14 and 90 (recorder upload); others get exception 1.
class RtuResponder {
public:
    explicit RtuResponder(DriveCore& drive) : drive_(drive) {}

    std::vector<std::uint8_t> answer(const std::vector<std::uint8_t>& request);

    static constexpr std::size_t kIdentVendorBytes = 16;
    static constexpr std::size_t kIdentProductBytes = 16;
    static constexpr std::size_t kIdentVersionBytes = 10;

private:
    std::vector<std::uint8_t> readRegisters(const std::vector<std::uint8_t>& request);
    std::vector<std::uint8_t> writeRegisters(const std::vector<std::uint8_t>& request);
    std::vector<std::uint8_t> diagnostics(const std::vector<std::uint8_t>& request);
    std::vector<std::uint8_t> identification(const std::vector<std::uint8_t>& request);
    std::vector<std::uint8_t> upload(const std::vector<std::uint8_t>& request);
    static std::vector<std::uint8_t> exception(const std::vector<std::uint8_t>& request, std::uint8_t code);

    DriveCore& drive_;
};

} // namespace qoma::sim
