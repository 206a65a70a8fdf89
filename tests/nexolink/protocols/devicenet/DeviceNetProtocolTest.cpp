// The DeviceNet protocol against a master transport that answers like the
// drive: how objects map to attributes, general errors to protocol codes and
// texts, identification and the object upload.
#include "FakeDeviceNetMaster.h"
#include "nexolink/protocols/devicenet/DeviceNetTestSupport.h"
#include "protocols/devicenet/FieldbusProtocolDeviceNet.h"
#include "protocols/FieldbusProtocolFactory.h"

#include <gtest/gtest.h>

using namespace Nexolink;
using corvane::WString;
using devicenettest::ExplicitAnswer;
using devicenettest::ExplicitRequest;
using devicenettest::FakeDeviceNetMaster;

namespace {

constexpr int32_t kMac = 5;

// Low byte first: le(0x1234, 2) gives 34 12. Bytes above size are dropped, and size must not
// exceed 4, as the shift would then reach the width of the value.
std::vector<uint8_t> le(uint32_t value, int size)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return bytes;
}

// The master answers from its attribute table unless a test sets respond, which is asked first.
// Tests fill the table with put and then look at the recorded requests.
class DeviceNetProtocol : public testing::Test {
protected:
    void SetUp() override { protocol.setHardwareInterface(master); }

    void put(int32_t index, int32_t subindex, uint32_t value, int size = 4)
    {
        // Keyed as the protocol asks, by class and attribute: object 3.1 is stored under 103, 1.
        master->attributes[{index + 100, subindex}] = le(value, size);
    }
    // Answers every request for one object with a general error.
    void refuse(int32_t index, int32_t subindex, int32_t generalError)
    {
        // Captures by value, because the function is called long after refuse has returned. It
        // replaces an earlier one, so only the object refused last is affected.
        master->respond = [=](const ExplicitRequest& r) -> std::optional<ExplicitAnswer> {
            if (r.classId == index + 100 && r.attribute == subindex) return ExplicitAnswer{generalError, {}};
            // Leaves the other objects to the attribute table.
            return std::nullopt;
        };
    }
    std::string lastText() const { return protocol.getLastErrorString().toUtf8(); }

    std::shared_ptr<FakeDeviceNetMaster> master = std::make_shared<FakeDeviceNetMaster>();
    FieldbusProtocolDeviceNet protocol{0};
};

