/*
 * Collects the bytes of one segment in blocks of fixed capacity, filling the last block before
 * adding another. The constructor makes the first block, so the append methods can rely on
 * blocks_.back(). The size is not stored but summed over the blocks at each call.
 */
#include "flashtools/SegmentData.h"

#include <algorithm>
#include <cstring>

namespace Nexolink {

SegmentData::SegmentData(uint32_t address) : address_(address)
{
    blocks_.emplace_back();
}

std::size_t SegmentData::getSize() const
{
    std::size_t size = 0;
    for (const SegmentBlock& block : blocks_) size += static_cast<std::size_t>(block.length);
    return size;
}

bool SegmentData::appendByte(uint8_t value)
{
    if (blocks_.back().length == SegmentBlock::kCapacity) addBlock();
    SegmentBlock& block = blocks_.back();
    block.data[static_cast<std::size_t>(block.length++)] = value;
    return true;
}

void SegmentData::appendBytePair(uint8_t first, uint8_t second)
{
    appendByte(first);
    appendByte(second);
}

void SegmentData::appendBytes(const uint8_t* data, int32_t count)
{
    // Copies in pieces that fit the last block: with 10 bytes free and 25 to add, the first pass
    // copies 10 and the rest goes into new space. A count of zero or less does nothing.
    while (count > 0) {
        if (blocks_.back().length == SegmentBlock::kCapacity) addBlock();
        SegmentBlock& block = blocks_.back();
        const int32_t n = std::min(count, SegmentBlock::kCapacity - block.length);
        std::memcpy(block.data.data() + block.length, data, static_cast<std::size_t>(n));
        block.length += n;
        data += n;
        count -= n;
    }
}

std::wostream& operator<<(std::wostream& out, const SegmentData& segment)
{
    // Saved and put back at the end, so the switch to hexadecimal does not affect the caller's
    // later output.
    const std::ios_base::fmtflags saved = out.flags();
    const uint64_t end = uint64_t{segment.getAddress()} + segment.getSize();
    out.flags(std::ios_base::hex);
    out << L"SegmentData(" << segment.getAddress() << L"," << end;
    out.flags(std::ios_base::dec);
    out << L" , number = " << segment.getSize() << L")";
    out.flags(saved);
    return out;
}

} // namespace Nexolink
