// The CANopen protocol and its two device profiles against a recording
// transport: SDO frames and identifiers, index mapping, decoding of answers
// and aborts, short answers, writes sized by the drive, identification of
// both profiles, ping, and the PYR upload through drive objects.
#include "ProtocolTestSupport.h"
#include "fixtures/FakeTransport.h"
#include "hardware/can/CanKeys.h"
#include "protocols/canopen/FieldbusProtocolCanOpenPyr.h"
#include "protocols/canopen/FieldbusProtocolCanOpenUvo.h"
#include "protocols/FieldbusProtocolFactory.h"

#include <gtest/gtest.h>

using namespace Nexolink;
using corvane::WString;
using qoma::testing::FakeTransport;
using Bytes = std::vector<uint8_t>;

namespace {

// Determines the identifiers checked below: 0x600 + 5 for requests and 0x580 + 5 for answers.
constexpr int32_t kNode = 5;

// An expedited upload answer announcing `size` data bytes.
Bytes valueAnswer(int32_t wireIndex, int32_t subindex, uint32_t value, int size = 4)
{
    // Bits 2 and 3 of the command byte count the unused data bytes: size 4 gives 0x43, 3 gives
    // 0x47, 2 gives 0x4B and 1 gives 0x4F. The shift binds tighter than the bitwise or.
    Bytes frame{static_cast<uint8_t>(0x43 | (4 - size) << 2),
                static_cast<uint8_t>(wireIndex & 0xFF),
                static_cast<uint8_t>(wireIndex >> 8),
                static_cast<uint8_t>(subindex),
                0,
                0,
                0,
                0};
    // Data goes out lowest byte first, and bytes beyond the size stay 0: 0x1234 with size 2
    // becomes 34 12 00 00.
    for (int i = 0; i < size; ++i) frame[4 + i] = static_cast<uint8_t>(value >> (8 * i));
    return frame;
}

// An abort has the layout of a four-byte value with the code in the data bytes, so only the
// command byte changes. Code 0x06020000 is sent as 00 00 02 06.
Bytes abortAnswer(int32_t wireIndex, int32_t subindex, uint32_t code)
{
    Bytes frame = valueAnswer(wireIndex, subindex, code);
    frame[0] = 0x80;
    return frame;
}

// The drive's confirmation of a download to the object.
Bytes downloadDone(int32_t wireIndex, int32_t subindex)
{
    return {0x60,
            static_cast<uint8_t>(wireIndex & 0xFF),
            static_cast<uint8_t>(wireIndex >> 8),
            static_cast<uint8_t>(subindex),
            0,
            0,
            0,
            0};
}

// A text object value: four characters, the first in the highest byte.
uint32_t chars(const char (&text)[5])
{
    // The parameter type takes exactly four characters and the closing zero, so shorter texts need
    // explicit zeros, as in "SIM\0". "QSD-" becomes 0x5153442D. The casts to unsigned keep a
    // character above 0x7F from spreading its sign.
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 | static_cast<uint8_t>(text[3]);
}

// One fixture for both profiles. A test queues the answers in the order the protocol will ask for
// them, makes the call, then compares the recorded requests.
template <typename Protocol>
class CanOpenTest : public testing::Test {
protected:
    void SetUp() override { protocol.setHardwareInterface(transport); }

    // Counts every request since the transport was made or its list was cleared, size reads
    // included; at throws when fewer were sent.
    Bytes sent(std::size_t i) const { return transport->requests.at(i).getData(); }

