// Request frames of the Modbus protocols, byte for byte.
#include "ProtocolTestSupport.h"
#include "fixtures/FakeTransport.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"
#include "protocols/modbus/FieldbusProtocolModbusTcp.h"

#include <gtest/gtest.h>

using namespace Nexolink;
using corvane::WString;
using qoma::testing::FakeTransport;

namespace {

// Pins down the exact requests that the Modbus RTU and TCP protocols hand to their transport, with
// no line or drive involved. A test queues answers or failures on the fake transport, calls the
// protocol, then compares what the transport recorded. RTU requests are hex text without a
// checksum, while TCP requests are raw bytes behind a six-byte header. An object's register is
// index times 256 plus twice the subindex, so 1.10 becomes 0x0114. Queued answers are used up in
// order, so they must be in place before the call and match the number of requests it sends.
class RtuFrames : public testing::Test {
protected:
    void SetUp() override { protocol.setHardwareInterface(transport); }
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    FieldbusProtocolModbusRtu protocol{0};
};

TEST_F(RtuFrames, EveryTemplateAsTheDriveReceivesIt)
{
    int32_t value = 0;
    WString text[5];
    int32_t finished = 0;
    WString data;
    // Each operation gets a refusing transport: only the request matters here.
    for (int i = 0; i < 8; ++i) transport->fail(0x1205);
    // Eight calls use up eight failures: a failed first exchange ends the operation, so
    // readIdentification asks for nothing more and readParameter sends no follow-up request.
    protocol.ping(1, 19200);
    protocol.readIdentification(1, text[0], text[1], text[2], text[3], text[4]);
    protocol.readParameter(1, 4, 1, 10, value);
    protocol.writeParameter(1, 4, 1, 10, 3);
    protocol.readDiagnostics(1, value);
    protocol.initUpload(1);
    protocol.getUpload(1, 0x0100, 1, data, finished);
    protocol.finishUpload(1, 0x0100);
    // The write reads as address 01, function 10, register 0114, two registers, four bytes, then
    // the value. The three upload requests share function 5A and differ in the code 33, 34 or 35;
    // getUpload adds 0100 and packet number 0001, finishUpload 0100 and zero.
    EXPECT_EQ(transport->texts(), (std::vector<std::string>{
                                      "010300010001",
                                      "012B0E0100",
                                      "010301140002",
                                      "011001140002040000000"
                                      "3",
                                      "010800020000",
                                      "015A0000335152322E00000020",
                                      "015A000034"
                                      "0100"
                                      "0001",
                                      "015A000035"
                                      "0100"
                                      "0000",
                                  }));
    // Every request is a zero-terminated text.
    for (const auto& request : transport->requests) EXPECT_EQ(request.getData().back(), 0);
}

TEST_F(RtuFrames, AddressAndPlaceholdersNeverMixUp)
{
    struct Case {
        const char* what;
        int32_t address;
        int32_t index;
        int32_t subindex;
        int32_t value;
        const char* frame;
    };
    // These rows put digit pairs such as AA and BB into the address, the register or the data. For
    // 11.93 the register is 11 * 256 + 2 * 93 = 0x0BBA, so a replacement that searched text
    // already filled in would overwrite real digits.
    const Case cases[] = {
        {"default address 248", 248, 1, 10, 3,
         "F8100114000204"
         "00000003"},
        {"address 0xBB keeps its digits", 0xBB, 1, 10, 3,
         "BB100114000204"
         "00000003"},
        {"register 0x0BBA is not taken for the byte count", 1, 11, 93, 1,
         "01100BBA000204"
         "00000001"},
        {"-1 as its bit pattern", 1, 40, 1, -1,
         "01102802000204"
         "FFFFFFFF"},
        {"data that looks like a placeholder", 1, 40, 1, static_cast<int32_t>(0xAAAABB00),
         "01102802000204"
         "AAAABB00"},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that entry 0 is this case's request.
        transport->requests.clear();
        transport->fail(0x1205);
        protocol.writeParameter(c.address, 4, c.index, c.subindex, c.value);
        ASSERT_EQ(transport->texts().size(), 1u) << c.what;
        EXPECT_EQ(transport->texts()[0], c.frame) << c.what;
    }
}

TEST_F(RtuFrames, BlockWritesPadToWholeObjects)
{
    // Two bytes still fill a whole 32-bit object: 1234 goes out as 12340000, with two registers
    // and four bytes announced.
    const uint8_t two[] = {0x12, 0x34};
    transport->fail(0x1205);
    protocol.sendData(1, 40, 0, two, 2);
    // 246 bytes make 123 registers, the most a Modbus write request may carry, hence count 007B
    // and byte count F6. The head takes 14 characters and each data byte two more.
    std::vector<uint8_t> full(246, 0x5A);
    transport->fail(0x1205);
    protocol.sendData(1, 40, 0, full.data(), 246);
    // An odd length: the last byte goes out, padded to a whole register.
    const uint8_t five[] = {0x01, 0x02, 0x03, 0x04, 0x05};
    transport->fail(0x1205);
    protocol.sendData(1, 40, 0, five, 5);
    const auto sent = transport->texts();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "0110280000020412340000");
    EXPECT_EQ(sent[1].substr(0, 14), "01102800007BF6");
    EXPECT_EQ(sent[1].size(), 14u + 2 * 246);
    EXPECT_EQ(sent[2], "01102800000306010203040500");
}

