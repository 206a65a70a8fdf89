// The maker's RS485 protocol against a recording transport: telegrams,
// answers (values as unsigned 32 bits, refusals, command codes, short and
// malformed answers), identification, ping and baud-rate detection, and its constants.
#include "ProtocolTestSupport.h"
#include "common/TraceLevel.h"
#include "fixtures/FakeTransport.h"
#include "fixtures/RecordingOutput.h"
#include "fixtures/RowNames.h"
#include "hardware/serial/SerialKeys.h"
#include "protocols/FieldbusProtocolFactory.h"
#include "protocols/ascii/FieldbusProtocolTarvelin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

using namespace Nexolink;
using corvane::WString;
using qoma::testing::FakeTransport;

namespace {

// The protocol's own code for an answer it refuses has its text in the
// protocol error dictionary, as on the other roads; it comes before the
// data path's "errcodes.ini", which a client need not have.
constexpr const char* kMalformedText = "The drive's answer is too short or malformed.";

// Each test gets its own transport and protocol, so no queued answer or recorded request passes
// from one test to the next. Answers are queued before the call that uses them up, one for each
// request.
class TarvelinProtocolTest : public testing::Test {
protected:
    void SetUp() override { protocol.setHardwareInterface(transport); }

    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    FieldbusProtocolTarvelin protocol{0};
};

// A telegram is the command byte, the subindex, the index and the value in hex, then a carriage
// return. The subindex comes first although the functions take the index first: index 0x12AB,
// subindex 0x1C gives 02 1C 12AB 00000000.
TEST(TarvelinTelegrams, AddressReadAndWriteTelegrams)
{
    EXPECT_EQ(FieldbusProtocolTarvelin::readTelegram(0x12AB, 0x1C), "021C12AB00000000\r");
    EXPECT_EQ(FieldbusProtocolTarvelin::readTelegram(1, 10), "020A000100000000\r");
    EXPECT_EQ(FieldbusProtocolTarvelin::writeTelegram(1, 10, 1), "090A000100000001\r");
    // The largest index and subindex fill their four and two digits, and -1 goes out as its 32-bit
    // pattern FFFFFFFF.
    EXPECT_EQ(FieldbusProtocolTarvelin::writeTelegram(0xFFFF, 0xFF, -1), "09FFFFFFFFFFFFFF\r");
    EXPECT_EQ(FieldbusProtocolTarvelin::addressTelegram(7), "#07\r");
    // The address is decimal with two digits: 31 is sent as "31", not as the hex 1F.
    EXPECT_EQ(FieldbusProtocolTarvelin::addressTelegram(31), "#31\r");
    // Nothing for what the telegram cannot carry.
    EXPECT_EQ(FieldbusProtocolTarvelin::readTelegram(0x10000, 1), "");
    // The index has four hex digits and the subindex two, so 0x100 is the first subindex that does
    // not fit. The empty string is how the builders report this to their caller.
    EXPECT_EQ(FieldbusProtocolTarvelin::readTelegram(1, 0x100), "");
    EXPECT_EQ(FieldbusProtocolTarvelin::writeTelegram(-1, 1, 0), "");
    EXPECT_EQ(FieldbusProtocolTarvelin::addressTelegram(100), "");
}

// The eight digits are read as unsigned 32 bits and then taken as int32_t, so 80000000 becomes
// INT32_MIN. Small letters are accepted, and text behind the value field is ignored.
TEST_F(TarvelinProtocolTest, ReadsTheValueFieldAsUnsigned32Bits)
{
    const struct {
        const char* answer;
        int32_t value;
    } cases[] = {
        {"0A1C12AB0000001F\r", 31},
        {"0A1C12ABFFFFFFFF\r", -1},
        {"0A1C12AB80000000\r", INT32_MIN},
        {"0A1C12ABabcdef01\r", static_cast<int32_t>(0xABCDEF01)},
        {"0A1C12AB7FFFFFFF plus more\r", INT32_MAX},
    };
    for (const auto& c : cases) {
        transport->answerText(c.answer);
        // A value that no answer here carries, so a variable left untouched would be noticed.
        int32_t value = 77;
        EXPECT_EQ(protocol.readParameter(1, 4, 0x12AB, 0x1C, value), 1) << c.answer;
        EXPECT_EQ(value, c.value) << c.answer;
        EXPECT_EQ(protocol.getLastErrorCode(), 0);
    }
    EXPECT_EQ(transport->texts().front(), "021C12AB00000000\r");
    WString end;
    // The request itself tells the transport which character ends the answer.
    transport->requests.front().getString(SerialKeys::kAnswerEnd, end);
    EXPECT_EQ(end.toUtf8(), "\r");
}

// A refusal has command code 7 and carries the error number in the value field: 0F1C12AB00000021
// refuses object 12AB.1C with 0x21. The call returns 1 because the drive did answer, so a caller
// must look at the error code before using the value.
TEST_F(TarvelinProtocolTest, RefusalGivesTheDrivesErrorNumberAndText)
{
    transport->answerText("0F1C12AB00000021\r");
    int32_t value = 77;
    EXPECT_EQ(protocol.readParameter(1, 4, 0x12AB, 0x1C, value), 1);
    EXPECT_EQ(value, 77) << "a refusal is no value";
    EXPECT_EQ(protocol.getLastErrorCode(), 0x21);
    EXPECT_EQ(protocol.getLastErrorString().toUtf8(), "Object does not exist");

    transport->answerText("0F0A000100000042\r");
    EXPECT_EQ(protocol.writeParameter(1, 4, 1, 10, 5), 1);
    EXPECT_EQ(protocol.getLastErrorCode(), 0x42);
    EXPECT_EQ(protocol.getLastErrorString().toUtf8(), "Overcurrent");

    // A refusal with reason 0 is a refusal all the same.
    transport->answerText("0F1C12AB00000000\r");
    value = 77;
    EXPECT_EQ(protocol.readParameter(1, 4, 0x12AB, 0x1C, value), 1);
    EXPECT_EQ(value, 77);
    // Taken over as it is, number 0 would look like success; the protocol's own code stands in its
    // place while the result remains 1.
    EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kInvalidAnswer);
    transport->answerText("0F0A000100000000\r");
    EXPECT_EQ(protocol.writeParameter(1, 4, 1, 10, 5), 1);
    EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kInvalidAnswer);

    // The next good answer clears the error.
    transport->answerText("090A000100000001\r");
    EXPECT_EQ(protocol.writeParameter(1, 4, 1, 10, 1), 1);
    EXPECT_EQ(protocol.getLastErrorCode(), 0);
    EXPECT_EQ(protocol.getLastErrorString().toUtf8(), "");
}

