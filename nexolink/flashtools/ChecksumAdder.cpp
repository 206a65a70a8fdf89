/*
 * Adds up the bytes of an image as if it were filled to its full size, and appends the sum as a
 * last segment of four bytes.
 */
#include "flashtools/ChecksumAdder.h"

#include "common/Dbg.h"
#include "common/NumberText.h"

namespace Nexolink {

namespace {

void traceSum(uint32_t sum)
{
    CORVANE_TRACE("ChecksumAdder sum = " + corvane::toStringUnsigned(sum));
}

} // namespace

// Each image byte that no block covers counts as 255. A single block with the bytes 1 and 2 gives
// 3 + (CHECKSUM_IMAGE_BYTES - 2) * 255.
uint32_t ChecksumAdder::checksumOf(const SegmentList& segments)
{
    uint32_t sum = 0;
    uint32_t count = 0;
    for (const SegmentData& segment : segments) {
        for (const SegmentBlock& block : segment.getBlocks()) {
            for (int32_t i = 0; i < block.length; ++i) sum += block.data[static_cast<std::size_t>(i)];
            count += static_cast<uint32_t>(block.length);
        }
        traceSum(sum);
    }
    // Unsigned arithmetic wraps modulo 2^32, as the image's checksum does.
    sum += CHECKSUM_IMAGE_BYTES * 255u - 255u * count;
    traceSum(sum);
    return sum;
}

void ChecksumAdder::addChecksum(SegmentList& segments) const
{
    // A last segment at this address is taken for the checksum, so a second call changes nothing.
    if (!segments.empty() && segments.back().getAddress() == CHECKSUM_ADDRESS) return;
    const uint32_t sum = checksumOf(segments);
    // Low 16-bit half first, each half with its high byte first: 0x11223344 is stored as 33 44 11
    // 22.
    const uint8_t bytes[4] = {static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum),
                              static_cast<uint8_t>(sum >> 24), static_cast<uint8_t>(sum >> 16)};
    SegmentData checksum(CHECKSUM_ADDRESS);
    checksum.appendBytes(bytes, 4);
    segments.push_back(std::move(checksum));
}

} // namespace Nexolink
