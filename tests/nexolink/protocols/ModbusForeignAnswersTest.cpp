// Answers that do not belong to their request are refused by both Modbus
// protocols: another unit's, another function's or another request's answer,
// a byte count that disagrees with the registers asked or the data present,
// a write echo of another register; over TCP also a header of another
// transaction or protocol, or one whose length disagrees with the answer.
#include "ProtocolTestSupport.h"
#include "fixtures/FakeTransport.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"
#include "protocols/modbus/FieldbusProtocolModbusTcp.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace Nexolink;
using corvane::WString;
using qoma::testing::FakeTransport;

namespace {

constexpr int32_t kInvalid = ProtocolError::kInvalidAnswer;
// Stands for "nothing was read". None of the good answers below yields it, so it cannot be
// mistaken for a value.
constexpr int32_t kUntouched = 0x5555;

// What the protocol is asked, always of unit 1.
enum class Operation { ReadObject, WriteObject, ReadBlock, Diagnostics, Identification, UploadBegin };

// The identification answer of the drive: texts of 16, 16 and 10 characters.
std::string identification(const char* meiTypeAndCode = "0E01")
{
    // Only the type and read code can be replaced; the rest stays well formed, so a refusal can
    // come from nothing but those two bytes.
    std::string answer = std::string("012B") + meiTypeAndCode +
                         "010000"
                         "03";
    const auto object = [&](const char* id, const std::string& text) {
        const auto length = static_cast<uint8_t>(text.size());
        // The length goes in as one byte, two digits, after the object's id.
        answer += id + FieldbusProtocol::binToAscii(&length, &length + 1);
        answer += FieldbusProtocol::binToAscii(reinterpret_cast<const uint8_t*>(text.data()),
                                               reinterpret_cast<const uint8_t*>(text.data()) + text.size());
    };
    object("00", "TARVELIN        ");
    object("01", "QSD-SIM         ");
    object("02", "1.0       ");
    return answer;
}

// Runs the operation; its result, and the value it read (kUntouched when it read none).
std::pair<int32_t, int32_t> run(FieldbusProtocolModbusBase& protocol, Operation operation)
{
    int32_t value = kUntouched;
    switch (operation) {
        case Operation::ReadObject:
            // Braces evaluate their items from left to right, so the call has filled value before
            // value is copied. With parentheses the order would not be guaranteed.
            return {protocol.readParameter(1, 4, 40, 1, value), value};
        case Operation::WriteObject:
            return {protocol.writeParameter(1, 4, 40, 1, 7), value};
        case Operation::ReadBlock: {
            // x is not a hexadecimal digit, so the first character shows whether anything was
            // copied. Eight characters ask for two registers.
            uint8_t buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
            const int32_t result = protocol.readData(1, 40, 1, buffer, 8);
            return {result, buffer[0] == 'x' ? kUntouched : buffer[0]};
        }
        case Operation::Diagnostics: {
            const int32_t result = protocol.readDiagnostics(1, value);
            // A failed diagnostics read leaves 0, not the old value, so 0 is mapped to kUntouched
            // to let one check serve all operations. A good answer with a register of 0 would look
            // unread here, so the good one uses ABCD.
            return {result, value == 0 ? kUntouched : value};
        }
        case Operation::Identification: {
            WString vendor("keep"), product, version, motor, serial;
            const int32_t result = protocol.readIdentification(1, vendor, product, version, motor, serial);
            // There is no number to return: 0 merely says that the vendor text was replaced.
            return {result, vendor.toUtf8() == "keep" ? kUntouched : 0};
        }
        case Operation::UploadBegin:
            // Beginning an upload reads no value, so the second item is kUntouched even on
            // success.
            return {protocol.initUpload(1), value};
    }
    // Not reached for the listed operations; -1 matches neither of the results the tests expect, 0
    // and 1.
    return {-1, value};
}

// The answers each operation's requests get from a drive that answers them
// (identification reads the motor type and serial number after its texts).
const std::pair<Operation, std::vector<std::string>> kGoodAnswers[] = {
    {Operation::ReadObject, {"0103041234ABCD"}},
    {Operation::WriteObject, {"011028020002"}},
    {Operation::ReadBlock, {"0103040000002A"}},
    {Operation::Diagnostics, {"01080002ABCD"}},
    {Operation::Identification, {identification(), "010304000003E9", "01030401312D11"}},
    {Operation::UploadBegin, {"015A0000FE"}},
};

struct ForeignAnswer {
    // Becomes part of the test's name, so it must be unique within its table and hold only
    // letters, digits and underscores.
    const char* name;
    Operation operation;
    std::string answer; // RTU layout, without CRC
};

// Rows are mostly close relatives of a good answer. 0103021234 agrees with itself, two bytes
// announced and two present, and is wrong only because two registers, four bytes, were asked for.
// 0103041234ABCD56 has the right count but a byte too many. 011028040002 echoes register 2804
// where 2802 was written. 019002 is a well-formed refusal, but of function 10 and not of the read
// that was sent. A new row must be refused on the first exchange, since expectRefused allows one
// request.
const ForeignAnswer kForeignAnswers[] = {
    {"ReadFromAnotherUnit", Operation::ReadObject, "0203041234ABCD"},
    {"ReadAnsweredByAnotherFunction", Operation::ReadObject, "0104041234ABCD"},
    {"ReadAnsweredByAWriteEcho", Operation::ReadObject, "011028020002"},
    {"ReadWithByteCountZeroAndDataAfterIt", Operation::ReadObject, "0103001234ABCD"},
    {"ReadOneRegisterShortAsItsByteCountSays", Operation::ReadObject, "0103021234"},
    {"ReadOneRegisterLongAsItsByteCountSays", Operation::ReadObject, "0103061234ABCD5678"},
    {"ReadWithDataBeyondItsByteCount", Operation::ReadObject, "0103041234ABCD56"},
    {"ReadWithOddByteCount", Operation::ReadObject, "0103031234AB"},
    {"ReadRefusedForAnotherFunction", Operation::ReadObject, "019002"},
    {"ReadRefusedByAnotherUnit", Operation::ReadObject, "028302"},
    {"ReadRefusalWithDataAfterItsCode", Operation::ReadObject, "01830200"},
    {"WriteEchoOfAnotherRegister", Operation::WriteObject, "011028040002"},
    {"WriteEchoOfAnotherCount", Operation::WriteObject, "011028020001"},
    {"WriteEchoWithATrailingByte", Operation::WriteObject, "01102802000204"},
    {"WriteEchoFromAnotherUnit", Operation::WriteObject, "021028020002"},
    {"WriteAnsweredByARead", Operation::WriteObject, "0103041234ABCD"},
    {"BlockReadWithAnotherRegisterCount", Operation::ReadBlock, "0103060000002A0000"},
    {"DiagnosticsOfAnotherSubFunction", Operation::Diagnostics, "01080000ABCD"},
    {"DiagnosticsWithATrailingByte", Operation::Diagnostics, "01080002ABCD00"},
    {"IdentificationOfAnotherMeiType", Operation::Identification, identification("0D01")},
    {"IdentificationOfAnotherReadCode", Operation::Identification, identification("0E02")},
    {"UploadAnsweredByAnotherUnit", Operation::UploadBegin, "025A0000FE"},
    {"UploadAnsweredWithOtherLeadingBytes", Operation::UploadBegin, "015A0100FE"},
};

// Failure messages name the row, not its bytes.
void PrintTo(const ForeignAnswer& row, std::ostream* out)
{
    *out << row.name;
}

std::vector<uint8_t> bytesOf(const std::string& hex)
{
    return FieldbusProtocol::asciiToBin(hex);
}

// A Modbus TCP answer: transaction and protocol identifiers 0, the length of the rest.
std::vector<uint8_t> tcpAnswer(const std::string& rtuText)
{
    // The length counts from the unit byte on: 0103041234ABCD is 7 bytes, so the header is 00 00
    // 00 00 00 07. The transaction stays 0 even for the later answers of an identification, and
    // the protocol accepts that.
    const auto body = bytesOf(rtuText);
    std::vector<uint8_t> answer(6 + body.size(), 0);
    answer[4] = static_cast<uint8_t>(body.size() >> 8);
    answer[5] = static_cast<uint8_t>(body.size());
    std::copy(body.begin(), body.end(), answer.begin() + 6);
    return answer;
}

// Expects a transport that has recorded no request yet and has one answer queued, as the count at
// the end covers the whole life of the transport.
void expectRefused(FieldbusProtocolModbusBase& protocol, FakeTransport& transport, Operation operation)
{
    const auto [result, value] = run(protocol, operation);
    EXPECT_EQ(result, 0);
    // Even a well-formed refusal must give this code when it is foreign: 028302 from another unit
    // must not leave exception code 2 behind.
    EXPECT_EQ(protocol.getLastErrorCode(), kInvalid);
    EXPECT_EQ(value, kUntouched) << "nothing is read from a foreign answer";
    // Nor is the drive asked for its diagnostics about someone else's refusal.
    EXPECT_EQ(transport.requests.size(), 1u);
}

// Not a googletest class itself, so it can be combined with TestWithParam for different parameter
// types. It therefore has no SetUp and connects the transport in its constructor, whose body runs
// after both members have been initialised.
template <typename Protocol>
class ModbusAnswerFixture {
protected:
    ModbusAnswerFixture() { protocol.setHardwareInterface(transport); }
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    Protocol protocol{0};
};

// One class for each protocol, since a parameterised suite is tied to its fixture; both take the
// same rows.
class RtuForeignAnswers : public ModbusAnswerFixture<FieldbusProtocolModbusRtu>,
                          public testing::TestWithParam<ForeignAnswer> {};
class TcpForeignAnswers : public ModbusAnswerFixture<FieldbusProtocolModbusTcp>,
                          public testing::TestWithParam<ForeignAnswer> {};

TEST_P(RtuForeignAnswers, AreRefused)
{
    transport->answerText(GetParam().answer);
    expectRefused(protocol, *transport, GetParam().operation);
}

TEST_P(TcpForeignAnswers, AreRefusedBehindAMatchingHeader)
{
    // The header is correct for the bytes it carries, so only the body can be the cause of the
    // refusal.
    transport->answer(tcpAnswer(GetParam().answer));
    expectRefused(protocol, *transport, GetParam().operation);
}

// Names each test after its row instead of its position, so adding a row does not rename the
// others.
const auto kRowName = [](const testing::TestParamInfo<ForeignAnswer>& row) { return std::string(row.param.name); };
INSTANTIATE_TEST_SUITE_P(Answers, RtuForeignAnswers, testing::ValuesIn(kForeignAnswers), kRowName);
INSTANTIATE_TEST_SUITE_P(Answers, TcpForeignAnswers, testing::ValuesIn(kForeignAnswers), kRowName);

struct ForeignHeader {
    const char* name;
    // The whole answer as raw bytes, header included, because the header is what is wrong here.
    std::vector<uint8_t> answer;
};

// Apart from the last row, the body is the good read answer of 7 bytes, so a length of 8 or 6 is
// off by one. HeaderAlone has a length of 0 that matches the nothing after it, and has to be
// refused for its missing body.
const ForeignHeader kForeignHeaders[] = {
    {"AnotherTransaction", {0x00, 0x01, 0, 0, 0, 7, 0x01, 0x03, 0x04, 0x12, 0x34, 0xAB, 0xCD}},
    {"AnotherProtocol", {0, 0, 0x00, 0x01, 0, 7, 0x01, 0x03, 0x04, 0x12, 0x34, 0xAB, 0xCD}},
    {"LengthBeyondTheAnswer", {0, 0, 0, 0, 0, 8, 0x01, 0x03, 0x04, 0x12, 0x34, 0xAB, 0xCD}},
    {"LengthShortOfTheAnswer", {0, 0, 0, 0, 0, 6, 0x01, 0x03, 0x04, 0x12, 0x34, 0xAB, 0xCD}},
    {"HeaderAlone", {0, 0, 0, 0, 0, 0}},
};

// googletest finds this through the argument's type, so it must stay in the same namespace as
// ForeignHeader.
void PrintTo(const ForeignHeader& row, std::ostream* out)
{
    *out << row.name;
}

class TcpForeignHeaders : public ModbusAnswerFixture<FieldbusProtocolModbusTcp>,
                          public testing::TestWithParam<ForeignHeader> {};

TEST_P(TcpForeignHeaders, AreRefused)
{
    transport->answer(GetParam().answer);
    // The read is the operation whose good answer these rows carry, so the header alone decides.
    expectRefused(protocol, *transport, Operation::ReadObject);
}

// kRowName cannot be used again here: it takes the parameter info of ForeignAnswer.
INSTANTIATE_TEST_SUITE_P(Answers, TcpForeignHeaders, testing::ValuesIn(kForeignHeaders),
                         [](const testing::TestParamInfo<ForeignHeader>& row) { return std::string(row.param.name); });

// The other side of every row above: each request's own answer is taken,
// over RTU and behind a matching TCP header.
TEST(ModbusOwnAnswers, AreTakenOverBothProtocols)
{
    // New transports and protocols for each operation keep one operation's leftovers or error code
    // from touching the next.
    for (const auto& [operation, answers] : kGoodAnswers) {
        auto rtuTransport = std::make_shared<FakeTransport>();
        FieldbusProtocolModbusRtu rtu(0);
        rtu.setHardwareInterface(rtuTransport);
        auto tcpTransport = std::make_shared<FakeTransport>();
        FieldbusProtocolModbusTcp tcp(0);
        tcp.setHardwareInterface(tcpTransport);
        for (const auto& answer : answers) {
            rtuTransport->answerText(answer);
            // The same body goes to both, so a difference in outcome can only come from the header
            // or the protocol class.
            tcpTransport->answer(tcpAnswer(answer));
        }
        // The casts give both pointers one type, without which the braced list could not be
        // deduced.
        for (FieldbusProtocolModbusBase* protocol :
             {static_cast<FieldbusProtocolModbusBase*>(&rtu), static_cast<FieldbusProtocolModbusBase*>(&tcp)}) {
            const auto [result, value] = run(*protocol, operation);
            EXPECT_EQ(result, 1) << answers.front();
            EXPECT_EQ(protocol->getLastErrorCode(), 0) << answers.front();
            // For the other operations run gives a marker or a single character, so the value is
            // compared for the object read alone.
            if (operation == Operation::ReadObject) {
                EXPECT_EQ(value, static_cast<int32_t>(0x1234ABCD));
            }
        }
        // Shows that identification really made its three exchanges over each protocol and did not
        // stop after the texts.
        EXPECT_TRUE(rtuTransport->steps.empty() && tcpTransport->steps.empty()) << answers.front();
    }
}

} // namespace
