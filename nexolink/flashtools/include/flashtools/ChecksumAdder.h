#pragma once
// Appends the checksum segment that every firmware image carries last: four
// bytes at word address 3F7FF4 (hexadecimal) holding the byte sum of a
// 262124-byte image in which every byte no segment supplies counts as FF,
// that is: the sum of all data bytes + 255 * (262124 - their number), modulo
// 2^32. The bytes are the low 16-bit word first, then the high word, each
// word with its high byte first.

#include "flashtools/SegmentData.h"

#include <cstdint>

namespace Nexolink {

class ChecksumAdder {
public:
    static constexpr uint32_t CHECKSUM_ADDRESS = 0x3F7FF4;
    static constexpr uint32_t CHECKSUM_IMAGE_BYTES = 262124;

    // Does nothing when the last segment already starts at CHECKSUM_ADDRESS.
    void addChecksum(SegmentList& segments) const;
    // The checksum value of the segments.
    static uint32_t checksumOf(const SegmentList& segments);
};

} // namespace Nexolink