    // Shared with the protocol, so the test can go on queuing answers and inspecting requests
    // while the protocol uses it.
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    Protocol protocol{0};
};

using CanOpenBaseTest = CanOpenTest<FieldbusProtocolCanOpenUvo>;
using CanOpenPyrTest = CanOpenTest<FieldbusProtocolCanOpenPyr>;

TEST(CanOpenFrames, IndexMappingAndRequestFrames)
{
    // Indexes below 0x1000 and those from 8000 to 8099 move up by 0x3000; the others stay. The
    // rows sit on the borders: 7999 (0x1F3F) and 8100 (0x1FA4) are unchanged, while 8000 (0x1F40)
    // becomes 0x4F40.
    const struct {
        int32_t index;
        int32_t onWire;
    } cases[] = {{1, 0x3001},    {0x0FFF, 0x3FFF}, {0x1000, 0x1000}, {0x1018, 0x1018}, {8000, 0x4F40},
                 {8050, 0x4F72}, {8099, 0x4FA3},   {8100, 0x1FA4},   {0x1F3F, 0x1F3F}};
    for (const auto& c : cases) EXPECT_EQ(FieldbusProtocolCanOpenBase::mapIndex(c.index), c.onWire) << c.index;
    using Frame = FieldbusProtocolCanOpenBase::Frame;
    EXPECT_EQ(FieldbusProtocolCanOpenBase::uploadRequest(0x3001, 1), (Frame{0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0}));
    EXPECT_EQ(FieldbusProtocolCanOpenBase::downloadRequest(0x3001, 10, 0x12345678, 4),
              (Frame{0x23, 0x01, 0x30, 0x0A, 0x78, 0x56, 0x34, 0x12}));
    // Size 3 drops the top byte 0x12 and sends 0 in its place. The frame builder cuts to the size
    // it is given; refusing values that are too wide is done in writeParameter.
    EXPECT_EQ(FieldbusProtocolCanOpenBase::downloadRequest(0x3001, 10, 0x12345678, 3),
              (Frame{0x27, 0x01, 0x30, 0x0A, 0x78, 0x56, 0x34, 0}));
    EXPECT_EQ(FieldbusProtocolCanOpenBase::downloadRequest(0x3001, 10, 0x1234, 2),
              (Frame{0x2B, 0x01, 0x30, 0x0A, 0x34, 0x12, 0, 0}));
    EXPECT_EQ(FieldbusProtocolCanOpenBase::downloadRequest(0x3001, 10, 0x1FF, 1),
              (Frame{0x2F, 0x01, 0x30, 0x0A, 0xFF, 0, 0, 0}));
}

TEST_F(CanOpenBaseTest, ReadGoesToTheNodesIdentifiersAndDecodesTheAnnouncedBytes)
{
    // The size in the command byte decides how much is decoded, not the length of the frame: the
    // last row announces three bytes, so its 0xEE must not show up in the value.
    const struct {
        Bytes answer;
        int32_t value;
    } cases[] = {
        {{0x4B, 0x01, 0x30, 0x01, 0x34, 0x12, 0x00, 0x00}, 0x1234},
        {{0x4F, 0x01, 0x30, 0x01, 0x7F, 0x00, 0x00, 0x00}, 0x7F},
        {{0x4F, 0x01, 0x30, 0x01, 0x7F}, 0x7F}, // as long as it announces
        {{0x43, 0x01, 0x30, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {{0x47, 0x01, 0x30, 0x01, 0x01, 0x02, 0x03, 0xEE}, 0x030201},
    };
    for (const auto& c : cases) {
        transport->answer(c.answer);
        // Reset to 77 for every row, so that a value left from the row before cannot pass.
        int32_t value = 77;
        EXPECT_EQ(protocol.readParameter(kNode, 4, 1, 1, value), 1);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(protocol.getLastErrorCode(), 0);
    }
    EXPECT_EQ(sent(0), (Bytes{0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0}));
    EXPECT_EQ(transport->intKey(0, CanKeys::kId), 0x605);
    EXPECT_EQ(transport->intKey(0, CanKeys::kAnswerId), 0x585);

    transport->answer(valueAnswer(0x1018, 1, 0x0100002E));
    int32_t value = 0;
    EXPECT_EQ(protocol.readParameter(kNode, 4, 0x1018, 1, value), 1);
    // The five table rows made requests 0 to 4, so this is number 5. Index 0x1018 goes out
    // unshifted.
    EXPECT_EQ(sent(5), (Bytes{0x40, 0x18, 0x10, 0x01, 0, 0, 0, 0}));
}

TEST_F(CanOpenBaseTest, AbortsMissingAnswersAndShortAnswers)
{
    // For an aborted read the call still returns 1 and hands the abort code back as the value.
    // Only getLastErrorCode tells it from data, so callers must look at both.
    transport->answer({0x80, 0x01, 0x30, 0x01, 0x00, 0x00, 0x02, 0x06});
    int32_t value = 77;
    EXPECT_EQ(protocol.readParameter(kNode, 4, 1, 1, value), 1) << "an answer came";
    EXPECT_EQ(value, 0x06020000);
    EXPECT_EQ(protocol.getLastErrorCode(), 0x06020000);
    EXPECT_EQ(protocol.getLastErrorString().toUtf8(), "SDO abort: the object does not exist in the drive.");

    // An abort with code 0 is an abort all the same, for a read and a write.
    transport->answer(abortAnswer(0x3001, 1, 0));
    EXPECT_EQ(protocol.readParameter(kNode, 4, 1, 1, value), 1) << "an answer came";
    // Passing the code 0 on would read as success, so an invalid answer is reported instead.
    EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kInvalidAnswer);
    // Answers the size read that precedes the write, so that the abort meets the write itself.
    transport->answer(valueAnswer(0x3001, 1, 3, 2));
    transport->answer(abortAnswer(0x3001, 1, 0));
    EXPECT_EQ(protocol.writeParameter(kNode, 4, 1, 1, 9), 1);
    EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kInvalidAnswer);

    // No answer at all returns 0, leaves the value alone and sets a code without a text.
    transport->silence();
    value = 77;
    EXPECT_EQ(protocol.readParameter(kNode, 4, 1, 1, value), 0);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(protocol.getLastErrorCode(), FieldbusProtocolCanOpenBase::kNoAnswer);
    EXPECT_EQ(protocol.getLastErrorString().toUtf8(), "");

    // An empty frame is not the same as silence: something came, but it cannot be used, so the
    // code is kInvalidAnswer.
    transport->answer({});
    EXPECT_EQ(protocol.readParameter(kNode, 4, 1, 1, value), 0);
    EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kInvalidAnswer);