// Reading uses service 0x0E and sends no data; writing uses 0x10 with the value low byte first, so
// 0x01020304 goes out as 04 03 02 01.
TEST_F(DeviceNetProtocol, ObjectsAreAttributesOfInstanceOneOfClassIndexPlus100)
{
    put(3, 1, 0x1234, 2);
    int32_t value = 0;
    ASSERT_EQ(protocol.readParameter(kMac, 2, 3, 1, value), 1);
    EXPECT_EQ(value, 0x1234);
    ASSERT_EQ(master->requests.size(), 1u);
    const auto& read = master->requests[0];
    EXPECT_EQ(std::tie(read.macId, read.service, read.classId, read.instance, read.attribute),
              std::make_tuple(5, 0x0E, 103, 1, 1));
    EXPECT_TRUE(read.data.empty());

    ASSERT_EQ(protocol.writeParameter(kMac, 4, 22, 6, 0x01020304), 1);
    const auto& write = master->requests.back();
    EXPECT_EQ(std::tie(write.macId, write.service, write.classId, write.instance, write.attribute),
              std::make_tuple(5, 0x10, 122, 1, 6));
    EXPECT_EQ(write.data, (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(protocol.getLastErrorCode(), 0);
}

// An object read takes the object's size from the answer: a longer answer
// gives its first bytes, a shorter one is no value of the object.
struct ObjectAnswer {
    const char* name;
    std::vector<uint8_t> answer;
    // The size the caller asks for, not the length of the answer.
    int32_t size;
    int32_t result;
    int32_t value; // 77: untouched
};

void PrintTo(const ObjectAnswer& row, std::ostream* out)
{
    *out << row.name;
}

class DeviceNetObjectReads : public DeviceNetProtocol, public testing::WithParamInterface<ObjectAnswer> {};

// Too few bytes give 0 and the protocol's own error code, and the caller's variable is left alone.
// A value made from half an object would look like a real one.
TEST_P(DeviceNetObjectReads, TakeTheObjectsSizeFromTheAnswer)
{
    const auto& row = GetParam();
    // Set directly, since put could not store an empty or a five-byte answer.
    master->attributes[{101, 1}] = row.answer;
    int32_t value = 77;
    EXPECT_EQ(protocol.readParameter(kMac, row.size, 1, 1, value), row.result);
    EXPECT_EQ(value, row.value);
    if (row.result == 1) {
        EXPECT_EQ(protocol.getLastErrorCode(), 0);
    } else {
        EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kInvalidAnswer);
        EXPECT_EQ(lastText(), "Answer too short or malformed");
    }
}

// With two bytes asked for, the answer 01 02 03 04 05 gives 0x0201 and the other three are
// ignored. The rows one byte short mark the other side of the limit.
const ObjectAnswer kObjectAnswers[] = {
    {"ExactlyTwoBytes", {0x34, 0x12}, 2, 1, 0x1234},
    {"ExactlyFourBytes", {0xFF, 0xFF, 0xFF, 0xFF}, 4, 1, -1},
    {"LongerThanTheObject", {0x01, 0x02, 0x03, 0x04, 0x05}, 2, 1, 0x0201},
    {"OneByteShortOfTwo", {0x34}, 2, 0, 77},
    {"OneByteShortOfFour", {0x01, 0x02, 0x03}, 4, 0, 77},
    {"EmptyForFour", {}, 4, 0, 77},
};

INSTANTIATE_TEST_SUITE_P(Answers, DeviceNetObjectReads, testing::ValuesIn(kObjectAnswers),
                         [](const testing::TestParamInfo<ObjectAnswer>& row) { return std::string(row.param.name); });

// Blocks are treated differently from single objects: a short answer is a success here, and the
// rest of the buffer is cleared.
TEST_F(DeviceNetProtocol, BlockReadsFillWhatTheAnswerLacksWithZeros)
{
    master->attributes[{140, 0}] = {0x11, 0x22, 0x33};
    // Filled beforehand, so that the zeros checked below must have been written by the read.
    uint8_t block[6] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    ASSERT_EQ(protocol.readData(kMac, 40, 0, block, 6), 1);
    EXPECT_EQ(std::vector<uint8_t>(block, block + 6), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0, 0, 0}));
    EXPECT_EQ(protocol.getLastErrorCode(), 0);
}

// A write carries the value in the size asked for, or not at all: a value
// wider than that size is refused, never cut to its low bytes (object 50.15
// written as 2 bytes would record object 28.0 in place of 28.6).
TEST_F(DeviceNetProtocol, AValueWiderThanItsSizeIsRefusedNotCut)
{
    // The low two bytes alone would be 001C, a different but believable value, so the call fails
    // and sends nothing.
    EXPECT_EQ(protocol.writeParameter(kMac, 2, 50, 15, 0x0006001C), 0);
    EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kRequestOutOfRange);
    // One more than a single byte can hold.
    EXPECT_EQ(protocol.writeParameter(kMac, 1, 50, 15, 0x100), 0);
    EXPECT_TRUE(master->requests.empty());

    ASSERT_EQ(protocol.writeParameter(kMac, 4, 50, 15, 0x0006001C), 1);
    EXPECT_EQ(master->requests.back().data, (std::vector<uint8_t>{0x1C, 0x00, 0x06, 0x00}));
    // A 16-bit value, also a negative one, goes whole in its 2 bytes.
    ASSERT_EQ(protocol.writeParameter(kMac, 2, 50, 10, -5), 1);
    EXPECT_EQ(master->requests.back().data, (std::vector<uint8_t>{0xFB, 0xFF}));
    // Above the signed range but within the unsigned one, so it fits as well and goes out with the
    // same bytes as -1 would.
    ASSERT_EQ(protocol.writeParameter(kMac, 2, 50, 1, 0xFFFF), 1);
    EXPECT_EQ(master->requests.back().data, (std::vector<uint8_t>{0xFF, 0xFF}));
    EXPECT_EQ(protocol.getLastErrorCode(), 0);
}

