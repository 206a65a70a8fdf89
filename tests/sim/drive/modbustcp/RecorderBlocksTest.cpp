// The recorder hands its buffer out in blocks of a size a link can carry.
#include "qoma/sim/DriveCore.h"

#include <gtest/gtest.h>

using namespace qoma::sim;

TEST(RecorderBlocks, BlockSizeDecidesTheNumberOfBlocks)
{
    DriveCore drive;
    std::vector<std::uint8_t> data(100);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    drive.setRecorderData(data);
    // Packets count from 1: 100 bytes in blocks of 40 give 40, 40 and 20, so packet 3 is the last
    // and packet 4 is refused.
    drive.setRecorderBlockBytes(40);
    ASSERT_EQ(drive.uploadBegin(), Recorder::kAccepted);
    std::vector<std::uint8_t> joined;
    for (std::uint16_t packet = 1; packet <= 3; ++packet) {
        const auto block = drive.uploadBlock(0x100, packet);
        ASSERT_EQ(block.status, Recorder::kAccepted);
        EXPECT_EQ(block.last, packet == 3);
        joined.insert(joined.end(), block.data.begin(), block.data.end());
    }
    EXPECT_EQ(joined, data);
    EXPECT_EQ(drive.uploadBlock(0x100, 4).status, Recorder::kRefused);
    drive.setRecorderBlockBytes(0); // taken as 1
    // The new size applies without another uploadBegin: with one-byte blocks, packet 100 holds the
    // byte at offset 99, whose value is 99.
    EXPECT_EQ(drive.uploadBlock(0x100, 100).data, std::vector<std::uint8_t>{99});
}
