#include "qoma/serial/SerialPort.h"
#include "qoma/sim/RtuFramer.h"
#include "qoma/sim/RtuFrontEnd.h"
#include "qoma/sim/RtuRequest.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using namespace qoma::sim;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kTotalTimeoutMs = 1000;

class RtuFrontEndTest : public testing::Test {
protected:
    void SetUp() override
    {
        drive_.define(130, 5, {0x11223344, 4, Access::ReadWrite});
        ASSERT_EQ(port_.open(rtu_.devicePath()), 0);
        ASSERT_EQ(port_.configure({38400, 8, qoma::serial::Parity::None, 1}), 0);
        port_.setTimeouts({20, kTotalTimeoutMs, 1000});
    }

    Bytes exchange(Bytes request, std::size_t expected = 64)
    {
        appendRtuCrc(request);
        EXPECT_EQ(port_.write(request.data(), request.size()).count, request.size());
        Bytes reply(expected);
        reply.resize(port_.read(reply.data(), reply.size()).count);
        return reply;
    }

    static Bytes withCrc(Bytes frame)
    {
        appendRtuCrc(frame);
        return frame;
    }

    DriveCore drive_;
    RtuFrontEnd rtu_{drive_, RtuSettings{}};
    qoma::serial::SerialPort port_;
};

const Bytes kRead = {1, 0x03, 0x82, 0x0A, 0x00, 0x02};
const Bytes kGoodReply = {1, 0x03, 4, 0x11, 0x22, 0x33, 0x44};