// The ends of 2 bytes: the signed and unsigned ranges together; a value below
// the signed one is refused as one above the unsigned one is, with nothing sent.
TEST_F(DeviceNetProtocol, TheEndsOfTwoBytes)
{
    // The accepted range runs from -32768 to 65535. Without the lower check -40000 would be sent
    // as its low 16 bits, 0x63C0, and arrive as 25536.
    const struct {
        int32_t value;
        bool sent;
        std::vector<uint8_t> data;
    } rows[] = {{-40000, false, {}},
                {-32769, false, {}},
                {-32768, true, {0x00, 0x80}},
                {65535, true, {0xFF, 0xFF}},
                {65536, false, {}}};
    for (const auto& row : rows) {
        // Adds the row's value to failure messages, which would otherwise not say which row they
        // belong to.
        SCOPED_TRACE(row.value);
        // The count of one below holds only if the requests of the rows before are gone.
        master->requests.clear();
        EXPECT_EQ(protocol.writeParameter(kMac, 2, 50, 10, row.value), row.sent ? 1 : 0);
        if (row.sent) {
            ASSERT_EQ(master->requests.size(), 1u);
            EXPECT_EQ(master->requests.back().data, row.data);
            EXPECT_EQ(protocol.getLastErrorCode(), 0);
        } else {
            EXPECT_TRUE(master->requests.empty());
            EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kRequestOutOfRange);
        }
    }
}

// A value has at most the four bytes of int32_t and a block at most 512. The sizes just outside,
// and a negative one, are turned down before the transport is asked.
TEST_F(DeviceNetProtocol, SizesAboveFourAndBlocksAboveARecordAreRefusedWithoutARequest)
{
    int32_t value = 0;
    EXPECT_EQ(protocol.readParameter(kMac, 5, 1, 1, value), 0);
    EXPECT_EQ(protocol.writeParameter(kMac, 5, 1, 1, 0), 0);
    EXPECT_EQ(protocol.readParameter(kMac, -1, 1, 1, value), 0);
    std::vector<uint8_t> block(513, 0xAA);
    EXPECT_EQ(protocol.sendData(kMac, 1, 1, block.data(), 513), 0);
    EXPECT_EQ(protocol.readData(kMac, 1, 1, block.data(), 513), 0);
    EXPECT_TRUE(master->requests.empty());

    EXPECT_EQ(protocol.getMaxDataLength(), 512);
    // The limit itself is allowed, and the block leaves in one request, not in pieces.
    EXPECT_EQ(protocol.sendData(kMac, 1, 1, block.data(), 512), 1);
    ASSERT_EQ(master->requests.size(), 1u);
    EXPECT_EQ(master->requests[0].data.size(), 512u);
}

// Known general errors become codes from 0x1100 on, with texts of the protocol. The others keep
// their number, and the text is asked from the master; where that has none, the text is empty but
// the call still fails.
TEST_F(DeviceNetProtocol, GeneralErrorsBecomeProtocolErrorsWithTheirTexts)
{
    struct Case {
        int32_t generalError;
        int32_t code;
        const char* text;
    } cases[] = {
        {0x09, 0x1100, "Invalid attribute value"},
        {0x16, 0x1101, "Object does not exist"},
        {0x14, 0x1102, "Attribute not supported"},
        {0x0E, 0x1103, "Attribute not settable"},
        {0x0F, 0x1104, "Privilege violation"},
        {0x10, 0x1106, "Device state conflict"},
        {0x0C, 0x1107, "Object state conflict"},
        // Below 0x1100: the master library's text.
        {0x08, 0x08, "Service not supported"},
        {-1, -1, "No response from the device"},
        {0x13, 0x13, ""}, // no text anywhere
    };
    for (const auto& c : cases) {
        refuse(2, 4, c.generalError);
        int32_t value = 0;
        EXPECT_EQ(protocol.readParameter(kMac, 4, 2, 4, value), 0) << c.generalError;
        EXPECT_EQ(protocol.getLastErrorCode(), c.code) << c.generalError;
        EXPECT_EQ(lastText(), c.text) << c.generalError;
        // No text is asked for after this write, yet the list below holds each code twice: the
        // text is fetched when the access fails, not when someone wants to see it.
        EXPECT_EQ(protocol.writeParameter(kMac, 4, 2, 4, 1), 0) << c.generalError;
        EXPECT_EQ(protocol.getLastErrorCode(), c.code) << c.generalError;
    }
    // Only the codes below 0x1100 asked the library for a text (read and write each).
    EXPECT_EQ(master->textRequests, (std::vector<int32_t>{0x08, 0x08, -1, -1, 0x13, 0x13}));
}

