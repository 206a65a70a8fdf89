/*
 * Computes the frame checksum bit by bit, without a lookup table and with no state kept from one
 * call to the next.
 */
#include "Crc16.h"

namespace rtulink {

std::uint16_t calcCrc(const std::uint8_t* data, std::size_t size)
{
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

} // namespace rtulink