// Unlike a refusal, an answer that cannot be read makes the call return 0. The value stays
// untouched in both cases.
TEST_F(TarvelinProtocolTest, ShortOrMalformedAnswersAndMissingAnswersFail)
{
    // In the last answer the value field is " 000001F". A number parser that skips leading blanks
    // would take it for 31, so the digits have to be checked one by one.
    for (const char* answer : {"0A1C\r", "\r", "0A1C12AB0000XY1F\r", "0A1C12AB 000001F\r"}) {
        transport->answerText(answer);
        int32_t value = 77;
        EXPECT_EQ(protocol.readParameter(1, 4, 0x12AB, 0x1C, value), 0) << answer;
        EXPECT_EQ(value, 77) << answer;
        EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kInvalidAnswer) << answer;
        EXPECT_EQ(protocol.getLastErrorString().toUtf8(), kMalformedText);
    }
    // No answer at all gives the same result 0 as a malformed one.
    transport->silence();
    int32_t value = 77;
    EXPECT_EQ(protocol.readParameter(1, 4, 1, 1, value), 0);
    EXPECT_EQ(value, 77);
    transport->silence();
    EXPECT_EQ(protocol.writeParameter(1, 4, 1, 1, 1), 0);
}

// Answers of another command or another object, and a write answered by a
// bare carriage return: none is taken for the request's answer.
struct ForeignTelegram {
    const char* name;
    bool write; // writeParameter(1, 4, 1, 10, 5), else readParameter(1, 4, 0x12AB, 0x1C)
    const char* answer;
};

