// Replies no real slave sends, played through a bare pseudo-terminal.
#include "fixtures/rtu/PortFolder.h"
#include "fixtures/rtu/PseudoTerminal.h"
#include "qoma/sim/RtuRequest.h"
#include "rtulink/rtulink.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
constexpr std::uint16_t kCom = 9;

std::string textOf(MbErrorText text)
{
    char copy[256];
    mbStrCpyErrorString(copy, text);
    return copy;
}

class ScriptedSlaveTest : public testing::Test {
protected:
    void SetUp() override
    {
        ports_.link(kCom, pty_.devicePath());
        ASSERT_EQ(mbOpen(kCom, 38400, 0), nullptr);
    }
    void TearDown() override
    {
        if (slave_.joinable())
            slave_.join();
        mbClose();
    }
    // Answers the next request of the given length with the reply (CRC added).
    void answerNext(std::size_t requestBytes, Bytes reply)
    {
        qoma::sim::appendRtuCrc(reply);
        slave_ = std::thread([this, requestBytes, reply] {
            if (pty_.receive(requestBytes, 5000ms).size() == requestBytes)
                pty_.send(reply);
        });
    }

    qoma::testing::PortFolder ports_;
    qoma::testing::PseudoTerminal pty_;
    std::thread slave_;
};

TEST_F(ScriptedSlaveTest, ReadReplyLongerThanTheCallersWordsIsRefused)
{
    std::uint32_t word = 0;
    std::uint16_t diagnostic = 0;
    Bytes reply{1, 0x03, 12};
    for (int i = 0; i < 12; ++i)
        reply.push_back(static_cast<std::uint8_t>(0x10 + i));
    answerNext(8, reply);
    EXPECT_EQ(textOf(mbReadObj(1, 0x2802, 2, &word, &diagnostic)), "ERRDLL:wrong byte count received.  12");
    EXPECT_EQ(word, 0u);
}

TEST_F(ScriptedSlaveTest, DirectCarriesTheLongestReplyWithItsCrc)
{
    // 3 + 255 + 2 bytes: the CRC covers 258 bytes.
    Bytes reply{1, 0x03, 255};
    for (int i = 0; i < 255; ++i)
        reply.push_back(static_cast<std::uint8_t>(i));
    answerNext(8, reply);
    auto buffer = std::make_unique<char[]>(2 * 258 + 1);
    EXPECT_EQ(mbDirect("01030000007F", buffer.get(), 2 * 258 + 1, 1), nullptr);
    EXPECT_EQ(std::string(buffer.get()).size(), 516u);
    EXPECT_EQ(std::string(buffer.get()).substr(0, 10), "0103FF0001");
}

} // namespace