    // Fewer bytes than announced, an abort without its whole code: never read past the answer.
    for (const Bytes& answer : {Bytes{0x43, 0x01, 0x30, 0x01, 0x11, 0x22}, Bytes{0x4B, 0x01, 0x30},
                                Bytes{0x80, 0x01, 0x30, 0x01, 0x00, 0x00}}) {
        transport->answer(answer);
        value = 77;
        // The three rows announce four bytes but bring two, end before the subindex, and give only
        // half of an abort code. Each must fail as a whole instead of returning a partial value.
        EXPECT_EQ(protocol.readParameter(kNode, 4, 1, 1, value), 0);
        EXPECT_EQ(value, 77);
        EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kInvalidAnswer);
        EXPECT_EQ(protocol.getLastErrorString().toUtf8(), "The drive's answer is too short or malformed.");
    }
}

TEST_F(CanOpenBaseTest, WriteTakesItsSizeFromTheDrive)
{
    // The drive announces two bytes for object 1.10. That overrides the size of 4 the caller
    // passes, so the download goes out with command 0x2B and the bytes 34 12.
    transport->answer(valueAnswer(0x3001, 10, 3, 2));
    transport->answer(downloadDone(0x3001, 10));
    EXPECT_EQ(protocol.writeParameter(kNode, 4, 1, 10, 0x1234), 1);
    EXPECT_EQ(protocol.getLastErrorCode(), 0);
    EXPECT_EQ(sent(0), (Bytes{0x40, 0x01, 0x30, 0x0A, 0, 0, 0, 0}));
    EXPECT_EQ(sent(1), (Bytes{0x2B, 0x01, 0x30, 0x0A, 0x34, 0x12, 0, 0}));
    EXPECT_EQ(transport->intKey(1, CanKeys::kId), 0x605);

    // A size read answered by an abort still sends the write, with 4 bytes.
    transport->answer(abortAnswer(0x3001, 10, 0x06010001));
    transport->answer(abortAnswer(0x3001, 10, 0x06090030));
    EXPECT_EQ(protocol.writeParameter(kNode, 4, 1, 10, 9), 1);
    EXPECT_EQ(sent(3), (Bytes{0x23, 0x01, 0x30, 0x0A, 9, 0, 0, 0}));
    // The code left behind is that of the write, not 0x06010001 from the size read before it.
    EXPECT_EQ(protocol.getLastErrorCode(), 0x06090030);
    EXPECT_EQ(protocol.getLastErrorString().toUtf8(), "SDO abort: the value is outside the parameter's range.");

    // No answer to the size read: nothing is written.
    transport->silence();
    EXPECT_EQ(protocol.writeParameter(kNode, 4, 1, 10, 9), 0);
    // Two requests for each of the writes above and one for this size read make five.
    EXPECT_EQ(transport->requests.size(), 5u);
}