TEST_F(RtuFrontEndTest, AnswersItsAddressAndTheCommonAddress)
{
    EXPECT_EQ(exchange(kRead, 9), withCrc(kGoodReply));
    EXPECT_EQ(exchange({248, 0x03, 0x82, 0x0A, 0x00, 0x02}, 9), withCrc({248, 0x03, 4, 0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(exchange({2, 0x03, 0x82, 0x0A, 0x00, 0x02}), Bytes{});
    // A request with a broken CRC is ignored, as on a real line.
    Bytes broken = withCrc(kRead);
    broken.back() ^= 1;
    port_.write(broken.data(), broken.size());
    Bytes reply(16);
    EXPECT_EQ(port_.read(reply.data(), reply.size()).count, 0u);
    EXPECT_EQ(drive_.accessLog().size(), 2u);
}

TEST_F(RtuFrontEndTest, FaultSwitchesChangeTheAnswer)
{
    struct Case {
        const char* name;
        FaultSwitches faults;
        Bytes expected;
    };
    const Bytes good = withCrc(kGoodReply);
    Bytes badCrc = good;
    badCrc.back() ^= 0xFF;
    const auto with = [](auto set) {
        FaultSwitches faults;
        set(faults);
        return faults;
    };
    std::vector<Case> cases = {
        {"no answer", with([](auto& f) { f.noAnswer = true; }), {}},
        {"wrong address", with([](auto& f) { f.wrongAddress = true; }), withCrc({2, 0x03, 4, 0x11, 0x22, 0x33, 0x44})},
        {"wrong function", with([](auto& f) { f.wrongFunction = true; }),
         withCrc({1, 0x04, 4, 0x11, 0x22, 0x33, 0x44})},
        {"short answer", with([](auto& f) { f.answerBytes = 5; }), Bytes(good.begin(), good.begin() + 5)},
        {"bad crc", with([](auto& f) { f.badCrc = true; }), badCrc},
        {"exception", with([](auto& f) { f.exceptionCode = 4; }), withCrc({1, 0x83, 4})},
        {"late answer", with([](auto& f) { f.lateAnswer = std::chrono::milliseconds(30); }), good},
        {"refusal with code 0", with([](auto& f) { f.refuseWithCodeZero = true; }), withCrc({1, 0x83, 0})},
        // A read's answer names no register.
        {"another object", with([](auto& f) { f.wrongObject = true; }), good},
    };
    for (const auto& c : cases) {
        drive_.setFaults(c.faults);
        EXPECT_EQ(exchange(kRead, c.expected.empty() ? 9 : c.expected.size()), c.expected) << c.name;
    }
    // A write's echo names another register.
    drive_.setFaults(with([](auto& f) { f.wrongObject = true; }));
    EXPECT_EQ(exchange({1, 0x10, 0x82, 0x0A, 0x00, 0x02, 4, 0x11, 0x22, 0x33, 0x44}, 8),
              withCrc({1, 0x10, 0x82, 0x0B, 0x00, 0x02}));
    drive_.setFaults(with([](auto& f) { f.deadAfterAnswers = 1; }));
    EXPECT_EQ(exchange(kRead, 9), good);
    EXPECT_EQ(exchange(kRead, 9), Bytes{});
}

// Output that answers nothing follows the answer after the stray gap, and
// each piece is counted once it went out.
TEST_F(RtuFrontEndTest, ACopyOrJunkFollowsTheAnswer)
{
    const Bytes good = withCrc(kGoodReply);
    const auto junk = junkBytes(6);
    struct Case {
        const char* name;
        FaultSwitches faults;
        Bytes after;
    };
    FaultSwitches twice;
    twice.answerTwice = true;
    FaultSwitches junkAfter;
    junkAfter.junkAfterAnswer = junk.size();
    for (const Case& c : {Case{"twice", twice, good}, Case{"junk", junkAfter, junk}}) {
        drive_.setFaults(c.faults);
        const auto before = drive_.straySends();
        EXPECT_EQ(exchange(kRead, good.size()), good) << c.name;
        Bytes after(c.after.size());
        after.resize(port_.read(after.data(), after.size()).count);
        EXPECT_EQ(after, c.after) << c.name;
        EXPECT_TRUE(drive_.waitForStraySends(before + 1, std::chrono::seconds(5))) << c.name;
    }
    drive_.setFaults({});
    EXPECT_EQ(exchange(kRead, 9), good);
}

TEST_F(RtuFrontEndTest, FrameOfUnknownFunctionEndsAtTheSilence)
{
    EXPECT_EQ(exchange({1, 0x41, 0x01, 0x02}, 5), withCrc({1, 0xC1, 1}));
}

TEST_F(RtuFrontEndTest, BroadcastWriteIsCarriedOutWithoutAnAnswer)
{
    // Object 130.5 is register 0x820A.
    EXPECT_EQ(exchange({0, 0x10, 0x82, 0x0A, 0x00, 0x02, 4, 0xCA, 0xFE, 0xF0, 0x0D}), Bytes{});
    EXPECT_EQ(drive_.value(130, 5), 0xCAFEF00Du);
    // Reading is no broadcast request: not carried out, not answered.
    EXPECT_EQ(exchange({0, 0x03, 0x82, 0x0A, 0x00, 0x02}), Bytes{});
    EXPECT_EQ(drive_.accessLog().size(), 1u);
    // The line is free for the next request at once.
    EXPECT_EQ(exchange(kRead, 9), withCrc({1, 0x03, 4, 0xCA, 0xFE, 0xF0, 0x0D}));
}

TEST_F(RtuFrontEndTest, RequestRightAfterNoiseWithoutAPauseIsAnswered)
{
    // Longer than any frame, of no function the drive knows, and no silence
    // before the request: the drive finds the request in it.
    Bytes noise = {1, 0x41};
    noise.resize(3000, 0xA5);
    Bytes request = withCrc(kRead);
    noise.insert(noise.end(), request.begin(), request.end());
    ASSERT_EQ(port_.write(noise.data(), noise.size()).count, noise.size());
    Bytes reply(9);
    reply.resize(port_.read(reply.data(), reply.size()).count);
    EXPECT_EQ(reply, withCrc(kGoodReply));
    // A request after the line's silence is answered as ever.
    EXPECT_EQ(exchange(kRead, 9), withCrc(kGoodReply));
}

TEST(RtuFramerTest, NoiseWithoutAPauseKeepsTheBufferBounded)
{
    RtuFramer framer;
    const Bytes noise(512, 0x41); // function 0x41 at every position
    for (int i = 0; i < 2000; ++i) {
        framer.push(noise.data(), noise.size());
        EXPECT_FALSE(framer.next(false));
        ASSERT_LE(framer.buffered(), kMaxRtuFrameBytes) << "after " << i + 1 << " pieces";
    }
    Bytes request = {1, 0x03, 0x82, 0x0A, 0x00, 0x02};
    appendRtuCrc(request);
    framer.push(request.data(), request.size());
    EXPECT_EQ(framer.next(false), request);
    EXPECT_TRUE(framer.empty());
}

TEST(RtuFrontEndTimingTest, LineTimingStillAnswers)
{
    DriveCore drive;
    RtuFrontEnd rtu(drive, RtuSettings{.address = 1, .baud = 9600, .lineTiming = true});
    qoma::serial::SerialPort port;
    ASSERT_EQ(port.open(rtu.devicePath()), 0);
    port.setTimeouts({50, 2000, 1000});
    for (int i = 0; i < 3; ++i) {
        Bytes request = {1, 0x03, 0x01, 0x02, 0x00, 0x02};
        appendRtuCrc(request);
        port.write(request.data(), request.size());
        Bytes reply(9);
        EXPECT_EQ(port.read(reply.data(), reply.size()).count, 9u);
        EXPECT_TRUE(rtuCrcValid(reply));
    }
}

// A drive that could not answer in time has its reply on the line late; the
// silence before the next request counts from then, not from when the reply
// was due. A client that asks again at once after the late reply gets its
// answer no sooner than that silence, its request and the answer after the
// drive could go on.
TEST(RtuFrontEndTimingTest, SilenceCountsFromALateReply)
{
    constexpr std::uint32_t kBaud = 2400;
    const std::chrono::nanoseconds charTime(11'000'000'000LL / kBaud);
    DriveCore drive;
    RtuFrontEnd rtu(drive, RtuSettings{.address = 1, .baud = kBaud, .lineTiming = true});
    qoma::serial::SerialPort port;
    ASSERT_EQ(port.open(rtu.devicePath()), 0);
    port.setTimeouts({50, 2000, 1000});
    Bytes request = {1, 0x03, 0x01, 0x02, 0x00, 0x02};
    appendRtuCrc(request);

    // The drive is held far longer than request and reply take on the line.
    std::promise<void> held;
    std::chrono::steady_clock::time_point released;
    std::thread holder([&] {
        drive.locked([&](ObjectDictionary&) {
            held.set_value();
            std::this_thread::sleep_for(charTime * 40);
            released = std::chrono::steady_clock::now();
        });
    });
    const bool holding = held.get_future().wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    Bytes reply(9);
    if (holding) {
        port.write(request.data(), request.size());
        EXPECT_EQ(port.read(reply.data(), reply.size()).count, 9u);
    }
    holder.join();
    ASSERT_TRUE(holding);

    port.write(request.data(), request.size());
    EXPECT_EQ(port.read(reply.data(), reply.size()).count, 9u);
    const auto answered = std::chrono::steady_clock::now();
    EXPECT_GE(answered - released, charTime * (7 + 2 * (request.size() + reply.size())) / 2);
}

} // namespace
