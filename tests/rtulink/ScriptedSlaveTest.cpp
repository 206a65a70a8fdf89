// Replies no real slave sends, played through a bare pseudo-terminal.
#include "ErrorTextOf.h"
#include "fixtures/RowNames.h"
#include "ScriptedSlave.h"

#include "fixtures/TempFolder.h"
#include "fixtures/rtu/PortFolder.h"
#include "qoma/sim/RtuRequest.h"
#include "rtulink/rtulink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>

namespace rtutest {
namespace {

using namespace std::chrono_literals;
constexpr std::uint16_t kCom = 9;
constexpr std::uint16_t kRegister = 0x2802;
constexpr std::uint32_t kStaleWords[2] = {0xAAAAAAAA, 0xBBBBBBBB};
constexpr std::uint16_t kStaleDiagnostic = 0xEEEE;
// Request lengths: a read and the diagnostic read take 8 bytes, a write of
// one word 13.
constexpr std::size_t kRead = 8;
constexpr std::size_t kWriteOneWord = 13;

// A request given as text goes out with its CRC.
std::size_t directRequestBytes(const char* requestHex)
{
    return std::string_view(requestHex).size() / 2 + 2;
}

using rtutest::textOf;

// The function 3 reply with a byte count and that many data bytes.
Bytes readReply(std::uint8_t byteCount)
{
    Bytes reply{1, 0x03, byteCount};
    for (int i = 0; i < byteCount; ++i) reply.push_back(static_cast<std::uint8_t>(0xA1 + i));
    return withCrc(reply);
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
        slave_.finish();
        mbClose();
    }

    qoma::testing::PortFolder ports_;
    qoma::testing::PseudoTerminal pty_;
    ScriptedSlave slave_{pty_};
};

TEST_F(ScriptedSlaveTest, ReadReplyOfExactlyTheRegistersAskedIsTaken)
{
    slave_.play({{kRead, readReply(8)}});
    std::uint32_t words[2] = {kStaleWords[0], kStaleWords[1]};
    std::uint16_t diagnostic = kStaleDiagnostic;
    EXPECT_EQ(mbReadObj(1, kRegister, 4, words, &diagnostic), nullptr);
    EXPECT_EQ(words[0], 0xA1A2A3A4u);
    EXPECT_EQ(words[1], 0xA5A6A7A8u);
    EXPECT_EQ(diagnostic, 0);
}

TEST_F(ScriptedSlaveTest, DirectCarriesTheLongestReplyWithItsCrc)
{
    // 3 + 255 + 2 bytes: the CRC covers 258 bytes.
    Bytes reply{1, 0x03, 255};
    for (int i = 0; i < 255; ++i) reply.push_back(static_cast<std::uint8_t>(i));
    slave_.play({{kRead, withCrc(reply)}});
    auto buffer = std::make_unique<char[]>(2 * 258 + 1);
    EXPECT_EQ(mbDirect("01030000007F", buffer.get(), 2 * 258 + 1, 1), nullptr);
    EXPECT_EQ(std::string(buffer.get()).size(), 516u);
    EXPECT_EQ(std::string(buffer.get()).substr(0, 10), "0103FF0001");
}

TEST_F(ScriptedSlaveTest, WriteOfTheLargestFrameGoesOutWholeAndMoreIsRefused)
{
    std::uint32_t words[63];
    for (std::uint32_t i = 0; i < 63; ++i) words[i] = 0x01020304u * (i + 1);
    slave_.play({{7 + 248 + 2, withCrc({1, 0x10, 0x28, 0x02, 0, 124})}, {kRead, readReply(4)}});
    std::uint16_t diagnostic = kStaleDiagnostic;
    EXPECT_EQ(mbWriteObj(1, kRegister, 124, words, &diagnostic), nullptr);
    EXPECT_EQ(diagnostic, 0);
    // One register more, and one word more.
    EXPECT_EQ(textOf(mbWriteObj(1, kRegister, 125, words, &diagnostic)), "ERRDLL:not allowed register count 125");
    EXPECT_EQ(textOf(mbWriteObj(1, kRegister, 126, words, &diagnostic)), "ERRDLL:not allowed register count 126");
    // The refused writes sent nothing: the next request the slave hears is the read.
    std::uint32_t word = 0;
    EXPECT_EQ(mbReadObj(1, kRegister, 2, &word, &diagnostic), nullptr);

    const auto heard = slave_.finish();
    ASSERT_EQ(heard.size(), 2u);
    const auto& frame = heard[0].request;
    ASSERT_EQ(frame.size(), 257u);
    EXPECT_TRUE(qoma::sim::rtuCrcValid(frame));
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 7), (Bytes{1, 0x10, 0x28, 0x02, 0, 124, 248}));
    // The 62nd word is the last in the frame, high byte first.
    const std::size_t last = 7 + 4 * 61;
    EXPECT_EQ(Bytes(frame.begin() + last, frame.begin() + last + 4),
              (Bytes{static_cast<std::uint8_t>(words[61] >> 24), static_cast<std::uint8_t>(words[61] >> 16),
                     static_cast<std::uint8_t>(words[61] >> 8), static_cast<std::uint8_t>(words[61])}));
    EXPECT_EQ(heard[1].request, withCrc({1, 0x03, 0x28, 0x02, 0, 2}));
}

