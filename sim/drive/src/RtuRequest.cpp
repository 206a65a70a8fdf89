#include "qoma/sim/RtuRequest.h"

#include "ModbusCrc.h"

namespace qoma::sim {

std::optional<std::size_t> rtuRequestLength(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 2)
        return 0;
    switch (bytes[1]) {
    case 0x03:
    case 0x08:
        return 8;
    case 0x10:
        return bytes.size() < 7 ? 0 : 9 + static_cast<std::size_t>(bytes[6]);
    case 0x2B:
        return 7;
    case 0x5A:
        if (bytes.size() < 5)
            return 0;
        switch (bytes[4]) {
        case 0x33: return 15;
        case 0x34:
        case 0x35: return 11;
        default: return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

bool rtuCrcValid(const std::vector<std::uint8_t>& frame)
{
    if (frame.size() < 3)
        return false;
    const auto crc = modbusCrc(frame.data(), frame.size() - 2);
    return frame[frame.size() - 2] == (crc & 0xFF) && frame[frame.size() - 1] == (crc >> 8);
}

void appendRtuCrc(std::vector<std::uint8_t>& frame)
{
    const auto crc = modbusCrc(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

} // namespace qoma::sim