// A value wider than the size the drive announces is refused, not cut to
// its low bytes: nothing is downloaded. A negative value of a 16-bit object
// fits as its sign extension.
TEST_F(CanOpenBaseTest, AValueWiderThanTheObjectIsRefusedNotCut)
{
    transport->answer(valueAnswer(0x3001, 10, 3, 2));
    // Cut to two bytes this would be written as 0x001C, which is 28, a valid but wrong value.
    EXPECT_EQ(protocol.writeParameter(kNode, 4, 1, 10, 0x0006001C), 0);
    EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kRequestOutOfRange);
    EXPECT_EQ(transport->requests.size(), 1u) << "only the size read went out";

    transport->answer(valueAnswer(0x3001, 10, 3, 2));
    transport->answer(downloadDone(0x3001, 10));
    EXPECT_EQ(protocol.writeParameter(kNode, 4, 1, 10, -5), 1);
    // -5 is 0xFFFFFFFB, so the two bytes kept are FB FF. Request 0 was the size read of the
    // refused write and request 1 that of this one.
    EXPECT_EQ(sent(2), (Bytes{0x2B, 0x01, 0x30, 0x0A, 0xFB, 0xFF, 0, 0}));
    EXPECT_EQ(protocol.getLastErrorCode(), 0);
}

// The ends of a 2-byte object: its signed and unsigned ranges together; a
// value below the signed one is refused as one above the unsigned one is.
TEST_F(CanOpenBaseTest, TheEndsOfATwoByteObject)
{
    // The accepted range runs from -32768 to 65535, since the protocol cannot tell whether the
    // object is signed. The rows take the last value inside and the first one outside at both
    // ends.
    const struct {
        int32_t value;
        bool sent;
        Bytes data;
    } rows[] = {{-40000, false, {}},
                {-32769, false, {}},
                {-32768, true, {0x00, 0x80}},
                {65535, true, {0xFF, 0xFF}},
                {65536, false, {}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        // Cleared for every row, so that the counts and sent(1) refer to this row alone.
        transport->requests.clear();
        transport->answer(valueAnswer(0x3001, 10, 3, 2));
        // Queued only when a download is expected; otherwise it would be left over and answer the
        // size read of the next row.
        if (row.sent) transport->answer(downloadDone(0x3001, 10));
        EXPECT_EQ(protocol.writeParameter(kNode, 2, 1, 10, row.value), row.sent ? 1 : 0);
        if (row.sent) {
            ASSERT_EQ(transport->requests.size(), 2u);
            EXPECT_EQ(sent(1), (Bytes{0x2B, 0x01, 0x30, 0x0A, row.data[0], row.data[1], 0, 0}));
            EXPECT_EQ(protocol.getLastErrorCode(), 0);
        } else {
            EXPECT_EQ(transport->requests.size(), 1u) << "only the size read went out";
            EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kRequestOutOfRange);
        }
    }
}

// Answers that are not the request's own: none is taken for a value or a
// confirmation, and a write whose size read is answered so sends nothing.
enum class Asked { Read, SizeOfAWrite, WriteItself };

// One wrong answer and the step it is given to. The name also becomes the test's name, so it may
// hold only letters, digits and underscores.
struct ForeignSdo {
    const char* name;
    Asked asked;
    Bytes answer;
};

// Without this GoogleTest would print the raw bytes of the structure when a row fails.
void PrintTo(const ForeignSdo& row, std::ostream* out)
{
    *out << row.name;
}

// The fixture is a plain one, so the parameter interface is added beside it instead of deriving
// from TestWithParam.
class CanOpenForeignAnswers : public CanOpenBaseTest, public testing::WithParamInterface<ForeignSdo> {};

