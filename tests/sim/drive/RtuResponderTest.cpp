/*
 * Feeds Modbus RTU requests, written as raw bytes without a CRC, to a responder in front of a
 * simulated drive, and compares the replies byte by byte. Each fixture test gets a new drive and
 * responder, but within a test the state carries over: a refusal sets the diagnostic that a later
 * request reads, and an upload has to be begun before its blocks can be fetched. The last test
 * needs no drive and covers request lengths and the CRC.
 */
#include "qoma/sim/RtuResponder.h"
#include "qoma/sim/RtuRequest.h"

#include <gtest/gtest.h>

namespace {

using namespace qoma::sim;
using Bytes = std::vector<std::uint8_t>;

class RtuResponderTest : public testing::Test {
protected:
    RtuResponderTest()
    {
        // The two objects are neighbours: 130.5 fills registers 0x820A and 0x820B, 130.6 fills
        // 0x820C and 0x820D, so one request can span both.
        drive_.define(130, 5, {0x11223344, 4, Access::ReadWrite});
        drive_.define(130, 6, {0x55667788, 4, Access::ReadWrite});
    }
    DriveCore drive_;
    RtuResponder responder_{drive_};
};

TEST_F(RtuResponderTest, ReadsObjectsAsRegisterPairsHighWordFirst)
{
    // Object 130.5 is register 130 * 256 + 5 * 2 = 0x820A.
    EXPECT_EQ(responder_.answer({1, 0x03, 0x82, 0x0A, 0x00, 0x02}),
              (Bytes{1, 0x03, 4, 0x11, 0x22, 0x33, 0x44}));
    // A read may begin in the middle of an object: 0x820B gives the low word 0x3344 of 130.5, then
    // both words of 130.6.
    EXPECT_EQ(responder_.answer({1, 0x03, 0x82, 0x0B, 0x00, 0x03}),
              (Bytes{1, 0x03, 6, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
    // Four registers from 0x820C reach 0x820F, past the last defined object, so the whole read is
    // refused instead of being answered in part.
    EXPECT_EQ(responder_.answer({1, 0x03, 0x82, 0x0C, 0x00, 0x04}), (Bytes{1, 0x83, 2}));
    EXPECT_EQ(responder_.answer({1, 0x03, 0x82, 0x0A, 0x00, 0x00}), (Bytes{1, 0x83, 3}));
}

TEST_F(RtuResponderTest, WritesWholeObjects)
{
    EXPECT_EQ(responder_.answer({1, 0x10, 0x82, 0x0A, 0x00, 0x04, 8, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}),
              (Bytes{1, 0x10, 0x82, 0x0A, 0x00, 0x04}));
    EXPECT_EQ(drive_.value(130, 5), 1u);
    EXPECT_EQ(drive_.value(130, 6), 0xFFFFFFFFu);
    const Bytes refused[] = {
        {1, 0x10, 0x82, 0x0B, 0x00, 0x02, 4, 0, 0, 0, 1},  // not on a pair
        {1, 0x10, 0x82, 0x0A, 0x00, 0x01, 2, 0, 1},        // half an object
        {1, 0x10, 0x82, 0x0A, 0x00, 0x02, 6, 0, 0, 0, 1},  // byte count does not match
    };
    for (const auto& request : refused)
        EXPECT_EQ(responder_.answer(request)[1], 0x90);
    EXPECT_EQ(drive_.value(130, 5), 1u);
}

TEST_F(RtuResponderTest, DiagnosticRegisterFollowsTheLastRefusal)
{
    responder_.answer({1, 0x03, 0x10, 0x00, 0x00, 0x02});  // object 16.0 is unknown
    EXPECT_EQ(responder_.answer({1, 0x08, 0x00, 0x02, 0x00, 0x00}),
              (Bytes{1, 0x08, 0x00, 0x02, 0x00, diag::kObjectUnknown}));
    EXPECT_EQ(responder_.answer({1, 0x08, 0x00, 0x01, 0x00, 0x00}), (Bytes{1, 0x88, 1}));
    EXPECT_EQ(responder_.answer({1, 0x41}), (Bytes{1, 0xC1, 1}));
}

TEST_F(RtuResponderTest, IdentificationObjectsAtFixedPositions)
{
    const auto reply = responder_.answer({1, 0x2B, 0x0E, 0x01, 0x00});
    // 8 header bytes, then three objects of id, length and padded text: 8 + 18 + 18 + 12 = 56,
    // which puts the ids at 8, 26 and 44.
    ASSERT_EQ(reply.size(), 56u);
    EXPECT_EQ(std::string(reply.begin() + 10, reply.begin() + 26), "TARVELIN        ");
    EXPECT_EQ(std::string(reply.begin() + 28, reply.begin() + 44), "QSD-SIM         ");
    EXPECT_EQ(std::string(reply.begin() + 46, reply.begin() + 56), "1.0       ");
    EXPECT_EQ(reply[8], 0);
    EXPECT_EQ(reply[26], 1);
    EXPECT_EQ(reply[44], 2);
}

TEST_F(RtuResponderTest, UploadHandsOutNumberedBlocks)
{
    Bytes data(Recorder::kBlockBytes + 10);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i);
    drive_.setRecorderData(data);
    const Bytes block1Request{1, 0x5A, 0, 0, 0x34, 0x01, 0x00, 0x00, 0x01};
    EXPECT_EQ(responder_.answer(block1Request)[4], Recorder::kRefused);  // not begun
    EXPECT_EQ(responder_.answer({1, 0x5A, 0, 0, 0x33, 0x51, 0x52, 0x32, 0x2E, 0, 0, 0, 0x20}),
              (Bytes{1, 0x5A, 0, 0, 0xFE}));
    const auto first = responder_.answer(block1Request);
    ASSERT_EQ(first.size(), 9 + Recorder::kBlockBytes);
    // Blocks are requested from 1 but numbered from 0 in the reply. The last header byte is the
    // data length, 200 here and 10 for the second block.
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 9), (Bytes{1, 0x5A, 0, 0, 0xFE, 0, 0, 0, 200}));
    const auto second = responder_.answer({1, 0x5A, 0, 0, 0x34, 0x01, 0x00, 0x00, 0x02});
    EXPECT_EQ(Bytes(second.begin(), second.begin() + 9), (Bytes{1, 0x5A, 0, 0, 0xFE, 0, 1, 0, 10}));
    EXPECT_EQ(Bytes(second.begin() + 9, second.end()), Bytes(data.end() - 10, data.end()));
    EXPECT_EQ(responder_.answer({1, 0x5A, 0, 0, 0x34, 0x01, 0x00, 0x00, 0x03})[4], Recorder::kRefused);
    EXPECT_EQ(responder_.answer({1, 0x5A, 0, 0, 0x35, 0x01, 0x00, 0x00, 0x00}), (Bytes{1, 0x5A, 0, 0, 0xFE}));
}

TEST(RtuRequestTest, LengthByFunction)
{
    // Length 0 means that more bytes are needed to tell, nullopt that the function is not known. A
    // write with byte count 4 takes 7 + 4 + 2 CRC bytes = 13.
    struct Case { Bytes bytes; std::optional<std::size_t> length; };
    const Case cases[] = {
        {{1}, 0}, {{1, 3}, 8}, {{1, 8}, 8}, {{1, 0x10, 0, 0, 0, 2}, 0}, {{1, 0x10, 0, 0, 0, 2, 4}, 13},
        {{1, 0x2B}, 7}, {{1, 0x5A, 0, 0}, 0}, {{1, 0x5A, 0, 0, 0x33}, 15}, {{1, 0x5A, 0, 0, 0x34}, 11},
        {{1, 0x5A, 0, 0, 0x99}, std::nullopt}, {{1, 0x41}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtuRequestLength(c.bytes), c.length);
    Bytes frame{1, 3, 0, 0x0A, 0, 1};
    appendRtuCrc(frame);
    EXPECT_EQ(frame, (Bytes{1, 3, 0, 0x0A, 0, 1, 0xA4, 0x08}));
    EXPECT_TRUE(rtuCrcValid(frame));
    frame[2] ^= 1;
    EXPECT_FALSE(rtuCrcValid(frame));
}

} // namespace
