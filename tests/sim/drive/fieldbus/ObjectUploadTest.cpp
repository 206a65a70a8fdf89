/*
 * Reads and writes objects directly on a drive core, without a fieldbus, to check the recorder
 * upload and the identity texts. An upload starts with a code written to 4.9; 4.11 then tells how
 * many 16-bit words are left, and each read of 4.12 takes the next four bytes, until the data runs
 * out or a write to 50.1 ends it.
 */
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/IdentityObjects.h"

#include <gtest/gtest.h>

namespace {

using namespace qoma::sim;

TEST(ObjectUploadTest, HandsOutTheRecorderBufferFourBytesAtATime)
{
    DriveCore drive;
    drive.setRecorderData({0x01, 0x02, 0x03, 0x04, 0xA5, 0xB6, 0xC7, 0xD8, 0xEE, 0xFF});
    EXPECT_EQ(drive.read(4, 11).value, 0u) << "nothing before the start";
    ASSERT_TRUE(drive.write(4, 9, 0x00170032).ok());
    EXPECT_EQ(drive.read(4, 11).value, 5u); // 10 bytes: 5 words
    EXPECT_EQ(drive.read(4, 12).value, 0x01020304u);
    EXPECT_EQ(drive.read(4, 11).value, 3u);
    EXPECT_EQ(drive.read(4, 12).value, 0xA5B6C7D8u);
    EXPECT_EQ(drive.read(4, 11).value, 1u);
    // Only EE FF is left, so the low half is filled with zeros and the counter falls by one word,
    // not two.
    EXPECT_EQ(drive.read(4, 12).value, 0xEEFF0000u) << "a short tail reads as zeros";
    EXPECT_EQ(drive.read(4, 11).value, 0u);
    const auto past = drive.read(4, 12);
    EXPECT_FALSE(past.ok());
    EXPECT_EQ(past.diagnostic, ObjectUpload::kNoData);
    ASSERT_TRUE(drive.write(50, 1, 0).ok());
}

TEST(ObjectUploadTest, OnlyTheStartCodeStartsAndObjectFiftyOneEnds)
{
    DriveCore drive;
    drive.setRecorderData({1, 2, 3, 4, 5, 6, 7, 8});
    // A code that differs in its last digit is accepted as a write but starts nothing.
    ASSERT_TRUE(drive.write(4, 9, 0x00170031).ok());
    EXPECT_EQ(drive.read(4, 11).value, 0u);
    EXPECT_FALSE(drive.read(4, 12).ok());
    ASSERT_TRUE(drive.write(4, 9, 0x00170032).ok());
    EXPECT_EQ(drive.read(4, 11).value, 4u);
    // Ends the upload with all 4 words unread, so the counter drops to 0 and reads of 4.12 fail.
    ASSERT_TRUE(drive.write(50, 1, 0).ok());
    EXPECT_EQ(drive.read(4, 11).value, 0u);
    EXPECT_FALSE(drive.read(4, 12).ok());
    // The counters are the drive's: a client cannot write them.
    EXPECT_EQ(drive.write(4, 11, 9).diagnostic, diag::kObjectReadOnly);
    // A new start begins at the front again.
    ASSERT_TRUE(drive.write(4, 9, 0x00170032).ok());
    EXPECT_EQ(drive.read(4, 12).value, 0x01020304u);
}

TEST(ObjectUploadTest, ReachableThroughTheIndirectObject)
{
    DriveCore drive;
    drive.setRecorderData({9, 8, 7, 6});
    // 22.10 selects the target, subindex in the high half and index in the low half, so 9 and 4
    // mean object 4.9. Access to 22.11 then goes to that object.
    ASSERT_TRUE(drive.write(22, 10, 9u << 16 | 4).ok());
    ASSERT_TRUE(drive.write(22, 11, 0x00170032).ok());
    ASSERT_TRUE(drive.write(22, 10, 12u << 16 | 4).ok());
    EXPECT_EQ(drive.read(22, 11).value, 0x09080706u);
}

TEST(IdentityObjectsTest, TextsPackedHighestByteFirst)
{
    Identity identity;
    identity.vendor = "ABCDEF";
    identity.productCode = "QSD-1234-X";
    identity.motorType = 77;
    identity.serialNumber = 123456789;
    DriveCore drive(identity);
    EXPECT_EQ(drive.read(1, 14).value, 0x41424344u);
    EXPECT_EQ(drive.read(1, 15).value, 0x45460000u);
    EXPECT_EQ(drive.read(1, 16).value, 0u);
    EXPECT_EQ(drive.read(1, 17).value, 0u);
    EXPECT_EQ(drive.read(1, 3).value, 0x5153442Du); // "QSD-"
    EXPECT_EQ(drive.read(1, 4).value, 0x31323334u); // "1234"
    // The product code can be read from two places: 1.3 and 1.18 both begin with "QSD-", and 1.20
    // holds the last two characters, filled up with zeros.
    EXPECT_EQ(drive.read(1, 18).value, 0x5153442Du);
    EXPECT_EQ(drive.read(1, 20).value, 0x2D580000u); // "-X"
    EXPECT_EQ(drive.read(5, 13).value, 77u);
    EXPECT_EQ(drive.read(1, 23).value, 123456789u);
    EXPECT_EQ(drive.read(0x1018, 1).value, 0x0100002Eu);
    EXPECT_EQ(drive.write(1, 14, 0).diagnostic, diag::kObjectReadOnly);
}

} // namespace