TEST_F(RtuFrames, IndexAboveOneHundredTwentyEightIsSelectedFirst)
{
    transport->answerText("011016140002"); // write of 22.10 accepted
    transport->answerText("0103040000002A");
    int32_t value = 0;
    EXPECT_EQ(protocol.readParameter(1, 4, 129, 0, value), 1);
    EXPECT_EQ(value, 42);
    // Object 22.10 selects the target, subindex in the high word and index in the low one. For
    // 129.0 that is 0x00000081, and the read then goes to 129 * 256 = 0x8100.
    EXPECT_EQ(transport->texts(), (std::vector<std::string>{"01101614000204"
                                                            "00000081",
                                                            "010381000002"}));

    transport->requests.clear();
    // Index 128 is still addressed directly: one answer is queued and one request goes out, to
    // 0x8000.
    transport->answerText("0103040000002A");
    EXPECT_EQ(protocol.readParameter(1, 4, 128, 0, value), 1);
    EXPECT_EQ(transport->texts(), (std::vector<std::string>{"010380000002"}));

    transport->requests.clear();
    transport->answerText("011016140002");
    transport->answerText("0110820A0002");
    // Writes select in the same way: 130.5 is sent as 0x00050082, then the value goes to 0x8200 +
    // 2 * 5 = 0x820A.
    protocol.writeParameter(1, 4, 130, 5, 7);
    EXPECT_EQ(transport->texts()[0],
              "01101614000204"
              "00050082");
    EXPECT_EQ(transport->texts()[1],
              "0110820A000204"
              "00000007");
}

// An index of 256 or more would give a five-digit register that runs into the
// count field; a subindex of 128 or more would address the next index.
TEST_F(RtuFrames, ObjectsBeyondTheRegisterRangeAreRefusedUnsent)
{
    int32_t value = 0;
    EXPECT_EQ(protocol.readParameter(1, 4, 256, 0, value), 0);
    EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kRequestOutOfRange);
    EXPECT_EQ(protocol.writeParameter(1, 4, 300, 1, 5), 0);
    EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kRequestOutOfRange);
    // Register 0x0500 + 2 * 128 would be 0x0600, which belongs to 6.0.
    EXPECT_EQ(protocol.writeParameter(1, 4, 5, 128, 5), 0);
    // One byte more than the largest block that BlockWritesPadToWholeObjects sends.
    std::vector<uint8_t> tooMany(247, 1);
    EXPECT_EQ(protocol.sendData(1, 40, 0, tooMany.data(), 247), 0);
    uint8_t buffer[8];
    EXPECT_EQ(protocol.readData(1, 256, 0, buffer, 8), 0);
    EXPECT_TRUE(transport->requests.empty());
}

TEST(TcpFrames, HeaderInFrontOfEveryRequest)
{
    auto transport = std::make_shared<FakeTransport>();
    FieldbusProtocolModbusTcp protocol(0);
    protocol.setHardwareInterface(transport);
    int32_t value = 0;
    transport->fail(0x1205);
    protocol.readParameter(248, 4, 1, 10, value);
    transport->fail(0x1205);
    protocol.readParameter(248, 4, 1, 10, value);
    std::vector<uint8_t> full(246, 0x01);
    transport->fail(0x1205);
    protocol.sendData(1, 40, 0, full.data(), 246);
    ASSERT_EQ(transport->requests.size(), 3u);
    // Transaction 0, protocol 0 and length 6, then unit 0xF8 and the read of two registers from
    // 0x0114. A list of characters keeps the zero bytes, where a plain literal would end at the
    // first one.
    const std::string expected{'\x00', '\x00', '\x00', '\x00', '\x00', '\x06',
                               '\xF8', '\x03', '\x01', '\x14', '\x00', '\x02'};
    EXPECT_EQ(transport->bytes(0), expected);
    EXPECT_EQ(transport->bytes(1), expected); // the same transaction id every time
    // The length counts what follows the header: unit, function, register, count and byte count
    // take 7 bytes, and 246 of data make it 253, or 0xFD.
    EXPECT_EQ(transport->bytes(2).size(), 6u + 253u);
    EXPECT_EQ(static_cast<uint8_t>(transport->bytes(2)[5]), 0xFD);
}

TEST(TcpFrames, AnswerHeaderIsTakenOff)
{
    auto transport = std::make_shared<FakeTransport>();
    FieldbusProtocolModbusTcp protocol(0);
    protocol.setHardwareInterface(transport);
    int32_t value = 0;
    // Seven bytes follow the header: unit, function, byte count 4 and the value with its high byte
    // first, 0x00000AFF.
    transport->answer({0, 0, 0, 0, 0, 7, 0x01, 0x03, 0x04, 0x00, 0x00, 0x0A, 0xFF});
    EXPECT_EQ(protocol.readParameter(1, 4, 1, 10, value), 1);
    EXPECT_EQ(value, 0x0AFF);
    // Nothing behind the header, or not even a header: no answer at all.
    for (std::vector<uint8_t> bare : {std::vector<uint8_t>{0, 0, 0, 0, 0, 0}, std::vector<uint8_t>{}}) {
        // The transport reports success here, so the protocol itself has to notice that there is
        // no answer to read.
        transport->answer(bare);
        EXPECT_EQ(protocol.readParameter(1, 4, 1, 10, value), 0);
        EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kInvalidAnswer);
    }
}

} // namespace
