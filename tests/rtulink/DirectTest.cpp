#include "SimDriveFixture.h"

#include <memory>
#include <thread>

namespace rtutest {
namespace {

using qoma::sim::FaultSwitches;

TEST_F(SimDriveTest, DirectReadWithCrcReturnsReplyWithoutCrc)
{
    char reply[64];
    EXPECT_EQ(mbDirect("010328020002", reply, sizeof reply, 1), nullptr);
    EXPECT_STREQ(reply, "01030400000007");
    // Lower-case digits are taken too; a write echoes register and count.
    EXPECT_EQ(mbDirect("0110280200020400000063", reply, sizeof reply, 1), nullptr);
    EXPECT_STREQ(reply, "011028020002");
    EXPECT_EQ(drive_.value(40, 1), 0x63u);
    // Without the switch the caller's text must carry the CRC, and the reply
    // keeps it.
    EXPECT_EQ(mbDirect("0103280200026C6B", reply, sizeof reply, 0), nullptr);
    EXPECT_STREQ(reply, "01030400000063BA1A");
    // An exception reply is a reply like any other.
    EXPECT_EQ(mbDirect("010363000002", reply, sizeof reply, 1), nullptr);
    EXPECT_STREQ(reply, "018302");
}

// The library lock keeps each transaction whole on the line, so each caller
// gets the reply to its own request.
TEST_F(SimDriveTest, DirectAndReadInTwoThreadsEachGetTheirOwnReply)
{
    constexpr int kRounds = 30;
    std::thread direct([] {
        for (int i = 0; i < kRounds; ++i) {
            char reply[64] = "";
            EXPECT_EQ(textOf(mbDirect("010328040002", reply, sizeof reply, 1)), "");
            EXPECT_STREQ(reply, "01030400000008"); // object 40.2
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        std::uint32_t word = 0;
        std::uint16_t diagnostic = 0;
        EXPECT_EQ(textOf(mbReadObj(kSlave, reg(40, 1), 2, &word, &diagnostic)), "");
        EXPECT_EQ(word, 7u);
    }
    direct.join();
}

// The 9-byte reply is 7 bytes without CRC, 14 digits: a buffer of 14 takes
// them without a terminator; a smaller one keeps the digits that fit. The
// byte just past the buffer is never written.
TEST_F(SimDriveTest, DirectWritesTheReplyDigitsThatFitTheBuffer)
{
    struct Case {
        std::uint32_t size;
        bool ok;
        std::string written; // the buffer afterwards, filler '#'
    };
    const Case cases[] = {
        {15, true, std::string("01030400000007") + '\0'},
        {14, true, "01030400000007"},
        {13, false, "0103040000000"},
        {4, false, "0103"},
        {1, false, "0"},
    };
    for (const auto& c : cases) {
        std::string buffer(c.size + 1, '#');
        const auto text = mbDirect("010328020002", buffer.data(), c.size, 1);
        EXPECT_EQ(textOf(text), c.ok ? "" : "ERRDLL:response buffer to small") << c.size;
        EXPECT_EQ(buffer, c.written + '#') << c.size;
    }
    EXPECT_EQ(textOf(mbDirect("010328020002", nullptr, 0, 1)), "ERRDLL:response buffer to small");
}

TEST_F(SimDriveTest, DirectRefusesBadRequestsBeforeSending)
{
    char reply[64];
    struct Case {
        const char* request;
        std::string text;
    };
    const std::string tooLong(512, '0');
    // Oddness is judged on the whole text, however long it is.
    const std::string tooLongAndOdd(513, '0');
    const Case cases[] = {
        {"", "ERRDLL:not enough characters in request"},
        {nullptr, "ERRDLL:not enough characters in request"},
        {"01", "ERRDLL:not enough characters in request"},
        {"010", "ERRDLL:odd count of characters in request"},
        {tooLong.c_str(), "ERRDLL:to many characters in request"},
        {tooLongAndOdd.c_str(), "ERRDLL:odd count of characters in request"},
        {"0103XX020002", "ERRDLL:not allowed character at position: 4"},
        {"01-3", "ERRDLL:not allowed character at position: 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(mbDirect(c.request, reply, sizeof reply, 1)), c.text) << (c.request ? c.request : "null");
    EXPECT_TRUE(drive_.accessLog().empty());
}

TEST_F(SimDriveTest, DirectReportsReplyFaults)
{
    shortenTimeouts();
    char reply[64];
    FaultSwitches faults;
    faults.badCrc = true;
    drive_.setFaults(faults);
    // Received CRC 0x1DBA with its high byte flipped; computed 0x1D45... as hex without zeros.
    const auto text = textOf(mbDirect("010328020002", reply, sizeof reply, 1));
    EXPECT_EQ(text.rfind("ERRDLL:wrong CRC in response frame. actual value:", 0), 0u) << text;
    EXPECT_NE(text.find(" rated value:"), std::string::npos);
    EXPECT_STREQ(reply, "01030400000007"); // the reply text is written all the same

    struct Case {
        void (*set)(FaultSwitches&);
        const char* request;
        std::string text;
    };
    const Case cases[] = {
        {[](FaultSwitches& f) { f.noAnswer = true; }, "010328020002", "ERRDLL:got no response   65535"},
        {[](FaultSwitches& f) { f.noAnswer = true; }, "012B0E0100", "ERRDLL:got no response   65535"},
        {[](FaultSwitches& f) { f.wrongAddress = true; }, "010328020002", "ERRDLL:wrong address received. "},
        {[](FaultSwitches& f) { f.wrongFunction = true; }, "0110280200020400000001",
         "ERRDLL:wrong request code received. "},
        {[](FaultSwitches& f) { f.answerBytes = 4; }, "010328020002", "ERRDLL:uncompleted packet2   - received  65535"},
        {[](FaultSwitches& f) { f.answerBytes = 2; }, "012B0E0100", "ERRDLL:not enough data to check CRC"},
    };
    for (const auto& c : cases) {
        FaultSwitches f;
        c.set(f);
        drive_.setFaults(f);
        EXPECT_EQ(textOf(mbDirect(c.request, reply, sizeof reply, 1)), c.text) << c.request;
    }
}

TEST_F(SimDriveTest, DirectIdentificationAndDiagnostics)
{
    char reply[256];
    EXPECT_EQ(mbDirect("012B0E0100", reply, sizeof reply, 1), nullptr);
    const std::string text = reply;
    ASSERT_EQ(text.size(), 112u);
    EXPECT_EQ(text.substr(20, 16), "54415256454C494E"); // "TARVELIN"...
    EXPECT_EQ(mbDirect("010800020000", reply, sizeof reply, 1), nullptr);
    EXPECT_STREQ(reply, "010800020000");
}

TEST_F(SimDriveTest, DirectUploadOfTheRecorder)
{
    std::vector<std::uint8_t> data(250);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    drive_.setRecorderData(data);
    char reply[600];
    EXPECT_EQ(mbDirect("015A0000335152322E00000020", reply, sizeof reply, 1), nullptr);
    EXPECT_STREQ(reply, "015A0000FE");
    std::string uploaded;
    for (int packet = 1; packet <= 3; ++packet) {
        char request[32];
        std::snprintf(request, sizeof request, "015A000034%04X%04X", 0x0100, packet);
        ASSERT_EQ(mbDirect(request, reply, sizeof reply, 1), nullptr);
        const std::string answer = reply;
        ASSERT_EQ(answer.substr(8, 2), "FE");
        const auto n = std::stoul(answer.substr(14, 4), nullptr, 16);
        uploaded += answer.substr(18, 2 * n);
        if (answer.substr(10, 4) != "0000") break;
    }
    EXPECT_EQ(uploaded.size(), 2 * data.size());
    EXPECT_EQ(uploaded.substr(0, 8), "00010203");
    EXPECT_EQ(mbDirect("015A0000350100"
                       "0000",
                       reply, sizeof reply, 1),
              nullptr);
    EXPECT_STREQ(reply, "015A0000FE");
}

} // namespace
} // namespace rtutest
