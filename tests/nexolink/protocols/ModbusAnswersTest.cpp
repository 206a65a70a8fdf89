// How the Modbus protocols take answers apart: refusals and diagnostics,
// short, long and malformed answers, the upload and the identification.
#include "ProtocolTestSupport.h"
#include "fixtures/FakeTransport.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"

#include <gtest/gtest.h>

using namespace Nexolink;
using corvane::WString;
using qoma::testing::FakeTransport;

namespace {

// The code expected whenever an answer cannot be taken apart, and also when a refusal carries
// neither an exception code nor a register value. It stays distinct from a transport's failure
// code such as 0x1205, which is passed through unchanged.
constexpr int32_t kInvalid = ProtocolError::kInvalidAnswer;

// googletest builds a new fixture for each TEST_F, so scripted answers, recorded requests and the
// last error code never carry over between tests. Within one test they do, which is why some tests
// clear the requests themselves.
class ModbusAnswers : public testing::Test {
protected:
    // The transport is shared with the protocol, so a test can go on scripting it and inspecting
    // its requests while the protocol uses it.
    void SetUp() override { protocol.setHardwareInterface(transport); }
    // A step of the script: an answer text, or a transport failure with a code.
    struct Step {
        const char* answer;
        // Counts only when the answer is null; a step with an answer ignores it.
        int32_t failure = 0;
    };
    // Queues the steps behind those already waiting. They are used up in order, one per request,
    // so a refused read needs two: the refusal, then the answer to the diagnostics request that
    // follows it.
    void script(std::initializer_list<Step> steps)
    {
        for (const auto& s : steps) {
            if (s.answer)
                transport->answerText(s.answer);
            else
                transport->fail(s.failure);
        }
    }
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    FieldbusProtocolModbusRtu protocol{0};
};

struct ReadCase {
    const char* what;
    std::vector<const char*> answers; // null: the transport fails with 0x1205
    // 1 means the exchange was completed, not that the drive obeyed: a refusal whose diagnostics
    // could be read also gives 1. Only the error code tells the two apart.
    int32_t result;
    int32_t code;
    bool valueWritten;
    // Requests the read should send: 1, or 2 when a refusal makes the protocol ask for
    // diagnostics.
    std::size_t requests;
};

TEST_F(ModbusAnswers, ReadOutcomes)
{
    // In 0103041234ABCD, 01 is the unit, 03 the function, 04 the byte count and the rest the
    // value. In 018302, 83 is function 03 with its top bit set and 02 the exception code. The
    // diagnostics answer 010800020042 ends in the register, 0x0042. A register other than 0
    // becomes the error code; with 0 the exception code stays, and if that is 0 too, kInvalid
    // takes its place so that the refusal cannot pass for success.
    const ReadCase cases[] = {
        {"good answer", {"0103041234ABCD"}, 1, 0, true, 1},
        {"answer with the serial buffer's trailing zeros", {"0103041234ABCD\0\0\0"}, 1, 0, true, 1},
        {"answer shorter than its data", {"0103041234"}, 0, kInvalid, false, 1},
        {"no function code", {"01"}, 0, kInvalid, false, 1},
        {"not hexadecimal", {"01030412G4ABCD"}, 0, kInvalid, false, 1},
        {"odd number of digits", {"0103041234ABC"}, 0, kInvalid, false, 1},
        {"whole answer and a stray digit after it", {"0103041234ABCD0"}, 0, kInvalid, false, 1},
        {"transport failure, no diagnostics asked", {nullptr}, 0, 0x1205, false, 1},
        {"refusal with a diagnostic register", {"018302", "010800020042"}, 1, 0x42, false, 2},
        {"refusal with a register of 0 still leaves a code", {"018302", "010800020000"}, 1, 2, false, 2},
        {"refusal, diagnostics lost on the line", {"018302", nullptr}, 0, 0x1205, false, 2},
        {"refusal, diagnostics refused too", {"018302", "018801"}, 0, 2, false, 2},
        {"refusal, diagnostics answer too short", {"018302", "01080002"}, 0, 2, false, 2},
        {"exception answer without its code", {"0183"}, 0, kInvalid, false, 1},
        {"refusal with code 0 and a register of 0 is still a refusal", {"018300", "010800020000"}, 1, kInvalid,
         false, 2},
    };
    for (const auto& c : cases) {
        // One transport serves the whole table, so the count has to start again for each row.
        transport->requests.clear();
        for (const char* answer : c.answers) {
            if (answer) {
                // Keep embedded zeros: the serial transport hands over its whole buffer.
                std::string text(answer);
                // Building a string from a const char* stops at the first zero, so the zeros
                // written in the table are lost and are put back here. The row is found by its
                // name, which must therefore keep the words "trailing zeros".
                if (std::string(c.what).find("trailing zeros") != std::string::npos) text.append(3, '\0');
                transport->answerText(text);
            } else {
                transport->fail(0x1205);
            }
        }
        // A marker that no row's answer contains, so an output left alone can be told from one
        // that was written.
        int32_t value = 0x5555;
        EXPECT_EQ(protocol.readParameter(1, 4, 40, 1, value), c.result) << c.what;
        EXPECT_EQ(protocol.getLastErrorCode(), c.code) << c.what;
        EXPECT_EQ(value, c.valueWritten ? static_cast<int32_t>(0x1234ABCD) : 0x5555) << c.what;
        EXPECT_EQ(transport->requests.size(), c.requests) << c.what;
        // A leftover step would mean a request that was never sent, and it would also answer the
        // next row's read.
        EXPECT_TRUE(transport->steps.empty()) << c.what;
    }
}

TEST_F(ModbusAnswers, ErrorTextFollowsTheCode)
{
    int32_t value = 0;
    // The register is 0, so the code stays 2 and the text is that of the exception.
    script({{"018302"}, {"010800020000"}});
    protocol.readParameter(1, 4, 40, 1, value);
    EXPECT_EQ(protocol.getLastErrorString().toUtf8(),
              "Modbus exception 2: the register address is not valid in the drive.");
    // Here the register, 0x42, replaces exception code 2, and the text is looked up for 0x42.
    script({{"018302"}, {"010800020042"}});
    protocol.readParameter(1, 4, 40, 1, value);
    EXPECT_EQ(protocol.getLastErrorString().toUtf8(), "Overcurrent"); // from errcodes.ini
    script({{"0103041234"}});
    protocol.readParameter(1, 4, 40, 1, value);
    EXPECT_EQ(protocol.getLastErrorString().toUtf8(),
              "The drive's answer is too short or malformed."); // shipped protocol texts come first
    // A good read after a failed one must clear both the code and the text.
    script({{"0103040000002A"}});
    EXPECT_EQ(protocol.readParameter(1, 4, 40, 1, value), 1);
    EXPECT_EQ(protocol.getLastErrorCode(), 0);
    EXPECT_TRUE(protocol.getLastErrorString().empty());
}

TEST_F(ModbusAnswers, WriteAndBlockWriteOutcomes)
{
    // The echo of a good write: function 10, register 2802, two registers. The register holds the
    // index, 40 = 0x28, in its high byte and twice the subindex, 2 * 1, in its low byte.
    script({{"011028020002"}});
    EXPECT_EQ(protocol.writeParameter(1, 4, 40, 1, 7), 1);
    EXPECT_EQ(protocol.getLastErrorCode(), 0);

    // 90 is function 10 with its top bit set. The register, 0x23, wins over exception code 3.
    script({{"019003"}, {"010800020023"}});
    EXPECT_EQ(protocol.writeParameter(1, 4, 40, 1, 7), 1);
    EXPECT_EQ(protocol.getLastErrorCode(), 0x23);
    // Refused with code 0 and a register of 0: still no write done.
    script({{"019000"}, {"010800020000"}});
    // The result is 1 because the diagnostics were read, so the code alone shows that the write
    // was not done.
    EXPECT_EQ(protocol.writeParameter(1, 4, 40, 1, 7), 1);
    EXPECT_EQ(protocol.getLastErrorCode(), kInvalid);

    // A block write lost on the line reports the transport's failure; the
    // drive is not asked for diagnostics about a request it never saw.
    transport->requests.clear();
    script({{nullptr, 0x1205}});
    const uint8_t data[] = {1, 2, 3, 4};
    EXPECT_EQ(protocol.sendData(1, 40, 0, data, 4), 0);
    EXPECT_EQ(protocol.getLastErrorCode(), 0x1205);
    EXPECT_EQ(transport->requests.size(), 1u);

    script({{"019002"}, {"010800020021"}});
    EXPECT_EQ(protocol.sendData(1, 40, 0, data, 4), 1);
    EXPECT_EQ(protocol.getLastErrorCode(), 0x21);
}

TEST_F(ModbusAnswers, RefusedSelectionOfAHighIndex)
{
    // The write of 22.10 is refused: the object itself is not read.
    script({{"019002"}, {"010800020021"}});
    int32_t value = 0x5555;
    // Index 200 is reached by writing 22.10 first. That write and the diagnostics after its
    // refusal make the two requests counted below.
    EXPECT_EQ(protocol.readParameter(1, 4, 200, 1, value), 1);
    EXPECT_EQ(protocol.getLastErrorCode(), 0x21);
    EXPECT_EQ(value, 0x5555);
    EXPECT_EQ(transport->requests.size(), 2u);
    EXPECT_EQ(protocol.poke(1, 5, 1), 1); // direct objects need no selection
}

TEST_F(ModbusAnswers, BlockReadGivesHexText)
{
    script({{"0103080001000200030004"}});
    uint8_t buffer[16] = {};
    EXPECT_EQ(protocol.readData(1, 40, 0, buffer, 16), 1);
    // The buffer takes hexadecimal characters, not raw bytes, and no terminator: 8 data bytes fill
    // its 16 places exactly.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 16), "0001000200030004");
    // 16 characters are 8 bytes, so 4 registers are asked for, starting at 2800 for 40.0.
    EXPECT_EQ(transport->texts()[0], "010328000004");
    // Fewer data than asked for: nothing is copied past the answer.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    // The byte count says 8 but only 4 bytes follow.
    script({{"01030800010002"}});
    EXPECT_EQ(protocol.readData(1, 40, 0, buffer, 16), 0);
    EXPECT_EQ(protocol.getLastErrorCode(), kInvalid);
    EXPECT_EQ(buffer[0], 'x');
    script({{"018302"}});
    // Unlike readParameter after a completed refusal, a refused block read gives 0, and the code
    // is the exception's own.
    EXPECT_EQ(protocol.readData(1, 40, 0, buffer, 16), 0);
    EXPECT_EQ(protocol.getLastErrorCode(), 2);
}

TEST_F(ModbusAnswers, DiagnosticsAnswer)
{
    int32_t value = -1;
    script({{"01080002ABCD"}});
    EXPECT_EQ(protocol.readDiagnostics(1, value), 1);
    // The register is taken as unsigned: 0xABCD does not turn negative.
    EXPECT_EQ(value, 0xABCD);
    script({{"010800"}});
    EXPECT_EQ(protocol.readDiagnostics(1, value), 0);
    // A failed diagnostics read sets the value to 0, whereas a failed readParameter leaves its
    // output alone.
    EXPECT_EQ(value, 0);
}

struct UploadCase {
    const char* what;
    std::vector<const char*> answers;
    int32_t result;
    const char* appended;
    // 0 while blocks remain, 1 after the last. A failed call leaves it at the 7 set before the
    // call.
    int32_t finished;
    // Whether a second request, the one that ends the upload, must follow.
    bool endSent;
};

TEST_F(ModbusAnswers, UploadBlocks)
{
    // After 035A00, 00FE means accepted. Then come a word that is 1 on the last block, a word with
    // the byte count, and the data: 0001 0002 DDEE is a last block of two bytes. A count of 0010
    // claims 16 bytes where two are present. An upload that is refused or malformed is ended with
    // a request; one lost on the line is not.
    const UploadCase cases[] = {
        {"more blocks follow", {"035A0000FE00000003AABBCC"}, 0, "AABBCC", 0, false},
        {"last block ends the upload", {"035A0000FE00010002DDEE", "035A0000FE"}, 0, "DDEE", 1, true},
        {"refused block", {"035A000001", "035A0000FE"}, ProtocolError::kUploadRefused, "", 7, true},
        {"block count beyond the answer",
         {"035A0000FE00000010AABB", "035A0000FE"},
         ProtocolError::kUploadFailed,
         "",
         7,
         true},
        {"answer without the block header",
         {"035A0000FE0000", "035A0000FE"},
         ProtocolError::kUploadFailed,
         "",
         7,
         true},
        {"lost on the line", {nullptr}, ProtocolError::kUploadFailed, "", 7, false},
    };
    for (const auto& c : cases) {
        transport->requests.clear();
        for (const char* answer : c.answers) {
            if (answer)
                transport->answerText(answer);
            else
                transport->fail(0x1205);
        }
        // The text already there shows that blocks are appended and that a failure leaves earlier
        // ones in place.
        WString data("12");
        int32_t finished = 7;
        EXPECT_EQ(protocol.getUpload(3, 0x0100, 2, data, finished), c.result) << c.what;
        EXPECT_EQ(data.toUtf8(), std::string("12") + c.appended) << c.what;
        EXPECT_EQ(finished, c.finished) << c.what;
        const auto sent = transport->texts();
        // Function 5A with 34 asks for a block: 0x0100 and block 2 follow as 16-bit words, high
        // byte first. The closing request below has 35 and a zero word instead.
        EXPECT_EQ(sent[0],
                  "035A000034"
                  "0100"
                  "0002")
            << c.what;
        EXPECT_EQ(sent.size(), c.endSent ? 2u : 1u) << c.what;
        if (c.endSent) {
            EXPECT_EQ(sent[1],
                      "035A000035"
                      "0100"
                      "0000")
                << c.what;
        }
    }
}

TEST_F(ModbusAnswers, UploadBegin)
{
    // Accepted, refused, and cut off before the status word. The code is checked after the last
    // one only.
    script({{"015A0000FE"}, {"015A000001"}, {"015A00"}});
    EXPECT_EQ(protocol.initUpload(1), 1);
    EXPECT_EQ(protocol.initUpload(1), 0);
    EXPECT_EQ(protocol.initUpload(1), 0);
    EXPECT_EQ(protocol.getLastErrorCode(), kInvalid);
}

std::string identificationAnswer(std::size_t bytes, const std::string& vendor = "TARVELIN        ",
                                 const std::string& product = "QSD-SIM         ")
{
    // Eight header bytes, then three objects of 2 + 16, 2 + 16 and 2 + 10 bytes: 56 in all. Longer
    // or shorter texts would change that total, which the tests pass in.
    std::string answer =
        "012B0E01010000"
        "03";
    const auto object = [&](int id, const std::string& text) {
        const uint8_t head[] = {static_cast<uint8_t>(id), static_cast<uint8_t>(text.size())};
        answer += FieldbusProtocol::binToAscii(head, head + 2);
        answer += FieldbusProtocol::binToAscii(reinterpret_cast<const uint8_t*>(text.data()),
                                               reinterpret_cast<const uint8_t*>(text.data()) + text.size());
    };
    object(0, vendor);
    object(1, product);
    object(2, "1.0       ");
    // Two digits make a byte, so 55 drops just the last character of the version.
    return answer.substr(0, 2 * bytes);
}

TEST_F(ModbusAnswers, Identification)
{
    transport->answerText(identificationAnswer(56));
    // The motor type and the serial number are read after the texts, in this order.
    script({{"010304000003E9"}, {"01030401312D11"}});
    WString vendor, product, version, motor, serial;
    EXPECT_EQ(protocol.readIdentification(1, vendor, product, version, motor, serial), 1);
    EXPECT_EQ(vendor.toUtf8(), "TARVELIN        ");
    EXPECT_EQ(product.toUtf8(), "QSD-SIM         ");
    EXPECT_EQ(version.toUtf8(), "1.0       ");
    // 0x3E9 is 1001, written in decimal and padded to eight digits; 0x01312D11 below is 20000017.
    EXPECT_EQ(motor.toUtf8(), "00001001");
    EXPECT_EQ(serial.toUtf8(), "20000017");
    EXPECT_EQ(transport->texts()[1], "0103051A0002"); // 5.13
    EXPECT_EQ(transport->texts()[2], "0103012E0002"); // 1.23

    // One byte short: nothing is read from it.
    transport->requests.clear();
    transport->answerText(identificationAnswer(55));
    WString untouched("keep");
    EXPECT_EQ(protocol.readIdentification(1, untouched, product, version, motor, serial), 0);
    EXPECT_EQ(untouched.toUtf8(), "keep");
    EXPECT_EQ(protocol.getLastErrorCode(), kInvalid);
    // Once the texts fail, neither the motor type nor the serial number is asked for.
    EXPECT_EQ(transport->requests.size(), 1u);
}

TEST_F(ModbusAnswers, IdentificationTextsKeepTheirZeroPadding)
{
    // The explicit length of 10 keeps the zero and the X behind it; six more zeros fill the 16
    // characters.
    const std::string vendor = std::string("TARVELIN\0X", 10) + std::string(6, '\0');
    const std::string product = std::string("QSD-SIM") + std::string(9, '\0');
    transport->answerText(identificationAnswer(56, vendor, product));
    script({{"010304000003E9"}, {"01030401312D11"}});
    WString vendorName, productCode, version, motor, serial;
    EXPECT_EQ(protocol.readIdentification(1, vendorName, productCode, version, motor, serial), 1);
    EXPECT_EQ(vendorName.toUtf8(), vendor) << "all 16 characters, the zeros and what follows them";
    EXPECT_EQ(productCode.toUtf8(), product);
    EXPECT_EQ(version.toUtf8(), "1.0       ");
}

TEST_F(ModbusAnswers, RefusedMotorTypeIsNotTakenForAValue)
{
    transport->answerText(identificationAnswer(56));
    // The refused motor type read still ends in result 1, so its error code must be looked at. The
    // text is emptied rather than left at "old", and the serial number is read all the same.
    script({{"018302"}, {"010800020021"}, {"01030401312D11"}});
    WString vendor, product, version, motor("old"), serial;
    EXPECT_EQ(protocol.readIdentification(1, vendor, product, version, motor, serial), 1);
    EXPECT_TRUE(motor.empty());
    EXPECT_EQ(serial.toUtf8(), "20000017");
}

TEST_F(ModbusAnswers, Ping)
{
    // The answer holds a single register, two bytes, unlike the four-byte object reads elsewhere.
    script({{"01030200AB"}});
    EXPECT_EQ(protocol.ping(1, 38400), 1);
    EXPECT_EQ(transport->getBaudrate(), 38400);
    EXPECT_EQ(transport->opens, 1);
    EXPECT_EQ(transport->closes, 1);
    script({{"018302"}});
    EXPECT_EQ(protocol.ping(1, 9600), 0);
    // A path that did not open is closed untried; a negative open ends the
    // ping without a close.
    transport->openResult = 0;
    transport->requests.clear();
    EXPECT_EQ(protocol.ping(1, 9600), 0);
    EXPECT_TRUE(transport->requests.empty());
    // One close for each of the three pings so far, including the one whose open gave 0.
    EXPECT_EQ(transport->closes, 3);
    transport->openResult = -1;
    EXPECT_EQ(protocol.ping(1, 9600), 0);
    EXPECT_TRUE(transport->requests.empty());
    EXPECT_EQ(transport->closes, 3);
}

} // namespace