// General error 0x1F makes the protocol read attribute 1 of class 100. If that works, its number
// becomes the error code; if not, the error of this second read is reported.
TEST_F(DeviceNetProtocol, VendorSpecificErrorReadsTheDrivesErrorNumberOnce)
{
    struct Case {
        ExplicitAnswer errorNumberAnswer;
        int32_t code;
        const char* text;
    } cases[] = {
        {{0, le(0x2310, 2)}, 0x2310, "Overcurrent"},
        {{0, le(0x0042, 2)}, 0x42, "Drive error 42"},
        // The follow-up answers "vendor specific" again: no third request.
        {{0x1F, {}}, 0x1F, "Vendor specific error"},
        {{-1, {}}, -1, "No response from the device"},
    };
    for (const auto& c : cases) {
        master->requests.clear();
        // Refers to c of the current round, which is enough because each round sets a new function
        // before its read.
        master->respond = [&](const ExplicitRequest& r) -> std::optional<ExplicitAnswer> {
            if (r.classId == 100 && r.attribute == 1) return c.errorNumberAnswer;
            return ExplicitAnswer{0x1F, {}};
        };
        int32_t value = 0;
        EXPECT_EQ(protocol.readParameter(kMac, 4, 7, 3, value), 0);
        EXPECT_EQ(protocol.getLastErrorCode(), c.code);
        EXPECT_EQ(lastText(), c.text);
        // Exactly two: had the answer 0x1F to the follow-up been treated like the first, the
        // protocol would go on asking without end.
        ASSERT_EQ(master->requests.size(), 2u) << c.code;
        const auto& followUp = master->requests[1];
        EXPECT_EQ(std::tie(followUp.macId, followUp.service, followUp.classId, followUp.instance, followUp.attribute),
                  std::make_tuple(kMac, 0x0E, 100, 1, 1));
    }
}

// The fixture's protocol already has a master, so a second one is made without. It must give the
// code for a missing answer instead of using a null transport.
TEST_F(DeviceNetProtocol, FailureWithoutATransportIsNoAnswer)
{
    FieldbusProtocolDeviceNet alone(0);
    int32_t value = 0;
    EXPECT_EQ(alone.readParameter(kMac, 4, 1, 1, value), 0);
    EXPECT_EQ(alone.getLastErrorCode(), -1);
}

