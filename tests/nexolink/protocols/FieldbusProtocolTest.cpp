// What every protocol shares: names and factory, scan ranges, baud-rate
// detection, identification and text objects, error texts, hex conversions.
#include "ProtocolTestSupport.h"
#include "environment/ErrorTextTable.h"
#include "protocols/FieldbusProtocolFactory.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"
#include "protocols/modbus/FieldbusProtocolModbusTcp.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>

using namespace Nexolink;
using corvane::WString;

namespace {

// A protocol whose object reads and pings the test decides.
class FakeProtocol : public FieldbusProtocol {
public:
    // The order of the rate list matters, because detectBaudrate answers with a position in it:
    // 9600 is 0, 19200 is 1 and 38400 is 2. AUTO stands last and has no number of its own, so the
    // detection test expects no ping for it.
    FakeProtocol(int32_t minAddress, int32_t maxAddress)
        : FieldbusProtocol(WString("19200"), {WString("9600"), WString("19200"), WString("38400"), WString("AUTO")}, 1,
                           10, minAddress, maxAddress, maxAddress, 0)
    {}
    // Ends in one of three ways: a refusal reported as 1, a missing object reported as
    // failedReadResult, or a value with the error cleared. In both failures value is left
    // untouched. Refusals are looked up first, so an object listed in both containers is refused.
    int32_t readParameter(int32_t, int32_t, int32_t index, int32_t subindex, int32_t& value) override
    {
        // Logged before the outcome is known, so failed reads count too; the text tests use the
        // count to prove that reading stops at the failure.
        reads.emplace_back(index, subindex);
        if (refusedWithOne.count({index, subindex}) != 0) {
            // As a CANopen abort or an ASCII refusal come back.
            setLastError(0x21, WString("refused"));
            // The same result as a successful read: only the error code set beside it tells the
            // two apart.
            return 1;
        }
        const auto found = objects.find({index, subindex});
        if (found == objects.end()) {
            setLastError(0x21, WString("refused"));
            return failedReadResult;
        }
        value = found->second;
        // Clears the code of an earlier refusal, which would otherwise still stand beside this 1
        // and make a good read look refused.
        setLastError(0, WString());
        return 1;
    }
    // Writes and uploads play no part in these tests, so these overrides give fixed results just
    // to make the class concrete.
    int32_t writeParameter(int32_t, int32_t, int32_t, int32_t, int32_t) override { return 0; }
    int32_t initUpload(int32_t) override { return 0; }
    int32_t getUpload(int32_t, int32_t, int32_t, WString&, int32_t&) override { return -1; }
    int32_t finishUpload(int32_t, int32_t) override { return 0; }
    int32_t getMaxDataLength() override { return 4; }
    int32_t ping(int32_t, int32_t baudrate) override
    {
        // Keeps the order of the attempts, which the detection test compares as well as the
        // result.
        pinged.push_back(baudrate);
        return answering(baudrate) ? 1 : 0;
    }
    // Sets a code without any request, so that a test can go straight to getErrorMessage for the
    // text belonging to it.
    void setCode(int32_t code) { setLastErrorCode(code); }

