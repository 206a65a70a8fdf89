// Segments: bytes in blocks of 1024, and their text form.

#include "flashtools/SegmentData.h"

#include <gtest/gtest.h>

#include <numeric>
#include <sstream>
#include <vector>

namespace Nexolink {
namespace {

// Copies only the first length bytes of a block, so room left at its end does not take part in a
// comparison.
std::vector<uint8_t> bytesOf(const SegmentData& segment)
{
    std::vector<uint8_t> bytes;
    for (const SegmentBlock& block : segment.getBlocks())
        bytes.insert(bytes.end(), block.data.begin(), block.data.begin() + block.length);
    return bytes;
}

std::vector<int32_t> blockLengths(const SegmentData& segment)
{
    std::vector<int32_t> lengths;
    for (const SegmentBlock& block : segment.getBlocks()) lengths.push_back(block.length);
    return lengths;
}

TEST(SegmentData, ANewSegmentHasOneEmptyBlock)
{
    SegmentData segment(0x100);
    EXPECT_EQ(segment.getAddress(), 0x100u);
    EXPECT_EQ(segment.getSize(), 0u);
    EXPECT_EQ(blockLengths(segment), (std::vector<int32_t>{0}));
}

TEST(SegmentData, AFullBlockOpensTheNextOnlyWithTheNextByte)
{
    SegmentData segment;
    for (int i = 0; i < 1024; ++i) segment.appendByte(static_cast<uint8_t>(i));
    EXPECT_EQ(blockLengths(segment), (std::vector<int32_t>{1024}));
    segment.appendBytePair(0xAA, 0xBB);
    EXPECT_EQ(blockLengths(segment), (std::vector<int32_t>{1024, 2}));
    EXPECT_EQ(bytesOf(segment)[1024], 0xAA);
    EXPECT_EQ(bytesOf(segment)[1025], 0xBB);
}

TEST(SegmentData, AppendedRunsFillTheLastBlockFirstAndKeepTheirOrder)
{
    std::vector<uint8_t> run(2500);
    std::iota(run.begin(), run.end(), uint8_t{0});
    SegmentData segment;
    segment.appendBytes(run.data(), 100);
    segment.appendBytes(run.data() + 100, 2400);
    // A zero or negative count must add nothing: the size checked below stays 2500.
    segment.appendBytes(run.data(), 0);
    segment.appendBytes(run.data(), -5);
    // The first 100 bytes leave room for 924; the run of 2400 then splits into 924 + 1024 + 452.
    EXPECT_EQ(blockLengths(segment), (std::vector<int32_t>{1024, 1024, 452}));
    EXPECT_EQ(bytesOf(segment), run);
    EXPECT_EQ(segment.getSize(), 2500u);
}

TEST(SegmentData, TextFormNamesAddressEndAndSizeAndRestoresTheStream)
{
    SegmentData segment(0x3F7FF4);
    const uint8_t bytes[] = {1, 2, 3, 4};
    segment.appendBytes(bytes, 4);
    std::wostringstream out;
    // These flags would turn the address into 0X3F7FF4 if the output operator did not set its own
    // format.
    out << std::showbase << std::uppercase;
    const auto flags = out.flags();
    out << segment << L" " << 255;
    // The end is the address plus the byte count, 3f7ff4 + 4 = 3f7ff8. The 255 in decimal shows
    // that the hex setting does not leak out of the operator.
    EXPECT_EQ(out.str(), L"SegmentData(3f7ff4,3f7ff8 , number = 4) 255");
    EXPECT_EQ(out.flags(), flags);
}

TEST(SegmentData, AddressesFromTwoToTheThirtyFirstStayUnsigned)
{
    SegmentData segment(0xFFFFFFFFu);
    segment.appendBytePair(1, 2);
    std::wostringstream out;
    out << segment;
    EXPECT_EQ(segment.getAddress(), 0xFFFFFFFFu);
    // ffffffff + 2 needs 33 bits, so the end must be summed in a wider type or it would print as
    // 1.
    EXPECT_EQ(out.str(), L"SegmentData(ffffffff,100000001 , number = 2)");
}

} // namespace
} // namespace Nexolink