// Makes googletest print the row's name instead of its raw bytes. It is found through the
// argument's type and so has to be in the same namespace as the struct.
void PrintTo(const ForeignTelegram& row, std::ostream* out)
{
    *out << row.name;
}

class TarvelinForeignAnswers : public TarvelinProtocolTest, public testing::WithParamInterface<ForeignTelegram> {};

// The rows share one verdict: result 0, the malformed-answer code and its text. They must not end
// like a refusal by the drive, which returns 1.
TEST_P(TarvelinForeignAnswers, AreRefused)
{
    transport->answerText(GetParam().answer);
    int32_t value = 77;
    // The write rows never hand value over, so the check for 77 says something about the read rows
    // only.
    const int32_t result =
        GetParam().write ? protocol.writeParameter(1, 4, 1, 10, 5) : protocol.readParameter(1, 4, 0x12AB, 0x1C, value);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kInvalidAnswer);
    EXPECT_EQ(protocol.getLastErrorString().toUtf8(), kMalformedText);
}

// The read expects command code 2 for 12AB.1C, the write code 1 for 1.10. The low three bits
// decide: 09 gives 1 and 0B gives 3, so neither answers a read. A refusal too counts only for the
// object asked for: 0F1C02AB names index 02AB, and its number 0x21 must not be reported.
const ForeignTelegram kForeignTelegrams[] = {
    {"ReadAnsweredByAWriteEcho", false, "091C12AB0000001F\r"},
    {"ReadAnsweredWithTheCommandCodeOfAWrite", false, "011C12AB0000001F\r"},
    {"ReadAnsweredWithAnUnknownCommandCode", false, "0B1C12AB0000001F\r"},
    {"ReadAnsweredWithoutACommandByte", false, "XA1C12AB0000001F\r"},
    {"ReadAnsweredForAnotherIndex", false, "0A1C12AC0000001F\r"},
    {"ReadAnsweredForAnotherSubindex", false, "0A1D12AB0000001F\r"},
    {"ReadRefusedForAnotherObject", false, "0F1C02AB00000021\r"},
    {"WriteAnsweredByABareCarriageReturn", true, "\r"},
    {"WriteAnsweredByARead", true, "0A0A000100000005\r"},
    {"WriteAnsweredByAReadWithoutTheEFlag", true, "020A000100000005\r"},
    {"WriteEchoOfAnotherIndex", true, "090A000200000005\r"},
    {"WriteEchoOfAnotherSubindex", true, "090B000100000005\r"},
    {"WriteEchoCutShort", true, "090A0001\r"},
    {"WriteRefusedForAnotherObject", true, "0F0A010100000042\r"},
    {"WriteRefusalWithoutItsNumber", true, "0F0A0001\r"},
};

// The names become parts of test names, so they must be unique and hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(Answers, TarvelinForeignAnswers, testing::ValuesIn(kForeignTelegrams),
                         [](const testing::TestParamInfo<ForeignTelegram>& row) {
                             return std::string(row.param.name);
                         });

// Only the command code (bits 0-2 of the command byte) must match the
// request's; code 7 is a refusal whatever the E-flag (bit 3). A read answered
// without the E-flag keeps its value and leaves one warning in the trace; a
// write is not checked for the flag.
struct CommandByteCase {
    const char* answer;
    bool write;
    // The answer has command code 7: error 0x21 is expected, and a read keeps its 77.
    bool refused;
    // Exactly one E-flag warning is expected in the trace, otherwise none.
    bool warned;
};