    // Keyed by index and subindex: {1, 14} is object 1.14. A pair that is absent makes the read
    // fail.
    std::map<std::pair<int32_t, int32_t>, int32_t> objects;
    std::set<std::pair<int32_t, int32_t>> refusedWithOne;
    // What reading a missing object returns; tests change it to see whether the caller passes that
    // very result on.
    int32_t failedReadResult = 0;
    std::vector<std::pair<int32_t, int32_t>> reads;
    std::vector<int32_t> pinged;
    // Until a test replaces it, no rate gets an answer.
    std::function<bool(int32_t)> answering = [](int32_t) { return false; };
};

TEST(ProtocolNamesAndFactory, KnownNamesAndWhatTheFactoryMakes)
{
    std::vector<std::string> names;
    for (const auto& name : FieldbusProtocol::getKnownProtocols()) names.push_back(name.toUtf8());
    EXPECT_EQ(names, (std::vector<std::string>{"ModbusRS485", "DeviceNetCan", "TarvelinRS485", "CanOpen_UVO",
                                               "CanOpen_PYR", "ModbusTCP"}));
    // The cast yields null both for a missing object and for one of another class, so this checks
    // the concrete type as well as the creation.
    EXPECT_NE(std::dynamic_pointer_cast<FieldbusProtocolModbusRtu>(
                  FieldbusProtocolFactory::create(WString("ModbusRS485"), 0)),
              nullptr);
    EXPECT_NE(
        std::dynamic_pointer_cast<FieldbusProtocolModbusTcp>(FieldbusProtocolFactory::create(WString("ModbusTCP"), 1)),
        nullptr);
    // Names must match exactly: a different case, an empty name or a trailing blank gives null,
    // not a default protocol.
    for (const char* name : {"modbusrs485", "", "ModbusRS485 "})
        EXPECT_EQ(FieldbusProtocolFactory::create(WString(name), 0), nullptr) << name;
}

TEST(ProtocolNamesAndFactory, ModbusConstants)
{
    FieldbusProtocolModbusRtu rtu(0);
    FieldbusProtocolModbusRtu scanRtu(1);
    FieldbusProtocolModbusTcp tcp(0);
    const auto texts = [](const std::vector<WString>& list) {
        std::vector<std::string> out;
        for (const auto& t : list) out.push_back(t.toUtf8());
        return out;
    };
    EXPECT_EQ(texts(rtu.getBaudrates()), (std::vector<std::string>{"9600", "19200", "38400", "AUTO"}));
    // Constructed with 1 instead of 0, the protocol offers the same rates without AUTO.
    EXPECT_EQ(texts(scanRtu.getBaudrates()), (std::vector<std::string>{"9600", "19200", "38400"}));
    // One empty entry, not an empty list.
    EXPECT_EQ(texts(tcp.getBaudrates()), (std::vector<std::string>{""}));
    EXPECT_EQ(rtu.getDefaultBaudrate().toUtf8(), "19200");
    // One above the highest address a scan accepts, so the default address lies outside the
    // default scan range.
    EXPECT_EQ(rtu.getDefaultAddress(), 248);
    EXPECT_EQ(rtu.getDefaultScanRange().toUtf8(), "1-247");
    EXPECT_EQ(rtu.getMaxDataLength(), 246);
    EXPECT_EQ(tcp.getMinNodeGuardInterval(), 1);
    EXPECT_EQ(tcp.getMaxNodeGuardInterval(), 10);
    EXPECT_EQ(texts(FieldbusProtocolModbusRtu::getLineFormats()),
              (std::vector<std::string>{"N,8,1", "E,8,1", "O,8,1", "N,8,2"}));
}

TEST(ScanRange, SplitRangeTable)
{
    FakeProtocol protocol(1, 247);
    // One bad piece refuses the whole text, not just itself: 1-300 yields nothing although 1 to
    // 247 would fit. Duplicates merge, a trailing comma or dash is tolerated, and in 3-5-7 the
    // outer numbers set the span.
    const std::pair<const char*, std::set<int32_t>> cases[] = {
        {"1-5,7", {1, 2, 3, 4, 5, 7}},
        {"2,2,3", {2, 3}},
        {"1,,5", {}}, // the empty piece is 0
        {"1-300", {}},
        {"1, 5", {}}, // blank
        {"5-", {5}},
        {"3-5-7", {3, 4, 5, 6, 7}},
        {"5-3", {}},
        {"7,", {7}},
        {"1;2", {}},
        {"0-2000000000", {}}, // refused before the span is built
        {"99999999999", {}},  // too large for 32 bits: 0
    };
    for (const auto& [text, ids] : cases) {
        EXPECT_EQ(protocol.splitRange(WString(text)), ids) << text;
        // A range is taken, and valid, exactly when it holds ids; those set
        // are the ids given back.
        EXPECT_EQ(protocol.isValidScanRange(WString(text)), !ids.empty()) << text;
        // A new object for each row, since a refused range leaves the previous one in place and
        // its ids would show up here. It also shows that without an accepted range there are no
        // ids.
        FakeProtocol fresh(1, 247);
        EXPECT_EQ(fresh.setScanRange(WString(text)), ids.empty() ? 0 : 1) << text;
        EXPECT_EQ(fresh.getScanRangeIds(), ids) << text;
    }
    FakeProtocol fromZero(0, 63);
    // The missing start counts as 0, which is acceptable here because the lowest address is 0.
    EXPECT_EQ(fromZero.splitRange(WString("-5")), (std::set<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(ScanRange, SetKeepsTheLastGoodRange)
{
    FakeProtocol protocol(1, 31);
    EXPECT_EQ(protocol.setScanRange(WString("2-4")), 1);
    EXPECT_EQ(protocol.setScanRange(WString("")), 0);
    EXPECT_EQ(protocol.setScanRange(WString("1;2")), 0);
    EXPECT_EQ(protocol.setScanRange(WString("0")), 0); // below the lowest address
    // Neither the text nor the ids have changed after three refusals: an empty text, a wrong
    // separator and an address too low.
    EXPECT_EQ(protocol.getScanRange().toUtf8(), "2-4");
    EXPECT_EQ(protocol.getScanRangeIds(), (std::set<int32_t>{2, 3, 4}));
    EXPECT_FALSE(protocol.isValidScanRange(WString("5-3")));
    // The same text, 0, that was refused above is accepted once the lowest address is 0.
    FakeProtocol deviceNetLike(0, 63);
    EXPECT_EQ(deviceNetLike.setScanRange(WString("0")), 1);
    EXPECT_EQ(deviceNetLike.getDefaultScanRange().toUtf8(), "0-63");
}

TEST(ScanRange, RangesUpToTheHighestAddressAreAcceptedAndOneBeyondIsNot)
{
    FieldbusProtocolModbusRtu protocol(0);
    // The table below is built around 247, so with another limit its rows would mean nothing.
    ASSERT_EQ(protocol.getMaxAddress(), 247);
    const struct {
        const char* range;
        int32_t first; // the ids first to last; 0: refused
        int32_t last;
    } cases[] = {{"1-247", 1, 247}, {"247", 247, 247}, {"240-247", 240, 247}, {"1-248", 0, 0}, {"248", 0, 0}};
    for (const auto& c : cases) {
        std::set<int32_t> expected;
        // For a refused row first is 0, so the loop never starts and the expected set stays empty.
        for (int32_t id = c.first; c.first > 0 && id <= c.last; ++id) expected.insert(id);
        EXPECT_EQ(protocol.splitRange(WString(c.range)), expected) << c.range;
        EXPECT_EQ(protocol.setScanRange(WString(c.range)), c.first > 0 ? 1 : 0) << c.range;
        // After a refusal the object still holds the last accepted row's range, 240-247, so only
        // accepted rows are read back.
        if (c.first > 0) {
            EXPECT_EQ(protocol.getScanRangeIds(), expected) << c.range;
            EXPECT_EQ(protocol.getScanRange().toUtf8(), c.range);
        }
    }
    EXPECT_EQ(protocol.setScanRange(protocol.getDefaultScanRange()), 1);
}

TEST(BaudrateDetection, TriesFromTheLastEntry)
{
    FakeProtocol protocol(1, 247);
    protocol.answering = [](int32_t rate) { return rate == 9600; };
    // The result is the position of 9600 in the list, so 0 means a rate was found here, not a
    // failure.
    EXPECT_EQ(protocol.detectBaudrate(1), 0);
    EXPECT_EQ(protocol.pinged, (std::vector<int32_t>{38400, 19200, 9600}));
    protocol.pinged.clear();
    protocol.answering = [](int32_t rate) { return rate == 19200 || rate == 38400; };
    // Two rates would answer, but the search ends at the first hit from the back: position 2,
    // after a single ping.
    EXPECT_EQ(protocol.detectBaudrate(1), 2);
    EXPECT_EQ(protocol.pinged, (std::vector<int32_t>{38400}));
    // Only the leading digits count; the k does not multiply by 1000.
    EXPECT_EQ(FieldbusProtocol::baudrateNumber(WString("125k")), 125);
    EXPECT_EQ(FieldbusProtocol::baudrateNumber(WString("AUTO")), 0);
}

TEST(Identification, MotorTypeAndSerialNumber)
{
    FakeProtocol protocol(1, 247);
    WString vendor("V"), product("P"), version("1"), motor, serial;
    protocol.objects[{5, 13}] = 1234;
    EXPECT_EQ(protocol.readIdentification(1, vendor, product, version, motor, serial), 0);
    // Padded with zeros to eight digits.
    EXPECT_EQ(motor.toUtf8(), "00001234");
    EXPECT_TRUE(serial.empty());
    // With 5.13 gone the serial number from 1.23 is delivered instead, and the motor type left
    // over from the first call must be emptied.
    protocol.objects.erase({5, 13});
    protocol.objects[{1, 23}] = -1;
    EXPECT_EQ(protocol.readIdentification(1, vendor, product, version, motor, serial), 1);
    EXPECT_TRUE(motor.empty());
    // The value is read as unsigned: -1 has all 32 bits set, which is 4294967295.
    EXPECT_EQ(serial.toUtf8(), "4294967295");
    EXPECT_EQ(vendor.toUtf8(), "V");
}

TEST(TextObjects, ReadStringParameter)
{
    FakeProtocol protocol(1, 247);
    // Each object carries four characters, highest byte first: 0x41 is A and 0x44 is D. A length
    // of 16 therefore takes the four objects 1.14 to 1.17.
    protocol.objects[{1, 14}] = 0x41424344;
    protocol.objects[{1, 15}] = 0x45460000;
    protocol.objects[{1, 16}] = 0;
    protocol.objects[{1, 17}] = 0;
    WString text;
    EXPECT_EQ(protocol.readStringParameter(1, 1, 14, 16, text), 1);
    EXPECT_EQ(text.units(), std::u16string(u"ABCDEF") + std::u16string(10, u'\0'));
    EXPECT_EQ(protocol.readStringParameter(1, 1, 14, 3, text), 1);
    // Three characters leave no room for a whole object, so nothing of ABCD appears and the text
    // is three zeros.
    EXPECT_EQ(text.units(), std::u16string(3, u'\0'));
    // A zero byte inside an object is one character like any other; the
    // text keeps its length whatever it holds.
    protocol.objects[{1, 15}] = 0x45004647;
    protocol.objects[{1, 16}] = 0x48494A4B;
    EXPECT_EQ(protocol.readStringParameter(1, 1, 14, 16, text), 1);
    // The explicit 12 is needed, as a string built from the bare literal would end at the zero
    // after E.
    EXPECT_EQ(text.units(), std::u16string(u"ABCDE\0FGHIJK", 12) + std::u16string(4, u'\0'));
    protocol.reads.clear();
    // Twelve characters need 1.16, 1.17 and 1.18. The third read fails, and it is counted among
    // the three below.
    EXPECT_EQ(protocol.readStringParameter(1, 1, 16, 12, text), 0); // 1.18 is missing
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(protocol.reads.size(), 3u);
}

// The first read that fails ends the text, empty, with that read's own
// result; a refusal that a protocol hands back as 1 beside the drive's code
// delivered no value either, and is a failure (0), not a text of zeros.
TEST(TextObjects, AFailingReadEndsTheTextWithItsResult)
{
    struct Row {
        const char* name;
        int32_t failedReadResult;
        bool refusedWithOne;
        int32_t expected;
    };
    // The cast is required because 0x80040604 does not fit a signed 32-bit integer, and braces
    // forbid the narrowing.
    for (const Row& row : {Row{"Zero", 0, false, 0}, Row{"TransportCode", static_cast<int32_t>(0x80040604), false,
                                                              static_cast<int32_t>(0x80040604)},
                           Row{"Negative", -2, false, -2}, Row{"RefusalAnsweredWithOne", 0, true, 0}}) {
        SCOPED_TRACE(row.name);
        FakeProtocol protocol(1, 247);
        // Only the first object exists, so in each row the second read, of 1.15, is the one that
        // fails.
        protocol.objects[{1, 14}] = 0x41424344;
        protocol.failedReadResult = row.failedReadResult;
        if (row.refusedWithOne) protocol.refusedWithOne.insert({1, 15});
        // Starts filled, so that an empty text afterwards proves it was cleared.
        WString text(u"kept");
        EXPECT_EQ(protocol.readStringParameter(1, 1, 14, 16, text), row.expected);
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(protocol.reads.size(), 2u) << "read on past the failure";
    }
}

TEST(ErrorTexts, DictionaryFirstThenErrcodesIni)
{
    FakeProtocol protocol(1, 247);
    protocol.setCode(2);
    protocol.getErrorMessage(WString("Modbus"));
    EXPECT_EQ(protocol.getLastErrorString().toUtf8(),
              "Modbus exception 2: the register address is not valid in the drive.");
    // This code has no dictionary entry for the prefix, so its text comes from the errcodes table.
    protocol.setCode(0x42);
    protocol.getErrorMessage(WString("Modbus"));
    EXPECT_EQ(protocol.getLastErrorString().toUtf8(), "Overcurrent");
    protocol.setCode(0x7777);
    protocol.getErrorMessage(WString("Modbus"));
    // A code unknown to both sources empties the text, so Overcurrent does not linger from the
    // step before.
    EXPECT_TRUE(protocol.getLastErrorString().empty());
    protocol.setCode(0);
    protocol.getErrorMessage(WString("Modbus")); // code 0: the text stays
    EXPECT_TRUE(protocol.getLastErrorString().empty());
}

// Lines of up to 999 characters; a longer one is read as far as that and
// ends the reading.
TEST(ErrorTexts, ErrcodesLines)
{
    // The prefix up to the text is 13 characters long, so the whole line comes to exactly 999.
    const std::string longest = "E0044=E0044: " + std::string(999 - 13, 'x');
    const struct {
        const char* name;
        std::string longLine;
        std::map<uint16_t, std::string> more; // besides the lines before it
    } cases[] = {
        {"ALineOfTheLongestLength", longest, {{0x0044, longest.substr(13)}, {0x0043, "After it"}}},
        {"ALongerLineEndsTheReading", longest + "yz", {{0x0044, longest.substr(13)}}},
        {"ALongerLineWithoutItsEqualsSign", "E" + std::string(1200, '7') + "=E7777: far too long", {}},
    };
    for (const auto& c : cases) {
        // The shared lines cover the parsing rules: a later entry replaces an earlier one, number
        // 0 is dropped, a line without a colon is kept whole as its text, and blanks and the
        // carriage return around a text are trimmed. The empty line before E0043 does not end the
        // reading; only an overlong line does.
        std::istringstream in("[Errortext]\n"
                              "E1101=E1101: No answer\n"
                              "E1102=No colon here\n"
                              "E0000=x: y\n"
                              "E0042=E0042:  Overcurrent \r\n"
                              "E1101=E1101: Replaced\n" +
                              c.longLine +
                              "\n"
                              "\n"
                              "E0043=E0043: After it\n");
        const auto table = ErrorTextTable::parse(in);
        std::map<uint16_t, std::string> texts;
        for (const auto& [number, text] : table) texts[number] = text.toUtf8();
        std::map<uint16_t, std::string> expected{
            {0x1101, "Replaced"}, {0x1102, "E1102=No colon here"}, {0x0042, "Overcurrent"}};
        // Adds the entries that depend on the long line. E0043 is among them only if reading went
        // on past it.
        expected.insert(c.more.begin(), c.more.end());
        EXPECT_EQ(texts, expected) << c.name;
    }
}

TEST(HexConversions, AsciiAndBinary)
{
    // The single digit left at the end is dropped.
    EXPECT_EQ(FieldbusProtocol::asciiToBin("0A1"), (std::vector<uint8_t>{0x0A}));
    // G ends the number in its pair, so 1G becomes 0x01, not 0x10, and the next pair is read as
    // usual; lower case is accepted.
    EXPECT_EQ(FieldbusProtocol::asciiToBin("1Gff"), (std::vector<uint8_t>{0x01, 0xFF}));
    const uint8_t bytes[] = {0xAB, 0x01};
    // The second pointer is one past the last byte. Digits come out in upper case, two per byte,
    // so 0x01 keeps its leading zero.
    EXPECT_EQ(FieldbusProtocol::binToAscii(bytes, bytes + 2), "AB01");
}

} // namespace