// Feeds the wrong answer at the step the row names. In each case the call must return 0 with
// kInvalidAnswer and send nothing further: one request for a read or a size read, two when the
// download itself was answered wrongly.
TEST_P(CanOpenForeignAnswers, AreRefused)
{
    const auto& row = GetParam();
    int32_t value = 77;
    // Neither of the results the protocol returns, so a call that was skipped would be noticed.
    int32_t result = -1;
    std::size_t requests = 1;
    if (row.asked == Asked::Read) {
        transport->answer(row.answer);
        result = protocol.readParameter(kNode, 4, 1, 1, value);
    } else {
        if (row.asked == Asked::WriteItself) {
            // A proper size answer lets the write get as far as its download, which then meets the
            // row's answer.
            transport->answer(valueAnswer(0x3001, 10, 3, 2));
            requests = 2;
        }
        transport->answer(row.answer);
        result = protocol.writeParameter(kNode, 4, 1, 10, 0x1234);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kInvalidAnswer);
    EXPECT_EQ(protocol.getLastErrorString().toUtf8(), "The drive's answer is too short or malformed.");
    EXPECT_EQ(transport->requests.size(), requests);
}

// Rows differ from a proper answer in the command byte, the index, the subindex or the length. The
// index rows change one byte each: 0x3002 only the low one, 0x3101 only the high one. Commands
// 0x40 and 0x41 have the expedited bit 0x02 clear, so their data bytes hold no value.
const ForeignSdo kForeignSdoAnswers[] = {
    {"UploadAnsweredByADownloadResponse", Asked::Read, downloadDone(0x3001, 1)},
    {"UploadAnsweredByASegmentedInitiateWithItsSize", Asked::Read, {0x41, 0x01, 0x30, 0x01, 0x10, 0, 0, 0}},
    {"UploadAnsweredByASegmentedInitiateWithoutSize", Asked::Read, {0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0}},
    {"UploadAnsweredByASegment", Asked::Read, {0x00, 0x01, 0x30, 0x01, 0x11, 0x22, 0x33, 0x44}},
    {"UploadAnsweredForAnotherIndex", Asked::Read, valueAnswer(0x3002, 1, 0x11)},
    {"UploadAnsweredForAnotherIndexHighByte", Asked::Read, valueAnswer(0x3101, 1, 0x11)},
    {"UploadAnsweredForAnotherSubindex", Asked::Read, valueAnswer(0x3001, 2, 0x11)},
    {"UploadAbortOfAnotherObject", Asked::Read, abortAnswer(0x3001, 2, 0x06020000)},
    {"SizeReadAnsweredForAnotherSubindex", Asked::SizeOfAWrite, valueAnswer(0x3001, 11, 3, 2)},
    {"SizeReadAnsweredByASegmentedInitiate", Asked::SizeOfAWrite, {0x41, 0x01, 0x30, 0x0A, 0x10, 0, 0, 0}},
    {"SizeReadAnsweredByADownloadResponse", Asked::SizeOfAWrite, downloadDone(0x3001, 10)},
    {"DownloadAnsweredByAnUploadResponse", Asked::WriteItself, valueAnswer(0x3001, 10, 0x1234, 2)},
    {"DownloadConfirmedForAnotherIndex", Asked::WriteItself, downloadDone(0x3002, 10)},
    {"DownloadConfirmedForAnotherSubindex", Asked::WriteItself, downloadDone(0x3001, 11)},
    {"DownloadAnsweredByASegmentResponse", Asked::WriteItself, {0x20, 0x01, 0x30, 0x0A, 0, 0, 0, 0}},
    {"DownloadAbortOfAnotherObject", Asked::WriteItself, abortAnswer(0x3001, 11, 0x06090030)},
    {"DownloadConfirmationWithoutItsSubindex", Asked::WriteItself, {0x60, 0x01, 0x30}},
};

INSTANTIATE_TEST_SUITE_P(Answers, CanOpenForeignAnswers, testing::ValuesIn(kForeignSdoAnswers),
                         [](const testing::TestParamInfo<ForeignSdo>& row) { return std::string(row.param.name); });

