// Direct requests whose reply length the reply itself tells, played on a fake
// line that counts the reads asking for more than the line holds: on a real
// line each of those ends only when the line has been silent for the read
// interval, which would cost every exchange that much.
#include "ErrorTextOf.h"
#include "FakePortFixture.h"
#include "fixtures/RowNames.h"
#include "Frames.h"
#include "RtuPort.h"
#include "Transactions.h"

#include <gtest/gtest.h>

#include <memory>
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

const DirectReply kReplies[] = {
    {"UploadBeginAccepted", "015A0000335152322E00000020", withCrc({1, 0x5A, 0, 0, 0xFE}), "", "015A0000FE", 0},
    {"UploadBlockWithData", "015A00003401000001", withCrc({1, 0x5A, 0, 0, 0xFE, 0, 0, 0, 3, 0xAA, 0xBB, 0xCC}), "",
     "015A0000FE00000003AABBCC", 0},
    {"UploadLastBlock", "015A00003401000002", withCrc({1, 0x5A, 0, 0, 0xFE, 0, 1, 0, 1, 0x42}), "",
     "015A0000FE0001000142", 0},
    {"UploadBlockEmpty", "015A00003401000002", withCrc({1, 0x5A, 0, 0, 0xFE, 0, 1, 0, 0}), "", "015A0000FE00010000", 0},
    // A refused block has its status only.
    {"UploadBlockRefused", "015A00003401000009", withCrc({1, 0x5A, 0, 0, 0x01}), "", "015A000001", 0},
    {"UploadEnd", "015A00003501000000", withCrc({1, 0x5A, 0, 0, 0xFE}), "", "015A0000FE", 0},
    {"UploadException", "015A00003401000001", withCrc({1, 0xDA, 0x01}), "", "01DA01", 0},
    // The data length tells of more bytes than came.
    {"UploadBlockCutShort", "015A00003401000001", Bytes{1, 0x5A, 0, 0, 0xFE, 0, 0, 0, 3, 0xAA, 0xBB},
     "ERRDLL:uncompleted packet2   - received  65535", "", 1},
    // The head came, then nothing.
    {"UploadBlockOnlyItsHead", "015A00003401000001", Bytes{1, 0x5A, 0, 0, 0xFE},
     "ERRDLL:uncompleted packet2 0 - received  65535", "", 1},
    // A service of unknown reply layout: whatever comes until the line is
    // silent, as for any function the library does not know.
    {"UploadUnknownService", "015A00003601000001", withCrc({1, 0x5A, 0, 0, 0xFE, 0x11}), "", "015A0000FE11", 1},
};

class DirectReplyLengthTest : public FakePortFixture<DirectReply> {};

TEST_P(DirectReplyLengthTest, HandsUpTheFrameItsLengthTells)
{
    const auto& row = GetParam();
    line_.answers.push_back({row.answer, 0, {}});
    char reply[600] = "";
    EXPECT_EQ(textOf(rtulink::direct(ctx_, row.request, reply, sizeof reply, 1)), row.text);
    if (row.text.empty()) {
        EXPECT_STREQ(reply, row.reply);
    }
    EXPECT_EQ(line_.readsPastInput, row.readsPastInput);
}

INSTANTIATE_TEST_SUITE_P(Replies, DirectReplyLengthTest, testing::ValuesIn(kReplies), qoma::test::RowName{});

} // namespace
} // namespace rtutest