TEST_F(DeviceNetProtocol, IdentificationReadsNameCodeAndVersion)
{
    // Each object holds four characters, the first in the high byte: 0x41424344 is "ABCD". Objects
    // 1.14 to 1.17 make the 16 characters of the vendor, 1.18 to 1.20 the 12 of the product.
    put(1, 14, 0x41424344);
    put(1, 15, 0x45460000);
    put(1, 16, 0);
    put(1, 17, 0);
    put(1, 18, 0x51534431);
    put(1, 19, 0x32330000);
    put(1, 20, 0);
    // Program and version are padded to four decimal digits, 12 becoming 0012 and 103 becoming
    // 0103; motor and serial number get eight.
    put(1, 1, 12, 2);
    put(1, 2, 103, 2);
    put(5, 13, 1234);
    put(1, 23, 42);
    WString vendor, product, version, motor, serial;
    ASSERT_EQ(protocol.readIdentification(kMac, vendor, product, version, motor, serial), 1);
    EXPECT_EQ(vendor.units(), std::u16string(u"ABCDEF") + std::u16string(10, u'\0'));
    EXPECT_EQ(product.units(), std::u16string(u"QSD123") + std::u16string(6, u'\0'));
    EXPECT_EQ(version.toUtf8(), "P0012V0103");
    EXPECT_EQ(motor.toUtf8(), "00001234");
    EXPECT_EQ(serial.toUtf8(), "00000042");

    // Object 1.2 refused: its result, no version, the rest untouched.
    refuse(1, 2, 0x16);
    // New texts, so that a result left over from the first call cannot be mistaken for one that
    // was not touched.
    motor = WString("motor");
    serial = WString("serial");
    EXPECT_EQ(protocol.readIdentification(kMac, vendor, product, version, motor, serial), 0);
    // Emptied although it held the first call's text: a caller must not show an old version after
    // a failure.
    EXPECT_TRUE(version.empty());
    EXPECT_EQ(motor.toUtf8(), "motor");
    EXPECT_EQ(serial.toUtf8(), "serial");
    EXPECT_EQ(protocol.getLastErrorCode(), 0x1101);
}

// The drive's side of the object upload: 4.11 words left, 4.12 the next word.
class DeviceNetUpload : public DeviceNetProtocol {
protected:
    void SetUp() override
    {
        DeviceNetProtocol::SetUp();
        // Captures this, so the tests can still change words and the failures after SetUp.
        master->respond = [this](const ExplicitRequest& r) -> std::optional<ExplicitAnswer> {
            // The count is in 16-bit words while each read of 4.12 gives 32 bits, so every entry
            // counts as two.
            if (r.classId == 104 && r.attribute == 11)
                return wordsAnswer ? *wordsAnswer : ExplicitAnswer{0, le(static_cast<uint32_t>(2 * words.size()), 4)};
            if (r.classId == 104 && r.attribute == 12) {
                // A failed read keeps the word in the list; the drive has not handed it over yet.
                if (wordFailures > 0) {
                    --wordFailures;
                    return ExplicitAnswer{-1, {}};
                }
                // Needs at least one word, so the protocol has to ask for the count first and must
                // not read when it is 0.
                const uint32_t word = words.front();
                words.erase(words.begin());
                return ExplicitAnswer{0, le(word, 4)};
            }
            return std::nullopt;
        };
    }
    // Runs getUpload as the upload worker does: until it fails or finishes.
    int32_t runUpload(WString& data, int32_t& finished)
    {
        EXPECT_EQ(protocol.initUpload(kMac), 1);
        int32_t result = 0;
        // Result 1 means "ask again" and does not stop the loop; only a negative one does. At most
        // 19 packets are asked for, and finished must be 0 on entry.
        for (int packet = 1; packet < 20 && finished == 0; ++packet) {
            result = protocol.getUpload(kMac, 256, packet, data, finished);
            if (result < 0) break;
        }
        return result;
    }
    // True once object 50.1 has been addressed, which in an upload happens only at its end.
    bool endWritten() const { return master->count(150, 1) > 0; }

    std::vector<uint32_t> words;
    // Set by a test to answer the word count with something else, such as an error.
    std::optional<ExplicitAnswer> wordsAnswer;
    // How many reads of 4.12 go unanswered before the next word is given.
    int wordFailures = 0;
};

