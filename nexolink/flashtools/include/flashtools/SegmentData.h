#pragma once
// A flash image as an ordered list of segments: each segment is a start
// address and its bytes, kept in blocks of 1024. Addresses count 16-bit
// words, so byte k of a segment lies in word address + k / 2.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <ostream>
#include <vector>

namespace Nexolink {

struct SegmentBlock {
    static constexpr int32_t kCapacity = 1024;
    std::array<uint8_t, kCapacity> data{};
    int32_t length = 0; // bytes used, 0 to kCapacity
};

// Blocks stay where they are while more are added.
using SegmentBlocks = std::deque<SegmentBlock>;

class SegmentData {
public:
    // One empty block at the address.
    explicit SegmentData(uint32_t address = 0);

    uint32_t getAddress() const { return address_; }
    void setAddress(uint32_t address) { address_ = address; }
    // Bytes in all blocks.
    std::size_t getSize() const;
    // Every block but the last is full.
    const SegmentBlocks& getBlocks() const { return blocks_; }

    bool appendByte(uint8_t value);
    void appendBytePair(uint8_t first, uint8_t second);
    // Fills the last block, then new ones; a count of 0 or less stores nothing.
    void appendBytes(const uint8_t* data, int32_t count);
    void addBlock() { blocks_.emplace_back(); }

private:
    uint32_t address_;
    SegmentBlocks blocks_;
};

using SegmentList = std::vector<SegmentData>;

// "SegmentData(<address hex>,<address + size hex> , number = <size>)"; the
// stream's number format is restored afterwards.
std::wostream& operator<<(std::wostream& out, const SegmentData& segment);

} // namespace Nexolink