// Answers that are well framed and carry a good CRC but do not answer the
// request: each is refused, and the caller's words and diagnostic value stay
// as they were unless the row says otherwise.
enum class Call { ReadFourRegisters, WriteOneWord };

struct BadAnswer {
    const char* name;
    Call call;
    std::vector<Exchange> script;
    std::string text;
    std::optional<std::uint16_t> diagnostic; // none: left as it was
};

const BadAnswer kBadAnswers[] = {
    {"ByteCountOneRegisterShort",
     Call::ReadFourRegisters,
     {{kRead, readReply(6)}},
     "ERRDLL:wrong byte count received.  6",
     {}},
    {"ByteCountOneRegisterLong",
     Call::ReadFourRegisters,
     {{kRead, readReply(10)}},
     "ERRDLL:wrong byte count received.  10",
     {}},
    {"ByteCountOfHalfTheRegisters",
     Call::ReadFourRegisters,
     {{kRead, readReply(4)}},
     "ERRDLL:wrong byte count received.  4",
     {}},
    {"ByteCountZero", Call::ReadFourRegisters, {{kRead, readReply(0)}}, "ERRDLL:wrong byte count received.  0", {}},
    {"ByteCountOdd", Call::ReadFourRegisters, {{kRead, readReply(7)}}, "ERRDLL:wrong byte count received.  7", {}},
    {"ByteCountFarBeyondTheWords",
     Call::ReadFourRegisters,
     {{kRead, readReply(24)}},
     "ERRDLL:wrong byte count received.  24",
     {}},
    {"WriteEchoOfAnotherRegister",
     Call::WriteOneWord,
     {{kWriteOneWord, withCrc({1, 0x10, 0x28, 0x04, 0, 2})}},
     "ERRDLL:wrong address received. ",
     {}},
    {"WriteEchoOfAnotherCount",
     Call::WriteOneWord,
     {{kWriteOneWord, withCrc({1, 0x10, 0x28, 0x02, 0, 4})}},
     "ERRDLL:not allowed register count 4",
     {}},
    {"DiagnosticEchoOfAnotherSubFunction",
     Call::ReadFourRegisters,
     {{kRead, withCrc({1, 0x83, 4})}, {kRead, withCrc({1, 0x08, 0, 0, 0, 0x42})}},
     "ERRDLL:Error while reading diagnostic register.  65532",
     {}},
    {"DiagnosticAfterWriteEchoOfAnotherSubFunction",
     Call::WriteOneWord,
     {{kWriteOneWord, withCrc({1, 0x90, 4})}, {kRead, withCrc({1, 0x08, 0, 0x0A, 0, 0x42})}},
     "ERRDLL:Error while reading diagnostic register.  65532",
     {}},
    {"DiagnosticRefusedPassesItsExceptionCode",
     Call::ReadFourRegisters,
     {{kRead, withCrc({1, 0x83, 4})}, {kRead, withCrc({1, 0x88, 3})}},
     "ERRDLL:Error while reading diagnostic register.  0",
     3},
};

