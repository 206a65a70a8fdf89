#include "qoma/sim/ModbusResponder.h"
#include "fixtures/RowNames.h"
#include "qoma/sim/RtuRequest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace qoma::sim;
using Bytes = std::vector<std::uint8_t>;

class ModbusResponderTest : public testing::Test {
protected:
    ModbusResponderTest()
    {
        // Objects 130.0 to 130.63 (registers 0x8200 to 0x827F) hold their
        // subindex, but for two; 255.127 is the last object a register reaches.
        for (std::uint16_t sub = 0; sub < 64; ++sub) drive_.define(130, sub, {sub, 4, Access::ReadWrite});
        drive_.define(130, 5, {0x11223344, 4, Access::ReadWrite});
        drive_.define(130, 6, {0x55667788, 4, Access::ReadWrite});
        drive_.define(255, 127, {0x12345678, 4, Access::ReadWrite});
        // Reached only when a register beyond 0xFFFF wraps round.
        drive_.define(256, 0, {0, 4, Access::ReadWrite});
    }
    DriveCore drive_;
    ModbusResponder responder_{drive_};
};

TEST_F(ModbusResponderTest, ReadsObjectsAsRegisterPairsHighWordFirst)
{
    // Object 130.5 is register 130 * 256 + 5 * 2 = 0x820A.
    EXPECT_EQ(responder_.answer({1, 0x03, 0x82, 0x0A, 0x00, 0x02}), (Bytes{1, 0x03, 4, 0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(responder_.answer({1, 0x03, 0x82, 0x0B, 0x00, 0x03}),
              (Bytes{1, 0x03, 6, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
    EXPECT_EQ(responder_.answer({1, 0x03, 0x10, 0x00, 0x00, 0x02}), (Bytes{1, 0x83, 2})); // 16.0 is unknown
}

TEST_F(ModbusResponderTest, WritesWholeObjects)
{
    EXPECT_EQ(responder_.answer({1, 0x10, 0x82, 0x0A, 0x00, 0x04, 8, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}),
              (Bytes{1, 0x10, 0x82, 0x0A, 0x00, 0x04}));
    EXPECT_EQ(drive_.value(130, 5), 1u);
    EXPECT_EQ(drive_.value(130, 6), 0xFFFFFFFFu);
}

// Requests the drive refuses, each with one thing wrong; nothing is written.
struct Refusal {
    const char* name;
    Bytes request;
    Bytes answer;
};

using qoma::test::PrintTo;

class ModbusResponderRefusal : public ModbusResponderTest, public testing::WithParamInterface<Refusal> {};

Bytes withData(Bytes head, std::size_t dataBytes)
{
    head.resize(head.size() + dataBytes, 0);
    return head;
}

const Refusal kRefusals[] = {
    {"WriteNotOnAPair", {1, 0x10, 0x82, 0x0B, 0x00, 0x02, 4, 0, 0, 0, 1}, {1, 0x90, 2}},
    {"WriteOfHalfAnObject", {1, 0x10, 0x82, 0x0A, 0x00, 0x01, 2, 0, 1}, {1, 0x90, 2}},
    // The frame is as long as its byte count says; only the count of
    // registers disagrees with it.
    {"WriteByteCountNotTwiceTheRegisters", {1, 0x10, 0x82, 0x0A, 0x00, 0x02, 6, 0, 0, 0, 1, 0, 0}, {1, 0x90, 3}},
    {"WriteShorterThanItsByteCount", {1, 0x10, 0x82, 0x0A, 0x00, 0x02, 4, 0, 0, 0}, {1, 0x90, 3}},
    {"WriteOf124Registers", withData({1, 0x10, 0x82, 0x00, 0x00, 124, 248}, 248), {1, 0x90, 3}},
    {"WriteBeyondTheLastRegister", {1, 0x10, 0xFF, 0xFE, 0x00, 0x04, 8, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0x90, 2}},
    {"ReadOf126Registers", {1, 0x03, 0x82, 0x00, 0x00, 126}, {1, 0x83, 3}},
    {"ReadOfNoRegister", {1, 0x03, 0x82, 0x0A, 0x00, 0x00}, {1, 0x83, 3}},
    {"ReadBeyondTheLastRegister", {1, 0x03, 0xFF, 0xFF, 0x00, 0x02}, {1, 0x83, 2}},
};

TEST_P(ModbusResponderRefusal, IsAnsweredWithItsExceptionAndWritesNothing)
{
    EXPECT_EQ(responder_.answer(GetParam().request), GetParam().answer);
    for (std::uint16_t sub = 0; sub < 64; ++sub)
        EXPECT_EQ(drive_.value(130, sub), sub == 5 ? 0x11223344u : sub == 6 ? 0x55667788u : sub) << sub;
    EXPECT_EQ(drive_.value(256, 0), 0u);
    for (const auto& record : drive_.accessLog())
        EXPECT_NE(record.index, 256) << "a register beyond 0xFFFF wrapped round to object 256.0";
}

INSTANTIATE_TEST_SUITE_P(Requests, ModbusResponderRefusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModbusResponderTest, ReadsUpTo125RegistersAndTheLastRegister)
{
    const auto reply = responder_.answer({1, 0x03, 0x82, 0x00, 0x00, 125});
    ASSERT_EQ(reply.size(), 3u + 250u);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 3), (Bytes{1, 0x03, 250}));
    // Register 0x8200 + 124 is the high half of object 130.62.
    EXPECT_EQ(Bytes(reply.end() - 2, reply.end()), (Bytes{0, 0}));
    EXPECT_EQ(Bytes(reply.begin() + 3 + 2 * 10, reply.begin() + 3 + 2 * 14),
              (Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
    EXPECT_EQ(responder_.answer({1, 0x03, 0xFF, 0xFE, 0x00, 0x02}), (Bytes{1, 0x03, 4, 0x12, 0x34, 0x56, 0x78}));
}

TEST_F(ModbusResponderTest, DiagnosticRegisterFollowsTheLastRefusal)
{
    responder_.answer({1, 0x03, 0x10, 0x00, 0x00, 0x02}); // object 16.0 is unknown
    EXPECT_EQ(responder_.answer({1, 0x08, 0x00, 0x02, 0x00, 0x00}),
              (Bytes{1, 0x08, 0x00, 0x02, 0x00, diag::kObjectUnknown}));
    EXPECT_EQ(responder_.answer({1, 0x08, 0x00, 0x01, 0x00, 0x00}), (Bytes{1, 0x88, 1}));
    EXPECT_EQ(responder_.answer({1, 0x41}), (Bytes{1, 0xC1, 1}));
}

TEST_F(ModbusResponderTest, IdentificationObjectsAtFixedPositions)
{
    const auto reply = responder_.answer({1, 0x2B, 0x0E, 0x01, 0x00});
    ASSERT_EQ(reply.size(), 56u);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 8), (Bytes{1, 0x2B, 0x0E, 0x01, 0x01, 0x00, 0x00, 3}));
    EXPECT_EQ(std::string(reply.begin() + 10, reply.begin() + 26), "TARVELIN        ");
    EXPECT_EQ(std::string(reply.begin() + 28, reply.begin() + 44), "QSD-SIM         ");
    EXPECT_EQ(std::string(reply.begin() + 46, reply.begin() + 56), "1.0       ");
    EXPECT_EQ(reply[8], 0);
    EXPECT_EQ(reply[26], 1);
    EXPECT_EQ(reply[44], 2);
}

// Stream access starts at the object id asked for; an id the drive lacks
// starts over at the first.
struct IdentificationStart {
    const char* name;
    std::uint8_t objectId;
    std::uint8_t firstObject;
};

class ModbusResponderIdentification : public ModbusResponderTest,
                                      public testing::WithParamInterface<IdentificationStart> {};

TEST_P(ModbusResponderIdentification, StartsAtTheObjectAsked)
{
    const auto reply = responder_.answer({1, 0x2B, 0x0E, 0x01, GetParam().objectId});
    const std::uint8_t first = GetParam().firstObject;
    ASSERT_GE(reply.size(), 10u);
    EXPECT_EQ(reply[7], 3 - first) << "number of objects";
    EXPECT_EQ(reply[8], first) << "id of the first object";
    const std::size_t widths[] = {16, 16, 10};
    std::size_t expected = 8;
    for (std::uint8_t id = first; id < 3; ++id) expected += 2 + widths[id];
    EXPECT_EQ(reply.size(), expected);
    EXPECT_EQ(reply[9], widths[first]);
}

INSTANTIATE_TEST_SUITE_P(ObjectIds, ModbusResponderIdentification,
                         testing::Values(IdentificationStart{"Vendor", 0, 0}, IdentificationStart{"Product", 1, 1},
                                         IdentificationStart{"Version", 2, 2}, IdentificationStart{"Unknown", 7, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModbusResponderTest, UploadHandsOutNumberedBlocks)
{
    Bytes data(Recorder::kBlockBytes + 10);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    drive_.setRecorderData(data);
    const Bytes block1Request{1, 0x5A, 0, 0, 0x34, 0x01, 0x00, 0x00, 0x01};
    EXPECT_EQ(responder_.answer(block1Request)[4], Recorder::kRefused); // not begun
    EXPECT_EQ(responder_.answer({1, 0x5A, 0, 0, 0x33, 0x51, 0x52, 0x32, 0x2E, 0, 0, 0, 0x20}),
              (Bytes{1, 0x5A, 0, 0, 0xFE}));
    const auto first = responder_.answer(block1Request);
    ASSERT_EQ(first.size(), 9 + Recorder::kBlockBytes);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 9), (Bytes{1, 0x5A, 0, 0, 0xFE, 0, 0, 0, 200}));
    const auto second = responder_.answer({1, 0x5A, 0, 0, 0x34, 0x01, 0x00, 0x00, 0x02});
    EXPECT_EQ(Bytes(second.begin(), second.begin() + 9), (Bytes{1, 0x5A, 0, 0, 0xFE, 0, 1, 0, 10}));
    EXPECT_EQ(Bytes(second.begin() + 9, second.end()), Bytes(data.end() - 10, data.end()));
    EXPECT_EQ(responder_.answer({1, 0x5A, 0, 0, 0x34, 0x01, 0x00, 0x00, 0x03})[4], Recorder::kRefused);
    EXPECT_EQ(responder_.answer({1, 0x5A, 0, 0, 0x35, 0x01, 0x00, 0x00, 0x00}), (Bytes{1, 0x5A, 0, 0, 0xFE}));
}

// Whatever block size is set, a block answer with its CRC fits the 256 bytes
// of an RTU frame, and the blocks still carry the whole buffer.
TEST_F(ModbusResponderTest, UploadBlocksFitAnRtuFrameWhateverTheSizeSet)
{
    constexpr std::size_t kRtuFrame = 256;
    constexpr std::size_t kCrc = 2;
    Bytes data(600);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    drive_.setRecorderData(data);
    for (const std::size_t size : {std::size_t{244}, std::size_t{245}, std::size_t{246}, std::size_t{251},
                                   std::size_t{255}, std::size_t{4096}}) {
        SCOPED_TRACE(size);
        drive_.setRecorderBlockBytes(size);
        ASSERT_EQ(responder_.answer({1, 0x5A, 0, 0, 0x33})[4], Recorder::kAccepted);
        Bytes joined;
        bool last = false;
        for (std::uint8_t packet = 1; !last && packet < 10; ++packet) {
            const Bytes answer = responder_.answer({1, 0x5A, 0, 0, 0x34, 0x00, 0x01, 0x00, packet});
            ASSERT_GT(answer.size(), 9u);
            ASSERT_EQ(answer[4], Recorder::kAccepted);
            EXPECT_LE(answer.size() + kCrc, kRtuFrame) << "block " << int(packet);
            EXPECT_EQ(answer[7] << 8 | answer[8], int(answer.size() - 9));
            if (packet == 1) {
                EXPECT_EQ(answer.size() - 9, std::min(size, Recorder::kMaxBlockBytes));
            }
            last = answer[6] == 1;
            joined.insert(joined.end(), answer.begin() + 9, answer.end());
        }
        EXPECT_EQ(joined, data);
        responder_.answer({1, 0x5A, 0, 0, 0x35, 0x00, 0x01, 0x00, 0x00});
    }
}

TEST(RtuRequestTest, LengthByFunction)
{
    struct Case {
        Bytes bytes;
        std::optional<std::size_t> length;
    };
    const Case cases[] = {
        {{1}, 0},
        {{1, 3}, 8},
        {{1, 8}, 8},
        {{1, 0x10, 0, 0, 0, 2}, 0},
        {{1, 0x10, 0, 0, 0, 2, 4}, 13},
        {{1, 0x2B}, 7},
        {{1, 0x5A, 0, 0}, 0},
        {{1, 0x5A, 0, 0, 0x33}, 15},
        {{1, 0x5A, 0, 0, 0x34}, 11},
        {{1, 0x5A, 0, 0, 0x99}, std::nullopt},
        {{1, 0x41}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(rtuRequestLength(c.bytes), c.length);
    Bytes frame{1, 3, 0, 0x0A, 0, 1};
    appendRtuCrc(frame);
    EXPECT_EQ(frame, (Bytes{1, 3, 0, 0x0A, 0, 1, 0xA4, 0x08}));
    EXPECT_TRUE(rtuCrcValid(frame));
    frame[2] ^= 1;
    EXPECT_FALSE(rtuCrcValid(frame));
}

} // namespace
