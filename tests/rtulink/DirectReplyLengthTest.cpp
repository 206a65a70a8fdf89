// Direct requests of a function other than 3 and 16 (the recorder's upload
// service): the reply is one read of up to 255 bytes, ended by the
// time-outs, and whatever came is handed up, its CRC checked. Played on a
// fake line that counts the reads asking for more than the line holds.
#include "ErrorTextOf.h"
#include "FakePortFixture.h"
#include "fixtures/RowNames.h"
#include "Crc16.h"
#include "Frames.h"
#include "RtuPort.h"
#include "Transactions.h"

#include <gtest/gtest.h>

#include <memory>
#include <cstdio>
#include <string>

namespace rtutest {
namespace {

struct DirectReply {
    const char* name;
    const char* request; // hex, without CRC
    Bytes answer;        // what the slave sends
    std::string text;    // the library's text; empty on success
    const char* reply;   // the reply handed up, without CRC
    std::size_t readsPastInput;
};

using qoma::test::PrintTo;

// The text for a reply whose last two bytes are not its CRC.
std::string wrongCrc(const Bytes& reply)
{
    const std::size_t data = reply.size() - 2;
    const unsigned received = reply[data + 1] << 8 | reply[data];
    char text[96];
    std::snprintf(text, sizeof text, "ERRDLL:wrong CRC in response frame. actual value:%x rated value:%x", received,
                  static_cast<unsigned>(rtulink::calcCrc(reply.data(), data)));
    return text;
}

const Bytes kCutBlock{1, 0x5A, 0, 0, 0xFE, 0, 0, 0, 3, 0xAA, 0xBB};
const Bytes kBlockHead{1, 0x5A, 0, 0, 0xFE};

const DirectReply kReplies[] = {
    {"UploadBeginAccepted", "015A0000335152322E00000020", withCrc({1, 0x5A, 0, 0, 0xFE}), "", "015A0000FE", 1},
    {"UploadBlockWithData", "015A00003401000001", withCrc({1, 0x5A, 0, 0, 0xFE, 0, 0, 0, 3, 0xAA, 0xBB, 0xCC}), "",
     "015A0000FE00000003AABBCC", 1},
    {"UploadLastBlock", "015A00003401000002", withCrc({1, 0x5A, 0, 0, 0xFE, 0, 1, 0, 1, 0x42}), "",
     "015A0000FE0001000142", 1},
    {"UploadBlockEmpty", "015A00003401000002", withCrc({1, 0x5A, 0, 0, 0xFE, 0, 1, 0, 0}), "", "015A0000FE00010000", 1},
    {"UploadBlockRefused", "015A00003401000009", withCrc({1, 0x5A, 0, 0, 0x01}), "", "015A000001", 1},
    {"UploadEnd", "015A00003501000000", withCrc({1, 0x5A, 0, 0, 0xFE}), "", "015A0000FE", 1},
    {"UploadException", "015A00003401000001", withCrc({1, 0xDA, 0x01}), "", "01DA01", 1},
    // What came is the reply: a cut one fails its CRC, its text written all the same.
    {"UploadBlockCutShort", "015A00003401000001", kCutBlock, wrongCrc(kCutBlock), "015A0000FE00000003", 1},
    {"UploadBlockOnlyItsHead", "015A00003401000001", kBlockHead, wrongCrc(kBlockHead), "015A00", 1},
    {"UploadUnknownService", "015A00003601000001", withCrc({1, 0x5A, 0, 0, 0xFE, 0x11}), "", "015A0000FE11", 1},
};

class DirectReplyLengthTest : public FakePortFixture<DirectReply> {};

TEST_P(DirectReplyLengthTest, HandsUpWhatOneReadGot)
{
    const auto& row = GetParam();
    line_.answers.push_back({row.answer, 0, {}});
    char reply[600] = "";
    EXPECT_EQ(textOf(rtulink::direct(ctx_, row.request, reply, sizeof reply, 1)), row.text);
    EXPECT_STREQ(reply, row.reply);
    EXPECT_EQ(line_.readsPastInput, row.readsPastInput);
}

INSTANTIATE_TEST_SUITE_P(Replies, DirectReplyLengthTest, testing::ValuesIn(kReplies), qoma::test::RowName{});

} // namespace
} // namespace rtutest