TEST_F(CanOpenBaseTest, NodesAndObjectsAnSdoCannotCarryAreNotSent)
{
    int32_t value = 0;
    // 128 is one above the highest node number. Further down, index 0x10000 does not fit the two
    // index bytes and subindex 256 does not fit its single byte; cut down they would address index
    // 0 and subindex 0.
    EXPECT_EQ(protocol.readParameter(128, 4, 1, 1, value), 0);
    EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kRequestOutOfRange);
    EXPECT_EQ(protocol.writeParameter(kNode, 4, 0x10000, 1, 0), 0);
    EXPECT_EQ(protocol.readParameter(kNode, 4, 1, 256, value), 0);
    // The refused write has not even sent its size read.
    EXPECT_TRUE(transport->requests.empty());
}

TEST_F(CanOpenBaseTest, PingReadsObject1Point1AndDetectionTriesTheFastestRateFirst)
{
    transport->silence();                                  // 500k
    transport->answer(abortAnswer(0x3001, 1, 0x08000000)); // 250k: an abort is an answer
    // The result is the position in the list of rates, where 125k is 0 and 250k is 1, not the rate
    // itself.
    EXPECT_EQ(protocol.detectBaudrate(kNode), 1);
    // The transport is closed after a failed try and after the successful one, so a caller has to
    // open it again afterwards.
    EXPECT_EQ(transport->log, (std::vector<std::string>{"open 500", "close", "open 250", "close"}));
    EXPECT_EQ(sent(0), (Bytes{0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0}));
}

TEST_F(CanOpenBaseTest, UvoIdentification)
{
    // The answers stand in the order of the reads, so changing that order in the protocol means
    // changing it here. The vendor number in 0x1018 comes first because it decides whether the
    // others are read at all.
    transport->answer(valueAnswer(0x1018, 1, 0x0100002E));
    transport->answer(valueAnswer(0x3001, 20, 0x0001));
    transport->answer(valueAnswer(0x3001, 21, 0x86A1));
    transport->answer(valueAnswer(0x3001, 3, chars("QSD-")));
    transport->answer(valueAnswer(0x3001, 4, chars("SIM\0")));
    // The upper half is the number before the point and the lower half the three digits after it:
    // 0x00020010 gives 2 and 16, so P2.016, and 0x00010005 gives V1.005.
    transport->answer(valueAnswer(0x3001, 1, 0x00020010));
    transport->answer(valueAnswer(0x3001, 2, 0x00010005));
    transport->answer(valueAnswer(0x3005, 13, 1234));
    transport->answer(valueAnswer(0x3001, 23, 42));
    WString vendor, product, version, motor, serial;
    EXPECT_EQ(protocol.readIdentification(kNode, vendor, product, version, motor, serial), 1);
    EXPECT_EQ(vendor.toUtf8(), "Tarvelin GmbH");
    EXPECT_EQ(product.toUtf8(), std::string("QSD-SIM\0", 8));
    EXPECT_EQ(version.toUtf8(), "P2.016V1.005");
    EXPECT_EQ(motor.toUtf8(), "") << "read and traced, not passed back";
    // Objects 1.20 and 1.21 are the upper and lower half of the serial number: 0x0001 and 0x86A1
    // make 0x000186A1, which is 100001, printed with nine digits. The 42 of object 1.23 does not
    // enter it.
    EXPECT_EQ(serial.toUtf8(), "000100001");
    EXPECT_EQ(transport->requests.size(), 9u);
}

TEST_F(CanOpenBaseTest, UvoIdentificationOfAnotherMakersDriveIsEmpty)
{
    for (const Bytes& answer : {valueAnswer(0x1018, 1, 0x00000099), abortAnswer(0x1018, 1, 0x06020000)}) {
        transport->answer(answer);
        // Filled beforehand, so that the check below proves the texts were emptied and not just
        // left alone.
        WString vendor("x"), product("x"), version("x"), motor("x"), serial("x");
        // A foreign vendor number or an abort still counts as an answer and returns 1, so success
        // alone does not mean the drive was recognised; the caller must look at the texts. Only
        // silence, tested below, returns 0.
        EXPECT_EQ(protocol.readIdentification(kNode, vendor, product, version, motor, serial), 1);
        EXPECT_TRUE(vendor.empty() && product.empty() && version.empty() && motor.empty() && serial.empty());
    }
    transport->silence();
    WString vendor, product, version, motor, serial;
    EXPECT_EQ(protocol.readIdentification(kNode, vendor, product, version, motor, serial), 0);
    // One request per attempt: each identification stopped after the vendor number.
    EXPECT_EQ(transport->requests.size(), 3u);
}