// Two words and a last packet that finds the count at 0. Each word is appended as eight hex digits
// with leading zeros, so 0x2A becomes 0000002A.
TEST_F(DeviceNetUpload, WordsUntilNoneIsLeftThenTheEndIsWritten)
{
    words = {0xDEADBEEF, 0x0000002A};
    WString data;
    int32_t finished = 0;
    EXPECT_EQ(runUpload(data, finished), 0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(data.toUtf8(), "DEADBEEF0000002A");
    // The extra parentheses keep the macro from splitting its argument at the comma within the
    // braces.
    EXPECT_EQ(master->attributes[(std::pair{104, 9})], le(0x00170032, 4));
    EXPECT_EQ(master->attributes[(std::pair{150, 1})], le(0, 2));
}

// An empty recording is a success: the first packet already finishes, and the end is written to
// the drive all the same.
TEST_F(DeviceNetUpload, NoWordsLeftEndsAtOnce)
{
    WString data;
    int32_t finished = 0;
    EXPECT_EQ(protocol.getUpload(kMac, 256, 1, data, finished), 0);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(endWritten());
}

// An unknown count must not be treated as 0, which would close the upload with two words still in
// the drive.
TEST_F(DeviceNetUpload, UnreadableWordCountFailsThePacketInsteadOfEndingTheUpload)
{
    words = {1, 2};
    wordsAnswer = ExplicitAnswer{-1, {}};
    WString data;
    int32_t finished = 0;
    EXPECT_EQ(protocol.getUpload(kMac, 256, 1, data, finished), ProtocolError::kUploadFailed);
    // The worker stops only at a negative result, so a positive code here would keep it asking.
    EXPECT_LT(ProtocolError::kUploadFailed, 0);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(data.empty());
    EXPECT_FALSE(endWritten());
    EXPECT_EQ(protocol.getLastErrorCode(), -1);
}

// A word that cannot be read appends nothing and ends nothing: the packet
// answers 1, and the worker asks again with the next one.
TEST_F(DeviceNetUpload, AnUnreadableWordIsAskedForAgainByTheNextPacket)
{
    words = {0x11223344};
    wordFailures = 2;
    WString data;
    int32_t finished = 0;
    for (int32_t packet = 1; packet <= 2; ++packet) {
        EXPECT_EQ(protocol.getUpload(kMac, 256, packet, data, finished), 1) << packet;
        EXPECT_EQ(finished, 0);
        EXPECT_TRUE(data.empty());
        // One attempt for each packet: the protocol does not repeat the read within a call.
        EXPECT_EQ(master->count(104, 12), static_cast<std::size_t>(packet));
    }
    EXPECT_EQ(protocol.getUpload(kMac, 256, 3, data, finished), 0);
    EXPECT_EQ(data.toUtf8(), "11223344");
    // Although this was the last word, the end is noticed only by the next packet, when it finds
    // the count at 0.
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(endWritten());
}

// The factory's second argument makes no difference to the list of rates here, and "AUTO" is not
// offered.
TEST(DeviceNetProtocolNames, FactoryMakesDeviceNetWithItsConstants)
{
    for (int32_t networkScan : {0, 1}) {
        const auto made = FieldbusProtocolFactory::create(WString("DeviceNetCan"), networkScan);
        const auto protocol = std::dynamic_pointer_cast<FieldbusProtocolDeviceNet>(made);
        ASSERT_NE(protocol, nullptr);
        std::vector<std::string> rates;
        for (const auto& rate : protocol->getBaudrates()) rates.push_back(rate.toUtf8());
        EXPECT_EQ(rates, (std::vector<std::string>{"125k", "250k", "500k"}));
        EXPECT_EQ(protocol->getDefaultBaudrate().toUtf8(), "125k");
        EXPECT_EQ(protocol->getDefaultScanRange().toUtf8(), "0-63");
        EXPECT_EQ(protocol->setScanRange(WString("0")), 1);
        // 63 is the highest address, so 64 is turned down, while a single number such as "0" is a
        // valid range.
        EXPECT_EQ(protocol->setScanRange(WString("64")), 0);
        EXPECT_EQ(protocol->getDefaultAddress(), 63);
        EXPECT_EQ(protocol->getMinNodeGuardInterval(), 1);
        EXPECT_EQ(protocol->getMaxNodeGuardInterval(), 10);
        // No transport has been set, and the ping fails with 0.
        EXPECT_EQ(protocol->ping(63, 125), 0);
    }
    // The name must match in upper and lower case too; for one it does not know the factory
    // returns null, which callers have to check.
    EXPECT_EQ(FieldbusProtocolFactory::create(WString("devicenetcan"), 0), nullptr);
}

} // namespace
