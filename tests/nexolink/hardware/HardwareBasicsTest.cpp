// Generic parameter bags, the transport base and the CAN bit-timing table.
#include "hardware/GenericParameters.h"
#include "hardware/HardwareInterface.h"
#include "can/PhilipsBaudrateCodes.h"
#include "hardware/serial/SerialKeys.h"

#include <gtest/gtest.h>

using namespace Nexolink;
using corvane::WString;

namespace {

// The smallest concrete transport: its device calls return fixed values, so the tests below see
// only what HardwareInterface itself keeps, copies and formats.
class PlainInterface : public HardwareInterface {
public:
    int32_t getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>&) override { return 0; }
    int32_t openInterface() override { return 1; }
    int32_t closeInterface() override { return 1; }
    TransportResult transfer(const GenericParameters&, GenericParameters&) override
    {
        return TransportResult::failed();
    }
    // Reads the parity back from the inherited settings bag, which is how the copy test tells two
    // instances apart.
    WString parity() const
    {
        WString text;
        settings.getString(SerialKeys::kParity, text);
        return text;
    }
};

TEST(GenericParameters, AbsentKeysLeaveTheDefaultAndNameSpacesStaySeparate)
{
    GenericParameters bag;
    int32_t value = 0;
    bag.getInt(9, value);
    EXPECT_EQ(value, 0);
    bag.setInt(9, 1);
    bag.getInt(9, value);
    EXPECT_EQ(value, 1);
    bag.setString(0, WString("E"));
    // Key 0 already holds the string "E". The 77 survives the integer read because integers and
    // strings have separate key spaces.
    int32_t untouched = 77;
    bag.getInt(0, untouched);
    EXPECT_EQ(untouched, 77);
    WString text("x");
    bag.getString(1, text);
    EXPECT_EQ(text.toUtf8(), "x");
    bag.getData().push_back(5);
    GenericParameters copy(bag);
    // The copy grows to two bytes while the original stays at one, so the byte vector is copied
    // and not shared.
    copy.getData().push_back(6);
    EXPECT_EQ(bag.getData().size(), 1u);
}

TEST(HardwareInterface, CopiesShareTheLockButNotTheSettings)
{
    PlainInterface original;
    GenericParameters settings;
    settings.setString(SerialKeys::kParity, WString("E"));
    original.setParameters(settings);
    PlainInterface copy(original);
    {
        std::lock_guard lock(copy.getMutex());
        EXPECT_FALSE(original.getMutex().try_lock());
    }
    GenericParameters other;
    other.setString(SerialKeys::kParity, WString("O"));
    copy.setParameters(other);
    EXPECT_EQ(original.parity().toUtf8(), "E");
    EXPECT_EQ(copy.parity().toUtf8(), "O");
}

TEST(HardwareInterface, DebugTexts)
{
    EXPECT_EQ(HardwareInterface::vecToDebug({0x00, 0xFF}).toUtf8(), "0x00,0xff,");
    EXPECT_EQ(HardwareInterface::vecToDebug({0x01, 0xAB}).toUtf8(), "0x01,0xab,");
    EXPECT_TRUE(HardwareInterface::vecToDebug({}).empty());
    // The zero at index 4 ends the text, so the 'x' behind it is dropped. The two-byte range
    // further down has no zero and is bounded by its end pointer alone.
    const uint8_t name[] = {'P', 'C', 'A', 'N', 0, 'x'};
    EXPECT_EQ(HardwareInterface::bufferText(name, name + 6).toUtf8(), "PCAN");
    EXPECT_EQ(HardwareInterface::bufferText(name, name + 2).toUtf8(), "PC");
}

TEST(PhilipsBaudrateCodes, TimingWords)
{
    // A rate outside the table gives the word 0. The row 65661 is 125 + 65536: cut to 16 bits it
    // would pass for 125 and wrongly find 0x031C.
    const std::pair<int32_t, uint16_t> cases[] = {
        {5, 0x7F7F},   {10, 0x672F},   {20, 0x532F}, {50, 0x472F}, {100, 0x432F}, {125, 0x031C}, {250, 0x011C},
        {500, 0x001C}, {1000, 0x0014}, {800, 0},     {0, 0},       {-125, 0},     {65661, 0},
    };
    auto& table = PhilipsBaudrateCodes::getInstance();
    EXPECT_EQ(&table, &PhilipsBaudrateCodes::getInstance());
    for (const auto& [rate, word] : cases) EXPECT_EQ(table.getBaudrateCode(rate), word) << rate;
}

} // namespace