TEST_F(CanOpenPyrTest, PyrIdentification)
{
    // Vendor text comes from objects 1.14 to 1.17 and product text from 1.18 to 1.20, four
    // characters each. Unused places are zeros and stay in the result, which gives lengths of 16
    // and 12.
    transport->answer(valueAnswer(0x3001, 14, chars("ABCD")));
    transport->answer(valueAnswer(0x3001, 15, chars("EF\0\0")));
    transport->answer(valueAnswer(0x3001, 16, 0));
    transport->answer(valueAnswer(0x3001, 17, 0));
    transport->answer(valueAnswer(0x3001, 18, chars("PYR-")));
    transport->answer(valueAnswer(0x3001, 19, chars("1000")));
    transport->answer(valueAnswer(0x3001, 20, 0));
    transport->answer(valueAnswer(0x3001, 1, 105));
    transport->answer(valueAnswer(0x3001, 2, 1200));
    transport->answer(valueAnswer(0x3005, 13, 7));
    transport->answer(valueAnswer(0x3001, 23, 123));
    WString vendor, product, version, motor, serial;
    EXPECT_EQ(protocol.readIdentification(kNode, vendor, product, version, motor, serial), 1);
    EXPECT_EQ(vendor.toUtf8(), std::string("ABCDEF") + std::string(10, '\0'));
    EXPECT_EQ(product.toUtf8(), std::string("PYR-1000") + std::string(4, '\0'));
    // This profile prints plain decimals with at least four digits, so 105 becomes 0105. Motor and
    // serial number are padded to eight digits, and the serial comes from object 1.23, unlike in
    // the UVO profile.
    EXPECT_EQ(version.toUtf8(), "P0105V1200");
    EXPECT_EQ(motor.toUtf8(), "00000007");
    EXPECT_EQ(serial.toUtf8(), "00000123");

    // The first refused read ends it, with its text emptied.
    transport->answer(abortAnswer(0x3001, 14, 0x06020000));
    EXPECT_EQ(protocol.readIdentification(kNode, vendor, product, version, motor, serial), 0);
    EXPECT_TRUE(vendor.empty());
}

