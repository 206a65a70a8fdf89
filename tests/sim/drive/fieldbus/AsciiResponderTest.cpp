/*
 * Passes single lines, without a carriage return, straight to the ASCII responder and checks the
 * text it returns. An empty optional means silence, for a drive that is not selected or a line
 * that is no valid request; a well-formed request that the drive refuses is answered with command
 * 0F and an error code. The responder remembers whether it is selected and the drive keeps written
 * values, so the order of the requests matters. The last test needs neither and checks how fault
 * switches alter a finished answer.
 */
#include "qoma/sim/AsciiResponder.h"

#include <gtest/gtest.h>

namespace {

using namespace qoma::sim;

class AsciiResponderTest : public testing::Test {
protected:
    void SetUp() override
    {
        drive_.define(28, 2, {0xFFFFFFFF, 4, Access::ReadWrite});
        // A two-byte object with the value 5 and the limits 0 to 100; the write of 0x65 = 101
        // below is just over the upper one.
        drive_.define(2, 7, {5, 2, Access::ReadWrite, 0, 100});
    }
    DriveCore drive_{Identity{"V", "P", "1", 0x00050003, 0x00010012}};
    AsciiResponder responder_{drive_, 7};
};

TEST_F(AsciiResponderTest, AnswersOnlyOnceAddressed)
{
    EXPECT_FALSE(responder_.answer("0201000100000000")) << "not selected yet";
    EXPECT_FALSE(responder_.answer("#08"));
    EXPECT_EQ(responder_.answer("#07"), "#07");
    EXPECT_EQ(responder_.answer("###########07"), "#07") << "wake-up characters in front";
    EXPECT_EQ(responder_.answer("0201000100000000"), "0A01000100050003");
    EXPECT_FALSE(responder_.answer("#12")) << "another drive selected";
    EXPECT_FALSE(responder_.answer("0201000100000000"));
    EXPECT_FALSE(responder_.answer("#0x"));
}

TEST_F(AsciiResponderTest, ReadWriteAndRefusals)
{
    ASSERT_TRUE(responder_.answer("#07"));
    struct Case {
        const char* request;
        const char* answer;
    };
    // A telegram is two digits of command, two of subindex, four of index and eight of value:
    // 0907000200000032 writes 0x32 = 50 to object 2.7. The rows run in order, and later reads
    // depend on that write.
    const Case cases[] = {
        {"0202001C00000000", "0A02001CFFFFFFFF"}, {"0907000200000032", "0907000200000032"},
        {"0207000200000000", "0A07000200000032"}, {"0202000100000000", "0A02000100010012"},
        {"0909006300000001", "0F09006300000021"}, // unknown object
        {"0901000100000001", "0F01000100000022"}, // read-only
        {"0907000200000065", "0F07000200000023"}, // out of range
        {"0207000200000000", "0A07000200000032"}, // the refused write changed nothing
    };
    for (const auto& c : cases) EXPECT_EQ(responder_.answer(c.request).value_or("(none)"), c.answer) << c.request;
    EXPECT_FALSE(responder_.answer("0A07000200000000")) << "an answer's command is no request";
    EXPECT_FALSE(responder_.answer("02070002000000")) << "short telegram";
    EXPECT_FALSE(responder_.answer("020700020000000")) << "one character short";
    EXPECT_FALSE(responder_.answer("02070002000000000")) << "one character long";
    EXPECT_FALSE(responder_.answer("0907000200000033FF")) << "a write with characters after its value";
    // The over-long line carried 0x33, so a value still at 0x32 shows that it was dropped whole
    // and not cut to length and carried out.
    EXPECT_EQ(drive_.value(2, 7), 0x32u) << "the over-long write changed the object";
    EXPECT_FALSE(responder_.answer("0207000200000G00")) << "not hexadecimal";
}

// The answers a foreign or broken drive would give, made from the right one.
TEST(AsciiFaultsTest, SwitchesMakeAnswersThatAreNotTheAnswer)
{
    struct Case {
        const char* name;
        void (*set)(FaultSwitches&);
        const char* answer;
        const char* made;
    };
    // The address, the command code and the object each move to a wrong value: 05 becomes 06, 0A
    // becomes 0B, and object 00FF becomes 0000 without a carry into its high byte. The address
    // switch leaves data frames as they are.
    const Case cases[] = {
        {"none", [](FaultSwitches&) {}, "0A02001C00000007", "0A02001C00000007"},
        {"another address", [](FaultSwitches& f) { f.wrongAddress = true; }, "#05", "#06"},
        {"another address, data frame", [](FaultSwitches& f) { f.wrongAddress = true; }, "0A02001C00000007",
         "0A02001C00000007"},
        {"another command code", [](FaultSwitches& f) { f.wrongFunction = true; }, "0A02001C00000007",
         "0B02001C00000007"},
        {"another command code, write", [](FaultSwitches& f) { f.wrongFunction = true; }, "0902001C00000007",
         "0A02001C00000007"},
        {"another object", [](FaultSwitches& f) { f.wrongObject = true; }, "0A0200FF00000007", "0A02000000000007"},
        {"refusal with code 0", [](FaultSwitches& f) { f.refuseWithCodeZero = true; }, "0902001C00000007",
         "0F02001C00000000"},
    };
    for (const auto& c : cases) {
        FaultSwitches faults;
        c.set(faults);
        std::string answer = c.answer;
        applyAsciiFaults(answer, faults);
        EXPECT_EQ(answer, c.made) << c.name;
    }
}

} // namespace
