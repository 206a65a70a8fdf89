/*
 * Finds where an RTU request ends and checks or appends its CRC. rtuRequestLength() has three
 * outcomes: a total length including the CRC, 0 when more bytes are needed to tell, and nullopt
 * for an unknown layout. RtuFramer depends on the difference, since it waits on 0 but may skip
 * bytes on nullopt.
 */
#include "qoma/sim/RtuRequest.h"

#include "ModbusCrc.h"
#include "qoma/sim/ModbusCodes.h"

namespace qoma::sim {

std::optional<std::size_t> rtuRequestLength(const std::vector<std::uint8_t>& bytes)
{
    return rtuRequestLength(bytes.data(), bytes.size());
}

std::optional<std::size_t> rtuRequestLength(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 2) return 0;
    switch (bytes[1]) {
        case modbus::kReadHoldingRegisters:
        case modbus::kDiagnostics:
            return 8;
        case modbus::kWriteMultipleRegisters:
            // Byte 6 counts the data bytes: two registers give 4, so the request is 9 + 4 = 13
            // bytes long.
            return size < 7 ? 0 : 9 + static_cast<std::size_t>(bytes[6]);
        case modbus::kEncapsulatedInterface:
            return 7;
        case modbus::kMakerUpload:
            if (size < 5) return 0;
            switch (bytes[4]) {
                case 0x33:
                    return 15;
                case 0x34:
                case 0x35:
                    return 11;
                default:
                    return std::nullopt;
            }
        default:
            return std::nullopt;
    }
}

bool rtuCrcValid(const std::vector<std::uint8_t>& frame)
{
    return rtuCrcValid(frame.data(), frame.size());
}

bool rtuCrcValid(const std::uint8_t* frame, std::size_t size)
{
    if (size < 3) return false;
    const auto crc = modbusCrc(frame, size - 2);
    // The low CRC byte comes first, matching appendRtuCrc().
    return frame[size - 2] == (crc & 0xFF) && frame[size - 1] == (crc >> 8);
}

void appendRtuCrc(std::vector<std::uint8_t>& frame)
{
    const auto crc = modbusCrc(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

} // namespace qoma::sim