TEST_F(CanOpenPyrTest, UploadReadsTwoWordsPerCallAndEndsWithObject50Point1)
{
    transport->answer(valueAnswer(0x3004, 9, 0)); // size of 4.9
    transport->answer(downloadDone(0x3004, 9));
    transport->answer(valueAnswer(0x3004, 11, 6));
    ASSERT_EQ(protocol.initUpload(kNode), 1);
    // The request written to 4.9 is 0x00170032, lowest byte first. It is request 1 because the
    // size read of 4.9 went before it.
    EXPECT_EQ(sent(1), (Bytes{0x23, 0x04, 0x30, 0x09, 0x32, 0x00, 0x17, 0x00}));
    // The word count is what object 4.11 answered, and it sets how many getUpload calls fetch
    // data.
    EXPECT_EQ(protocol.getUploadWordCount(), 6);

    WString data;
    int32_t finished = 0;
    // Six words at two per call make three calls. Each value is appended as eight hex digits,
    // highest byte first. 0xFFFFFFFF is included because it must pass as data although it equals
    // -1.
    for (const uint32_t value : {0x01020304u, 0x0A0B0C0Du, 0xFFFFFFFFu}) {
        transport->answer(valueAnswer(0x3004, 12, value));
        EXPECT_EQ(protocol.getUpload(kNode, 256, 1, data, finished), 0);
        // Still 0 after the third call, although all six words are in: the end is reported only by
        // the extra call that closes the upload.
        EXPECT_EQ(finished, 0);
    }
    EXPECT_EQ(data.toUtf8(), "010203040A0B0C0DFFFFFFFF");
    // Object 50.1 is index 0x3032 on the wire. The fourth call reads no data; it asks for the size
    // of this object and then writes to it.
    transport->answer(valueAnswer(0x3032, 1, 0, 2));
    transport->answer(downloadDone(0x3032, 1));
    EXPECT_EQ(protocol.getUpload(kNode, 256, 4, data, finished), 0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(data.toUtf8(), "010203040A0B0C0DFFFFFFFF");
    // Requests 0 to 2 belong to initUpload, 3 to 5 fetched data and 6 was the size read. Number 7
    // writes 0 in two bytes.
    EXPECT_EQ(sent(7), (Bytes{0x2B, 0x32, 0x30, 0x01, 0, 0, 0, 0}));
}

TEST_F(CanOpenPyrTest, RefusedOrMissingAnswersFailTheUploadInsteadOfBecomingData)
{
    transport->answer(valueAnswer(0x3004, 9, 0));
    transport->answer(abortAnswer(0x3004, 9, 0x08000022));
    // Here the write to 4.9 is refused, so 4.11 is not asked for and needs no answer in the queue.
    EXPECT_EQ(protocol.initUpload(kNode), 0);

    transport->answer(valueAnswer(0x3004, 9, 0));
    transport->answer(downloadDone(0x3004, 9));
    transport->answer(abortAnswer(0x3004, 11, 0x08000022));
    EXPECT_EQ(protocol.initUpload(kNode), 0);
    // After a refused read of 4.11 the count must be 0, not the abort code that readParameter
    // hands back as a value.
    EXPECT_EQ(protocol.getUploadWordCount(), 0);

    transport->answer(valueAnswer(0x3004, 9, 0));
    transport->answer(downloadDone(0x3004, 9));
    transport->answer(valueAnswer(0x3004, 11, 4));
    ASSERT_EQ(protocol.initUpload(kNode), 1);
    // Text already collected, to show that a failed call neither clears it nor adds to it.
    WString data("AB");
    int32_t finished = 0;
    transport->answer(abortAnswer(0x3004, 12, 0x08000022));
    EXPECT_EQ(protocol.getUpload(kNode, 256, 1, data, finished), E_FAIL);
    transport->silence();
    // Silence fails the call just as the abort above does, although readParameter itself returns 0
    // for one and 1 for the other.
    EXPECT_EQ(protocol.getUpload(kNode, 256, 1, data, finished), E_FAIL);
    EXPECT_EQ(data.toUtf8(), "AB");
    EXPECT_EQ(finished, 0);
    // The count is untouched by the failures, and finished stays 0, so a caller must stop on
    // E_FAIL and not wait for finished.
    EXPECT_EQ(protocol.getUploadWordCount(), 4);
}

TEST(CanOpenConstants, RatesNodesFactoryAndUvoWithoutUpload)
{
    FieldbusProtocolCanOpenUvo uvo(0);
    std::vector<std::string> rates;
    for (const auto& rate : uvo.getBaudrates()) rates.push_back(rate.toUtf8());
    // The order matters: detectBaudrate returns a position in this list.
    EXPECT_EQ(rates, (std::vector<std::string>{"125k", "250k", "500k", "AUTO"}));
    EXPECT_EQ(uvo.getDefaultBaudrate().toUtf8(), "125k");
    EXPECT_EQ(uvo.getDefaultScanRange().toUtf8(), "1-127");
    EXPECT_EQ(uvo.getDefaultAddress(), 127);
    EXPECT_EQ(uvo.getMaxDataLength(), 4);
    // This profile has no upload. Both calls must fail cleanly, the first with 0 and the second
    // with E_FAIL, even though no transport was ever set.
    EXPECT_EQ(uvo.initUpload(1), 0);
    WString data;
    int32_t finished = 0;
    EXPECT_EQ(uvo.getUpload(1, 256, 1, data, finished), E_FAIL);
    EXPECT_EQ(FieldbusProtocolCanOpenPyr(1).getBaudrates().size(), 3u);
    EXPECT_NE(std::dynamic_pointer_cast<FieldbusProtocolCanOpenUvo>(
                  FieldbusProtocolFactory::create(WString("CanOpen_UVO"), 0)),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<FieldbusProtocolCanOpenPyr>(
                  FieldbusProtocolFactory::create(WString("CanOpen_PYR"), 1)),
              nullptr);
    // Names are matched with their case; an unknown one yields a null pointer, which callers must
    // check.
    EXPECT_EQ(FieldbusProtocolFactory::create(WString("canopen_pyr"), 0), nullptr);
}

} // namespace