// The same object is read and written, so the rows differ in nothing but the command byte and the
// direction.
TEST_F(TarvelinProtocolTest, AnswersAreMatchedByTheirCommandCode)
{
    // The debug manager keeps its outputs to the end of the process.
    static const auto log = [] {
        // Being static, the recorder is registered once in the process, however often the test is
        // repeated; a second one would stay beside the first.
        auto lines = std::make_shared<qoma::testing::RecordedLines>();
        qoma::testing::addRecorder(lines, corvane::TraceWarn);
        return lines;
    }();
    // 0A is code 2 plus the flag 8; 02 is the same code without the flag and gives the warning. 07
    // lacks the flag too but is a refusal, so it gives none.
    const CommandByteCase cases[] = {
        {"0A1C12AB0000001F\r", false, false, false},
        {"021C12AB0000001F\r", false, false, true},
        {"0F1C12AB00000021\r", false, true, false},
        {"071C12AB00000021\r", false, true, false},
        {"091C12AB0000001F\r", true, false, false},
        {"011C12AB0000001F\r", true, false, false},
        {"0F1C12AB00000021\r", true, true, false},
        {"071C12AB00000021\r", true, true, false},
    };
    for (const auto& c : cases) {
        {
            // The recorder shares these lines, hence the mutex. The inner block gives it back
            // before the protocol runs and may trace a warning.
            std::lock_guard<std::mutex> lock(log->mutex);
            log->lines.clear();
        }
        transport->answerText(c.answer);
        int32_t value = 77;
        const int32_t result =
            c.write ? protocol.writeParameter(1, 4, 0x12AB, 0x1C, 5) : protocol.readParameter(1, 4, 0x12AB, 0x1C, value);
        EXPECT_EQ(result, 1) << c.answer;
        EXPECT_EQ(protocol.getLastErrorCode(), c.refused ? 0x21 : 0) << c.answer;
        if (!c.write) {
            EXPECT_EQ(value, c.refused ? 77 : 31) << c.answer;
        }
        std::lock_guard<std::mutex> lock(log->mutex);
        // Looks for the text inside the line, so whatever the trace puts around it does not
        // matter, and counts, so a warning written twice would fail.
        const auto warnings = std::count_if(log->lines.begin(), log->lines.end(), [](const std::string& line) {
            return line.find("WARNING: E-flag not set (block transfer ?)") != std::string::npos;
        });
        EXPECT_EQ(warnings, c.warned ? 1 : 0) << c.answer;
    }
}

// Requests are sent in capital letters. Comparing an answer's head with them as text would refuse
// 0a1c12ab, so the numbers have to be compared. The refusal shows that this path accepts small
// letters as well.
TEST_F(TarvelinProtocolTest, AnswersMatchTheRequestWhateverTheCaseOfTheirDigits)
{
    transport->answerText("0a1c12ab0000001f\r");
    int32_t value = 0;
    EXPECT_EQ(protocol.readParameter(1, 4, 0x12AB, 0x1C, value), 1);
    EXPECT_EQ(value, 31);
    transport->answerText("0f1c12ab00000021\r");
    EXPECT_EQ(protocol.readParameter(1, 4, 0x12AB, 0x1C, value), 1);
    EXPECT_EQ(protocol.getLastErrorCode(), 0x21);
}

// An index of 0x10000, a subindex of 256 and an address of 100 have no telegram. The calls must
// notice the empty text and fail; sending it would make them wait for an answer to nothing.
TEST_F(TarvelinProtocolTest, RequestsTheTelegramCannotCarryAreNotSent)
{
    int32_t value = 0;
    EXPECT_EQ(protocol.readParameter(1, 4, 0x10000, 1, value), 0);
    EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kRequestOutOfRange);
    EXPECT_EQ(protocol.writeParameter(1, 4, 1, 256, 1), 0);
    EXPECT_EQ(protocol.adressDevice(100), 0);
    EXPECT_TRUE(transport->requests.empty());
}

