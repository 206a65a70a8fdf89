#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace qoma::sim {

// Length, CRC included, of the RTU request at the start of the bytes:
// 0 while too few bytes have come to tell; nothing for a function whose
// requests have no fixed layout (such a frame ends at the line's silence).
std::optional<std::size_t> rtuRequestLength(const std::vector<std::uint8_t>& bytes);
std::optional<std::size_t> rtuRequestLength(const std::uint8_t* bytes, std::size_t size);

// True when the frame's last two bytes are the CRC of the others.
bool rtuCrcValid(const std::vector<std::uint8_t>& frame);
bool rtuCrcValid(const std::uint8_t* frame, std::size_t size);

// The longest frame Modbus RTU allows.
constexpr std::size_t kMaxRtuFrameBytes = 256;

// Appends the CRC, low byte first.
void appendRtuCrc(std::vector<std::uint8_t>& frame);

} // namespace qoma::sim
