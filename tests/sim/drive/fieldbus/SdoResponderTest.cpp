/*
 * Feeds hand-built CANopen SDO request frames to a responder bound to a small simulated drive, and
 * checks the answer frame or the lack of one. The fixture gives every test a fresh drive with
 * three defined objects and a responder for node 5. Request bytes go through request() into
 * answer() and come back through dataOf() as a comparable array; writes are confirmed by asking
 * the drive itself. Drive objects appear at index 0x3000 plus their number, with multi-byte values
 * little-endian.
 */
#include "qoma/sim/SdoResponder.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace qoma::sim;
using Data = std::array<std::uint8_t, 8>;

wire::CanFrame request(std::uint32_t id, Data data)
{
    wire::CanFrame f;
    f.busTiming = 0x031C;
    f.id = id;
    f.length = 8;
    std::copy(data.begin(), data.end(), f.data);
    return f;
}

Data dataOf(const wire::CanFrame& f)
{
    Data d{};
    std::copy(f.data, f.data + 8, d.begin());
    return d;
}

class SdoResponderTest : public testing::Test {
protected:
    void SetUp() override
    {
        drive_.define(1, 30, {0x1234, 2, Access::ReadWrite});
        // Object 2.7 starts at 127 although writes are limited to 100, so a refused write can be
        // told from an accepted one.
        drive_.define(2, 7, {0x7F, 1, Access::ReadWrite, 0, 100});
        drive_.define(8050, 1, {0xFFFFFFFF, 4, Access::ReadWrite});
    }
    // Must stay declared before sdo_: members are built in this order, and the responder works on
    // this drive.
    DriveCore drive_{Identity{"V", "P", "1", 0x11223344, 0x0203}};
    SdoResponder sdo_{drive_, 5};
};

TEST_F(SdoResponderTest, ExpeditedUploadsAnnounceTheObjectSize)
{
    struct Case {
        const char* name;
        Data request;
        Data answer;
    };
    // Bits 2 and 3 of the answer's command byte count unused data bytes: 0x43 has none, 0x4B two,
    // 0x4F three. In the last row 8050 is 0x1F72, and 0x3000 + 0x1F72 = 0x4F72, sent low byte
    // first.
    const Case cases[] = {
        {"4 bytes at 0x3001", {0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0}, {0x43, 0x01, 0x30, 0x01, 0x44, 0x33, 0x22, 0x11}},
        {"2 bytes", {0x40, 0x01, 0x30, 30, 0, 0, 0, 0}, {0x4B, 0x01, 0x30, 30, 0x34, 0x12, 0, 0}},
        {"1 byte", {0x40, 0x02, 0x30, 7, 0, 0, 0, 0}, {0x4F, 0x02, 0x30, 7, 0x7F, 0, 0, 0}},
        {"identity object unmapped", {0x40, 0x18, 0x10, 1, 0, 0, 0, 0}, {0x43, 0x18, 0x10, 1, 0x2E, 0, 0, 0x01}},
        {"index 8050 at 0x4F72", {0x40, 0x72, 0x4F, 1, 0, 0, 0, 0}, {0x43, 0x72, 0x4F, 1, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        const auto answer = sdo_.answer(request(0x605, c.request));
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->id, 0x585u) << c.name;
        EXPECT_EQ(answer->length, 8u) << c.name;
        EXPECT_EQ(dataOf(*answer), c.answer) << c.name;
    }
}

TEST_F(SdoResponderTest, ExpeditedDownloadsWriteTheAnnouncedBytes)
{
    auto answer = sdo_.answer(request(0x605, {0x2B, 0x01, 0x30, 30, 0x78, 0x56, 0xAA, 0xAA}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(dataOf(*answer), (Data{0x60, 0x01, 0x30, 30, 0, 0, 0, 0}));
    EXPECT_EQ(drive_.value(1, 30), 0x5678u) << "only the two announced bytes count";
    answer = sdo_.answer(request(0x605, {0x23, 0x72, 0x4F, 1, 1, 2, 3, 4}));
    EXPECT_EQ(dataOf(*answer)[0], 0x60);
    EXPECT_EQ(drive_.value(8050, 1), 0x04030201u);
}

TEST_F(SdoResponderTest, RefusalsAnswerWithAbortCodes)
{
    struct Case {
        const char* name;
        Data request;
        std::uint32_t abort;
    };
    // 101 is one above the limit of object 2.7. Command 0x21 lacks the expedited bit 0x02, so its
    // 8 is a size to follow, not a value.
    const Case cases[] = {
        {"unknown object", {0x40, 0x63, 0x30, 9, 0, 0, 0, 0}, 0x06020000},
        {"read-only", {0x23, 0x01, 0x30, 1, 1, 0, 0, 0}, 0x06010002},
        {"out of range", {0x2F, 0x02, 0x30, 7, 101, 0, 0, 0}, 0x06090030},
        {"upload not running", {0x40, 0x04, 0x30, 12, 0, 0, 0, 0}, 0x08000022},
        {"segmented download", {0x21, 0x01, 0x30, 30, 8, 0, 0, 0}, 0x05040001},
        {"unknown command", {0xE0, 0x01, 0x30, 30, 0, 0, 0, 0}, 0x05040001},
    };
    for (const auto& c : cases) {
        const auto answer = sdo_.answer(request(0x605, c.request));
        ASSERT_TRUE(answer) << c.name;
        const auto d = dataOf(*answer);
        EXPECT_EQ(d[0], 0x80) << c.name;
        EXPECT_EQ(d[1], c.request[1]) << c.name;
        EXPECT_EQ(d[3], c.request[3]) << c.name;
        EXPECT_EQ(static_cast<std::uint32_t>(d[4] | d[5] << 8 | d[6] << 16 | d[7] << 24), c.abort) << c.name;
    }
    EXPECT_EQ(drive_.value(2, 7), 0x7Fu);
}

TEST_F(SdoResponderTest, ForcedAbortAndFramesForOthers)
{
    // This read succeeds without the second argument, so the abort comes from that argument alone.
    const auto forced = sdo_.answer(request(0x605, {0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0}), 0x06040047);
    ASSERT_TRUE(forced);
    EXPECT_EQ(dataOf(*forced), (Data{0x80, 0x01, 0x30, 0x01, 0x47, 0x00, 0x04, 0x06}));
    EXPECT_FALSE(sdo_.answer(request(0x606, {0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0})));
    EXPECT_FALSE(sdo_.answer(request(0x705, {0x05, 0, 0, 0, 0, 0, 0, 0})));
    auto shortFrame = request(0x605, {0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0});
    shortFrame.length = 4;
    EXPECT_FALSE(sdo_.answer(shortFrame));
    EXPECT_EQ(drive_.accessLog().size(), 0u) << "refused frames reach no object";
}

} // namespace