// The answers are queued in the order of the requests: address, link, then objects 1.3, 1.4, 1.1,
// 1.2, 5.13 and 1.23. A change of that order in the protocol breaks this test, since each answer
// is matched to its object.
TEST_F(TarvelinProtocolTest, IdentificationAddressesTakesTheLinkAndReadsTheTexts)
{
    transport->answerText("#05\r");
    transport->answerText("090A000100000001\r");
    transport->answerText("0A03000120415800\r"); // " AX" and a zero byte
    transport->answerText("0A04000100313209\r"); // "12" and a tab
    transport->answerText("0A01000100050003\r");
    transport->answerText("0A02000100010012\r");
    transport->answerText("0A0D0005000004D2\r");
    transport->answerText("0A17000101305A31\r");
    WString vendor, product, version, motor, serial;
    EXPECT_EQ(protocol.readIdentification(5, vendor, product, version, motor, serial), 1);
    // No queued answer holds this text, so the vendor is the protocol's own and not read from the
    // drive.
    EXPECT_EQ(vendor.toUtf8(), "Tarvelin");
    // Four characters come from each of two objects; the blank, the zero bytes and the tab are
    // dropped.
    EXPECT_EQ(product.toUtf8(), "AX12");
    // Each number is built from two halves in decimal: 0005 and 0003 give 5 and 03, 0001 and 0012
    // give 1 and 018.
    EXPECT_EQ(version.toUtf8(), "PR503V1018");
    EXPECT_EQ(motor.toUtf8(), "00001234");
    // The value field is hex and the text decimal: 01305A31 is 19946033.
    EXPECT_EQ(serial.toUtf8(), "19946033");
    const auto texts = transport->texts();
    // Ends the test if a request is missing, since the entries below are read without a range
    // check.
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[0], "#05\r");
    EXPECT_EQ(texts[1], "090A000100000001\r");
    EXPECT_EQ(texts[2], "0203000100000000\r");
}

// Identification stops at the first step that fails.
TEST_F(TarvelinProtocolTest, IdentificationFailsWhenTheDriveIsNotReachedOrRefusesTheLink)
{
    WString vendor, product, version, motor, serial;
    transport->silence();
    EXPECT_EQ(protocol.readIdentification(5, vendor, product, version, motor, serial), 0);
    transport->answerText("#05\r");
    // writeParameter would return 1 for this refusal, but without the link identification has to
    // fail.
    transport->answerText("0F0A000100000023\r");
    EXPECT_EQ(protocol.readIdentification(5, vendor, product, version, motor, serial), 0);
    // One request for the silent address, then two for the address and the refused link; no object
    // was read after either failure.
    EXPECT_EQ(transport->requests.size(), 3u);
}

// Every request whose answer the protocol can refuse: answered by another
// object's, it fails with the protocol's code and that code's text.
struct RefusedRoad {
    const char* name;
    // The answers before the refused one.
    std::vector<const char*> taken;
    // Well formed, but for another object than the one asked for at that step.
    const char* refused;
    // A plain function, so that a row can name the whole call; it returns what the call returned.
    int32_t (*run)(FieldbusProtocolTarvelin& protocol);
};

using qoma::test::PrintTo;

class TarvelinRefusedRoads : public TarvelinProtocolTest, public testing::WithParamInterface<RefusedRoad> {};

// The good answers are used up first, so the foreign one meets exactly the step the row is about.
TEST_P(TarvelinRefusedRoads, FailWithTheCodeAndItsText)
{
    for (const char* answer : GetParam().taken) transport->answerText(answer);
    transport->answerText(GetParam().refused);
    EXPECT_EQ(GetParam().run(protocol), 0);
    EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kInvalidAnswer);
    EXPECT_EQ(protocol.getLastErrorString().toUtf8(), kMalformedText);
}

int32_t readOnce(FieldbusProtocolTarvelin& protocol)
{
    int32_t value = 0;
    return protocol.readParameter(1, 4, 0x12AB, 0x1C, value);
}

int32_t writeOnce(FieldbusProtocolTarvelin& protocol)
{
    return protocol.writeParameter(1, 4, 1, 10, 5);
}

// Eight characters need two reads of four, at subindex 1C and then 1D. This lets a row have the
// second read fail after a good first one.
int32_t readText(FieldbusProtocolTarvelin& protocol)
{
    WString text;
    return protocol.readStringParameter(1, 0x12AB, 0x1C, 8, text);
}

// Fails at the link request, after the address has been answered.
int32_t identify(FieldbusProtocolTarvelin& protocol)
{
    WString vendor, product, version, motor, serial;
    return protocol.readIdentification(5, vendor, product, version, motor, serial);
}