using qoma::test::PrintTo;

class BadAnswerTest : public ScriptedSlaveTest, public testing::WithParamInterface<BadAnswer> {};

TEST_P(BadAnswerTest, IsRefusedAndLeavesTheCallersValues)
{
    const auto& row = GetParam();
    slave_.play(row.script);
    std::uint32_t words[2] = {kStaleWords[0], kStaleWords[1]};
    std::uint16_t diagnostic = kStaleDiagnostic;
    const auto text = row.call == Call::ReadFourRegisters ? mbReadObj(1, kRegister, 4, words, &diagnostic)
                                                          : mbWriteObj(1, kRegister, 2, words, &diagnostic);
    EXPECT_EQ(textOf(text), row.text);
    EXPECT_EQ(words[0], kStaleWords[0]);
    EXPECT_EQ(words[1], kStaleWords[1]);
    EXPECT_EQ(diagnostic, row.diagnostic.value_or(kStaleDiagnostic));
    // Every request of the script came: the answer was judged, not missed.
    const auto heard = slave_.finish();
    ASSERT_EQ(heard.size(), row.script.size());
    for (std::size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(heard[i].request.size(), row.script[i].requestBytes) << i;
}

INSTANTIATE_TEST_SUITE_P(Answers, BadAnswerTest, testing::ValuesIn(kBadAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// Consecutive requests keep 3.5 characters of 11 bits of silence after the
// last frame on the line, measured where the frames arrive. The slave answers
// in the line's own time, so its reply is the line's last activity and the
// request before it no longer covers the silence; its times can only make
// the silence look longer than it was (see ScriptedSlave), so this lower
// bound holds however loaded the machine is. At the high rate a missing
// silence shows as soon as one of the replies is read in less than 3.5
// characters (334 us), hence a longer script there.
struct SilenceRow {
    std::uint32_t baud;
    int rounds;
};

void PrintTo(const SilenceRow& row, std::ostream* out)
{
    *out << row.baud << " baud";
}

class LineSilenceTest : public ScriptedSlaveTest, public testing::WithParamInterface<SilenceRow> {};

TEST_P(LineSilenceTest, FollowsEveryReplyBeforeTheNextRequest)
{
    const auto [baud, rounds] = GetParam();
    ASSERT_EQ(mbOpen(kCom, baud, 0), nullptr);
    std::vector<Exchange> script;
    for (int round = 0; round < rounds; ++round) {
        script.push_back({kRead, readReply(4)});
        script.push_back({kRead, withCrc({1, 0x83, 2})}); // refused: the diagnostic read follows at once
        script.push_back({kRead, withCrc({1, 0x08, 0, 2, 0, 0x21})});
        script.push_back({kWriteOneWord, withCrc({1, 0x10, 0x28, 0x02, 0, 2})});
    }
    const std::chrono::nanoseconds charTime(11'000'000'000LL / baud);
    slave_.play(script, charTime);
    for (int round = 0; round < rounds; ++round) {
        std::uint32_t word = 0;
        std::uint16_t diagnostic = 0;
        EXPECT_EQ(mbReadObj(1, kRegister, 2, &word, &diagnostic), nullptr);
        EXPECT_NE(mbReadObj(1, kRegister, 2, &word, &diagnostic), nullptr);
        EXPECT_EQ(diagnostic, 0x21);
        EXPECT_EQ(mbWriteObj(1, kRegister, 2, &word, &diagnostic), nullptr);
    }

    const auto heard = slave_.finish();
    ASSERT_EQ(heard.size(), script.size());
    const std::chrono::nanoseconds silence(38'500'000'000LL / baud);
    for (std::size_t i = 1; i < heard.size(); ++i)
        EXPECT_GE(heard[i].arrived - heard[i - 1].replied, silence) << "before request " << i;
}

// Bytes that come after a reply are discarded before the next request and
// do not pass for the head of the next reply.
TEST_F(ScriptedSlaveTest, InputAfterAReplyIsDiscarded)
{
    constexpr std::uint32_t kBaud = 1200;
    ASSERT_EQ(mbOpen(kCom, kBaud, 0), nullptr);
    const std::chrono::nanoseconds charTime(11'000'000'000LL / kBaud);
    slave_.play({{kRead, readReply(4), {0x01, 0x03}}, {kRead, readReply(4)}}, charTime);
    std::uint32_t word = 0;
    std::uint16_t diagnostic = 0;
    EXPECT_EQ(mbReadObj(1, kRegister, 2, &word, &diagnostic), nullptr);
    // The trailing bytes are on the line before the next request.
    ASSERT_TRUE(slave_.waitForTrailers(1, 2000ms));
    word = 0;
    EXPECT_EQ(textOf(mbReadObj(1, kRegister, 2, &word, &diagnostic)), "");
    EXPECT_EQ(word, 0xA1A2A3A4u);
    EXPECT_EQ(slave_.finish().size(), 2u);
}

// Bytes that came in the same burst as a reply are taken from the device
// with it; a request long after the silence discards them all the same.
TEST_F(ScriptedSlaveTest, BytesThatCameWithAReplyDoNotPassForTheNext)
{
    Bytes withExtra = readReply(4);
    withExtra.insert(withExtra.end(), {0x01, 0x03});
    slave_.play({{kRead, withExtra}, {kRead, readReply(4)}});
    std::uint32_t word = 0;
    std::uint16_t diagnostic = 0;
    EXPECT_EQ(textOf(mbReadObj(1, kRegister, 2, &word, &diagnostic)), "");
    // Past the request's 8 characters and the silence at 38400 baud.
    std::this_thread::sleep_for(4ms);
    word = 0;
    EXPECT_EQ(textOf(mbReadObj(1, kRegister, 2, &word, &diagnostic)), "");
    EXPECT_EQ(word, 0xA1A2A3A4u);
    EXPECT_EQ(slave_.finish().size(), 2u);
}

// A reply that comes late behind junk, a short or a broken frame, or whose
// rest comes late: the read fails, and the next request waits that reply out,
// so the next read gets its own register's value, never the one before; on
// both roads of a read (the library's own read, the component's request as
// text).
enum class ReadRoad { ReadObj, Direct };

struct LateReplyRow {
    const char* name;
    Bytes atOnce; // what comes the moment the request is heard
    Bytes late;   // what comes a tenth of a second later
    std::string readText;
};

const Bytes kFirstRegistersReply = withCrc({1, 0x03, 4, 0xA1, 0xA2, 0xA3, 0xA4});
const Bytes kSecondRegistersReply = withCrc({1, 0x03, 4, 0xC1, 0xC2, 0xC3, 0xC4});

Bytes lastByteFlipped(Bytes frame)
{
    frame.back() ^= 0xFF;
    return frame;
}

const LateReplyRow kLateReplies[] = {
    {"ThreeJunkBytes", {0xFF, 0x00, 0xFF}, kFirstRegistersReply, "ERRDLL:wrong address received. "},
    {"JunkWithTheSlavesAddress", {0x01, 0x55, 0xAA}, kFirstRegistersReply, "ERRDLL:wrong request code received. "},
    {"HeadCutShort", {0x01, 0x03}, kFirstRegistersReply, "ERRDLL:uncompleted packet1   - received  65535"},
    {"DataCutShort", {0x01, 0x03, 0x04, 0xA1}, kFirstRegistersReply, "ERRDLL:uncompleted packet2   - received  65535"},
    {"BadCrc", lastByteFlipped(kFirstRegistersReply), kFirstRegistersReply, "ERRDLL:checksum-error.  65535"},
    {"JunkThenTheReplyWhoseRestComesLate",
     {0xFF, 0x01, 0x03, 0x04},
     Bytes(kFirstRegistersReply.begin() + 3, kFirstRegistersReply.end()),
     "ERRDLL:wrong address received. "},
};

class LateReplyTest : public ScriptedSlaveTest,
                      public testing::WithParamInterface<std::tuple<LateReplyRow, ReadRoad>> {};

TEST_P(LateReplyTest, IsWaitedOutAndTheNextReadGetsItsOwnRegister)
{
    const auto& [row, road] = GetParam();
    // Long enough that the late bytes come well inside it however loaded the machine.
    ASSERT_EQ(SetTimeout(20, 1000, 1000), nullptr);
    slave_.play({{kRead, row.atOnce, row.late, 100ms}, {kRead, kSecondRegistersReply}});
    std::uint32_t word = kStaleWords[0];
    std::uint16_t diagnostic = kStaleDiagnostic;
    if (road == ReadRoad::ReadObj) {
        EXPECT_EQ(textOf(mbReadObj(1, kRegister, 2, &word, &diagnostic)), row.readText);
        EXPECT_EQ(word, kStaleWords[0]);
        EXPECT_EQ(textOf(mbReadObj(1, kRegister + 2, 2, &word, &diagnostic)), "");
        EXPECT_EQ(word, 0xC1C2C3C4u);
    } else {
        char reply[64] = {};
        EXPECT_NE(textOf(mbDirect("010328020002", reply, sizeof reply, 1)), "");
        EXPECT_EQ(textOf(mbDirect("010328040002", reply, sizeof reply, 1)), "");
        EXPECT_STREQ(reply, "010304C1C2C3C4");
    }
    const auto heard = slave_.finish();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].request, withCrc({1, 0x03, 0x28, 0x04, 0, 2}));
}

INSTANTIATE_TEST_SUITE_P(Replies, LateReplyTest,
                         testing::Combine(testing::ValuesIn(kLateReplies),
                                          testing::Values(ReadRoad::ReadObj, ReadRoad::Direct)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == ReadRoad::ReadObj ? "ThroughReadObj" : "ThroughDirect");
                         });

// Under steady line noise most replies are broken; what is left of each on
// the line is waited out, so a read returns its own register's value or
// fails, never another's.
TEST_F(ScriptedSlaveTest, UnderSteadyNoiseAReadGetsItsOwnRegisterOrFails)
{
    ASSERT_EQ(SetTimeout(20, 300, 1000), nullptr);
    constexpr int kReads = 16;
    std::vector<Exchange> script;
    for (int i = 0; i < kReads; ++i)
        script.push_back({kRead, withCrc({1, 0x03, 4, 0, 0, 0, static_cast<std::uint8_t>(i)})});
    std::atomic<bool> quiet{false};
    std::thread noise([&] {
        while (!quiet) {
            pty_.send({0xFF});
            std::this_thread::sleep_for(7ms);
        }
    });
    // Each reply some 17 ms after its request, behind a noise byte or two.
    slave_.play(script, 1ms);
    for (int i = 0; i < kReads; ++i) {
        std::uint32_t word = kStaleWords[0];
        std::uint16_t diagnostic = 0;
        if (mbReadObj(1, static_cast<std::uint16_t>(kRegister + 2 * i), 2, &word, &diagnostic) == nullptr)
            EXPECT_EQ(word, static_cast<std::uint32_t>(i)) << "read " << i;
    }
    quiet = true;
    noise.join();
    EXPECT_EQ(slave_.finish().size(), static_cast<std::size_t>(kReads));
}

INSTANTIATE_TEST_SUITE_P(Bauds, LineSilenceTest, testing::Values(SilenceRow{1200, 1}, SilenceRow{115200, 8}),
                         [](const auto& info) { return "Baud" + std::to_string(info.param.baud); });

// A frame refused (another register count, an echo of another register or
// count, junk; to a request given as text of another function, a reply of
// yet another function or one whose CRC fails or that is too short to carry
// one, which the text road passes on unchecked, and to an identification
// request one of another MEI type or read code or one cut short) or nothing
// at all, and the request's own reply a quarter read total time past the
// read total time: it is waited out as long behind a refused frame as behind
// nothing, and the next read gets its own register's value.
enum class FirstCall { ReadFourRegisters, WriteOneWord, Direct };

constexpr char kIdentificationRequest[] = "012B0E0100";
constexpr char kUploadBlockRequest[] = "015A00003401000002";

struct PastTheReadTotalRow {
    const char* name;
    FirstCall call;
    Bytes atOnce; // what comes the moment the request is heard
    Bytes own;    // the request's own reply, late
    const char* directRequest = kIdentificationRequest;
};

constexpr std::chrono::milliseconds kLateRowsReadTotal{400};
const Bytes kOwnWriteEcho = withCrc({1, 0x10, 0x28, 0x02, 0, 2});
const Bytes kOwnIdentification = withCrc({1, 0x2B, 0x0E, 1, 1, 0, 0, 0});
const Bytes kOwnUploadBlock = withCrc({1, 0x5A, 0, 0, 0xFE, 0, 1, 0, 1, 0x42});

const PastTheReadTotalRow kPastTheReadTotalRows[] = {
    {"ReadRefusedForItsByteCount", FirstCall::ReadFourRegisters, readReply(4), readReply(8)},
    {"WriteEchoOfAnotherRegister", FirstCall::WriteOneWord, withCrc({1, 0x10, 0x28, 0x04, 0, 2}), kOwnWriteEcho},
    {"WriteEchoOfAnotherCount", FirstCall::WriteOneWord, withCrc({1, 0x10, 0x28, 0x02, 0, 4}), kOwnWriteEcho},
    {"DirectReplyOfAnotherFunction", FirstCall::Direct, readReply(4), kOwnIdentification},
    {"DirectReplyWhoseCrcFails", FirstCall::Direct, {0xFF, 0x00, 0xFF}, kOwnIdentification},
    {"DirectReplyTooShortForACrc", FirstCall::Direct, {0xFF, 0x00}, kOwnIdentification},
    {"DirectReplyOfItsOwnFunctionWhoseCrcFails", FirstCall::Direct, lastByteFlipped(kOwnIdentification),
     kOwnIdentification},
    {"DirectUploadReplyWhoseCrcFails", FirstCall::Direct, lastByteFlipped(kOwnUploadBlock), kOwnUploadBlock,
     kUploadBlockRequest},
    {"DirectIdentificationOfAnotherMeiType", FirstCall::Direct, withCrc({1, 0x2B, 0x0D, 1, 1, 0, 0, 0}),
     kOwnIdentification},
    {"DirectIdentificationOfAnotherReadCode", FirstCall::Direct, withCrc({1, 0x2B, 0x0E, 2, 1, 0, 0, 0}),
     kOwnIdentification},
    {"DirectIdentificationCutInItsHead", FirstCall::Direct, withCrc({1, 0x2B, 0x0E, 1, 1}), kOwnIdentification},
    {"DirectIdentificationCutInAnObject", FirstCall::Direct,
     withCrc({1, 0x2B, 0x0E, 1, 1, 0, 0, 2, 0, 4, 'A', 'C', 'M', 'E', 1, 4, 'X', '1'}), kOwnIdentification},
    {"DirectIdentificationOneByteShortInItsLastObject", FirstCall::Direct,
     withCrc({1, 0x2B, 0x0E, 1, 1, 0, 0, 2, 0, 4, 'A', 'C', 'M', 'E', 1, 4, 'X', '1', 'Y'}), kOwnIdentification},
    {"Junk", FirstCall::ReadFourRegisters, {0xFF, 0x00, 0xFF}, readReply(8)},
    {"Nothing", FirstCall::ReadFourRegisters, {}, readReply(8)},
};

class PastTheReadTotalTest : public ScriptedSlaveTest, public testing::WithParamInterface<PastTheReadTotalRow> {};

TEST_P(PastTheReadTotalTest, IsWaitedOutAsBehindNothingAndTheNextReadGetsItsOwnRegister)
{
    const auto& row = GetParam();
    ASSERT_EQ(SetTimeout(20, static_cast<std::uint32_t>(kLateRowsReadTotal.count()), 1000), nullptr);
    const std::size_t requestBytes = row.call == FirstCall::ReadFourRegisters ? kRead
                                     : row.call == FirstCall::WriteOneWord    ? kWriteOneWord
                                                                              : directRequestBytes(row.directRequest);
    slave_.play({{requestBytes, row.atOnce, row.own, kLateRowsReadTotal * 5 / 4}, {kRead, kSecondRegistersReply}});
    std::uint32_t words[2] = {kStaleWords[0], kStaleWords[1]};
    std::uint16_t diagnostic = kStaleDiagnostic;
    char reply[64] = {};
    switch (row.call) {
        case FirstCall::ReadFourRegisters:
            EXPECT_NE(textOf(mbReadObj(1, kRegister, 4, words, &diagnostic)), "");
            break;
        case FirstCall::WriteOneWord:
            EXPECT_NE(textOf(mbWriteObj(1, kRegister, 2, words, &diagnostic)), "");
            break;
        case FirstCall::Direct:
            (void)mbDirect(row.directRequest, reply, sizeof reply, 1);
            break;
    }
    std::uint32_t word = kStaleWords[0];
    EXPECT_EQ(textOf(mbReadObj(1, kRegister + 2, 2, &word, &diagnostic)), "");
    EXPECT_EQ(word, 0xC1C2C3C4u);
    const auto heard = slave_.finish();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].request, withCrc({1, 0x03, 0x28, 0x04, 0, 2}));
}

INSTANTIATE_TEST_SUITE_P(Replies, PastTheReadTotalTest, testing::ValuesIn(kPastTheReadTotalRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A request given as text answered at once by its own reply (a whole
// identification, with or without objects, more to follow or not; an
// exception reply of its function; a reply of the recorder's upload): the
// reply is handed up and ends the exchange, so the next request goes out at
// once, without waiting for a late reply, and gets its own answer. Told by
// when the slave hears it: a wait for a late reply would hold the request
// back until two read total times past the one before.
struct OwnDirectReplyRow {
    const char* name;
    const char* request;
    Bytes reply;
    const char* text; // handed up, without the CRC
};

const OwnDirectReplyRow kOwnDirectReplies[] = {
    {"IdentificationWithoutObjects", kIdentificationRequest, kOwnIdentification, "012B0E0101000000"},
    {"IdentificationWithObjects", kIdentificationRequest,
     withCrc({1, 0x2B, 0x0E, 1, 1, 0, 0, 2, 0, 4, 'A', 'C', 'M', 'E', 1, 2, 'X', '1'}),
     "012B0E0101000002000441434D4501025831"},
    {"IdentificationWithMoreToFollow", kIdentificationRequest, withCrc({1, 0x2B, 0x0E, 1, 1, 0xFF, 1, 1, 0, 1, 'A'}),
     "012B0E0101FF0101000141"},
    {"IdentificationRefused", kIdentificationRequest, withCrc({1, 0xAB, 0x01}), "01AB01"},
    {"UploadBlock", kUploadBlockRequest, kOwnUploadBlock, "015A0000FE0001000142"},
    {"UploadRefused", kUploadBlockRequest, withCrc({1, 0xDA, 0x01}), "01DA01"},
};

class OwnDirectReplyTest : public ScriptedSlaveTest, public testing::WithParamInterface<OwnDirectReplyRow> {};

TEST_P(OwnDirectReplyTest, EndsTheExchangeAndTheNextRequestGoesOutAtOnce)
{
    const auto& row = GetParam();
    // Far longer than the exchange takes however loaded the machine: a
    // wait-out would hold the next request back at least this long.
    constexpr std::chrono::milliseconds kReadTotal{10000};
    ASSERT_EQ(SetTimeout(20, static_cast<std::uint32_t>(kReadTotal.count()), 1000), nullptr);
    slave_.play({{directRequestBytes(row.request), row.reply}, {kRead, kSecondRegistersReply}});
    char reply[64] = {};
    EXPECT_EQ(textOf(mbDirect(row.request, reply, sizeof reply, 1)), "");
    EXPECT_STREQ(reply, row.text);
    std::uint32_t word = kStaleWords[0];
    std::uint16_t diagnostic = kStaleDiagnostic;
    EXPECT_EQ(textOf(mbReadObj(1, kRegister + 2, 2, &word, &diagnostic)), "");
    EXPECT_EQ(word, 0xC1C2C3C4u);
    const auto heard = slave_.finish();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_LT(heard[1].arrived - heard[0].replied, kReadTotal) << "the next request waited for a late reply";
}

INSTANTIATE_TEST_SUITE_P(Replies, OwnDirectReplyTest, testing::ValuesIn(kOwnDirectReplies), qoma::test::RowName{});

// A write answered at once by the echo of another register and a tenth of a
// second later by its own: refused, and its own echo waited out, so a write
// the slave then leaves unanswered fails instead of taking that echo for its
// own (a failure reported as success).
TEST_F(ScriptedSlaveTest, AWriteRefusedForAnotherRegistersEchoLeavesItsOwnEchoToNoLaterWrite)
{
    ASSERT_EQ(SetTimeout(20, 300, 1000), nullptr);
    slave_.play({{kWriteOneWord, withCrc({1, 0x10, 0x28, 0x04, 0, 2}), kOwnWriteEcho, 100ms}, {kWriteOneWord, {}}});
    const std::uint32_t word = 7;
    std::uint16_t diagnostic = kStaleDiagnostic;
    EXPECT_EQ(textOf(mbWriteObj(1, kRegister, 2, &word, &diagnostic)), "ERRDLL:wrong address received. ");
    EXPECT_EQ(textOf(mbWriteObj(1, kRegister, 2, &word, &diagnostic)), "ERRDLL:got no response   65535");
    EXPECT_EQ(slave_.finish().size(), 2u);
}

// The diagnostic read after an exception answered at once with the echo of
// another sub-function and a tenth of a second later with its own reply:
// refused, and its own reply waited out, so the next read refused with an
// exception names its own diagnostic value.
TEST_F(ScriptedSlaveTest, ARefusedDiagnosticReplyLeavesItsOwnReplyToNoLaterRead)
{
    qoma::testing::TempFolder folder("rtulink-errcodes");
    std::ofstream(folder.path() / "errcodes.ini") << "[Errortext]\nE0041=E0041: First\nE0042=E0042: Second\n";
    mbSetErrcodesiniPath(folder.path().c_str());
    ASSERT_EQ(SetTimeout(20, 300, 1000), nullptr);
    slave_.play({{kRead, withCrc({1, 0x83, 4})},
                 {kRead, withCrc({1, 0x08, 0, 0x0A, 0, 0x41}), withCrc({1, 0x08, 0, 2, 0, 0x41}), 100ms},
                 {kRead, withCrc({1, 0x83, 4})},
                 {kRead, withCrc({1, 0x08, 0, 2, 0, 0x42})}});
    std::uint32_t word = kStaleWords[0];
    std::uint16_t diagnostic = kStaleDiagnostic;
    EXPECT_EQ(textOf(mbReadObj(1, kRegister, 2, &word, &diagnostic)),
              "ERRDLL:Error while reading diagnostic register.  65532");
    EXPECT_EQ(textOf(mbReadObj(1, kRegister, 2, &word, &diagnostic)), "E0042: Second EXCEPTIONCODE:4");
    EXPECT_EQ(diagnostic, 0x42);
    EXPECT_EQ(slave_.finish().size(), 4u);
}

} // namespace
} // namespace rtutest