// In the StringRead row 41424344 is taken as the first four characters. The next answer has the
// right subindex 1D but index 02AB instead of 12AB, so the whole text fails.
const RefusedRoad kRefusedRoads[] = {
    {"Read", {}, "0A1C02AB0000001F\r", readOnce},
    {"Write", {}, "090A000200000005\r", writeOnce},
    {"StringRead", {"0A1C12AB41424344\r"}, "0A1D02AB45464748\r", readText},
    {"Identification", {"#05\r"}, "090A000200000001\r", identify},
};

INSTANTIATE_TEST_SUITE_P(Roads, TarvelinRefusedRoads, testing::ValuesIn(kRefusedRoads), qoma::test::RowName{});

// A ping is no more than open, address telegram, close. Detection repeats it at falling rates and
// stops at the first that is answered.
TEST_F(TarvelinProtocolTest, PingOpensAddressesAndClosesAndDetectionTriesTheFastestRateFirst)
{
    transport->answerText("#09\r");
    EXPECT_EQ(protocol.ping(9, 19200), 1);
    EXPECT_EQ(transport->log, (std::vector<std::string>{"open 19200", "close"}));
    EXPECT_EQ(transport->texts(), (std::vector<std::string>{"#09\r"}));

    // Only the log is emptied; the recorded requests go on growing, so from here on the test looks
    // at the log alone.
    transport->log.clear();
    transport->silence();           // 38400
    transport->answerText("#09\r"); // 19200
    EXPECT_EQ(protocol.detectBaudrate(9), 1);
    EXPECT_EQ(transport->log, (std::vector<std::string>{"open 38400", "close", "open 19200", "close"}));

    transport->log.clear();
    // One silence for each of the three real rates; "AUTO" is not tried. Six log entries are three
    // pairs of open and close.
    for (int i = 0; i < 3; ++i) transport->silence();
    EXPECT_EQ(protocol.detectBaudrate(9), 0);
    EXPECT_EQ(transport->log.size(), 6u) << "closed again after every attempt";
}

// Built with 0 the protocol offers "AUTO" besides the three rates, with 1 the rates alone.
TEST(TarvelinConstants, RatesAddressesAndNoUpload)
{
    FieldbusProtocolTarvelin protocol(0);
    std::vector<std::string> rates;
    for (const auto& rate : protocol.getBaudrates()) rates.push_back(rate.toUtf8());
    EXPECT_EQ(rates, (std::vector<std::string>{"9600", "19200", "38400", "AUTO"}));
    EXPECT_EQ(FieldbusProtocolTarvelin(1).getBaudrates().size(), 3u);
    EXPECT_EQ(protocol.getDefaultBaudrate().toUtf8(), "19200");
    EXPECT_EQ(protocol.getMinAddress(), 1);
    EXPECT_EQ(protocol.getMaxAddress(), 31);
    EXPECT_EQ(protocol.getDefaultAddress(), 1);
    EXPECT_EQ(protocol.getDefaultScanRange().toUtf8(), "1-31");
    EXPECT_EQ(protocol.getMaxDataLength(), 0);
    // This protocol has no object upload: starting and finishing give 0, and asking for a packet
    // is an error, so a caller cannot take it for an empty upload.
    EXPECT_EQ(protocol.initUpload(1), 0);
    WString data;
    int32_t finished = 0;
    EXPECT_EQ(protocol.getUpload(1, 256, 1, data, finished), E_FAIL);
    EXPECT_EQ(protocol.finishUpload(1, 256), 0);
    ASSERT_EQ(FieldbusProtocolTarvelin::lineFormats().size(), 1u);
    EXPECT_EQ(FieldbusProtocolTarvelin::lineFormats().front().toUtf8(), "E,7,1");
    // The cast gives null for an unknown name as well as for another class, so one check covers
    // both.
    EXPECT_NE(std::dynamic_pointer_cast<FieldbusProtocolTarvelin>(
                  FieldbusProtocolFactory::create(WString("TarvelinRS485"), 0)),
              nullptr);
}

} // namespace
