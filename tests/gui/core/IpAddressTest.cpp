// IPv4 address texts and the signed 32-bit values drive objects hold.
#include "core/IpAddress.h"
#include "core/GuiError.h"
#include "support/RowNames.h"

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;
using qoma::test::PrintTo;

// Validity and overflow are separate: "1.-1.2.3" passes the validity check and yet its conversion
// throws, so a caller needs to be ready for both.
struct IpTextRow {
    const char* name;
    const char* text;
    bool valid;
    qint32 value; // IPStringToLong; 0 for refused texts
    bool overflow = false; // IPStringToLong fails: a negative part
};

const IpTextRow kIpTexts[] = {
    {"PrivateNetwork", "192.168.0.1", true, -1062731775},
    {"TenNet", "10.0.0.1", true, 167772161},
    {"EmptyPartIsZero", "1..2.3", true, 16777731},
    {"PlusSign", "+1.2.3.4", true, 16909060},
    {"ZeroAlone", "0", true, 0},
    {"Broadcast", "255.255.255.255", true, -1},
    {"ThreeParts", "1.2.3", false, 0},
    {"FifthPart", "1.2.3.4.", false, 0},
    {"PartAbove255", "256.0.0.1", false, 0},
    {"LeadingBlank", " 1.2.3.4", false, 0},
    {"Empty", "", false, 0},
    {"Blank", "   ", false, 0},
    {"MinusOnePart", "1.-1.2.3", true, 0, true},
    {"MinusZeroPart", "-0.1.2.3", true, 66051},
    {"MinusAlone", "1.-.2.3", true, 16777731},
    {"TwoSigns", "1.+-1.2.3", false, 0},
    {"Letters", "1.2.3.a", false, 0},
    {"LeadingZerosInPart", "1.2.3.00000000000000000004", true, 16909060},
    {"ManyDigitsAbove255", "1.2.3.1000000000000000000004", false, 0},
};

class IpText : public ::testing::TestWithParam<IpTextRow> {};

TEST_P(IpText, ValidityAndValue)
{
    const auto& row = GetParam();
    EXPECT_EQ(clsIPAdress::IsValidIPString(QString::fromLatin1(row.text)), row.valid);
    if (row.overflow) {
        // A negative part has no value to compare, so the row ends after the throw is seen.
        EXPECT_THROW(clsIPAdress::IPStringToLong(QString::fromLatin1(row.text)), GuiError);
        return;
    }
    // Refused texts are converted too and give 0 without throwing. The valid text "0" gives the
    // same, so only IsValidIPString tells them apart.
    EXPECT_EQ(clsIPAdress::IPStringToLong(QString::fromLatin1(row.text)), row.value);
}

INSTANTIATE_TEST_SUITE_P(Table, IpText, ::testing::ValuesIn(kIpTexts), test::RowName());

TEST(IpAddress, ValuesShowMostSignificantPartFirst)
{
    EXPECT_EQ(clsIPAdress::LongToIP(0), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(clsIPAdress::LongToIP(-1), QStringLiteral("255.255.255.255"));
    // 127 x 16777216 + 1 = 2130706433, a value whose sign bit is clear; the next line covers one
    // where it is set.
    EXPECT_EQ(clsIPAdress::LongToIP(2130706433), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(clsIPAdress::LongToIP(-1062731775), QStringLiteral("192.168.0.1"));
    EXPECT_EQ(clsIPAdress::IPToLong(192, 168, 0, 1), -1062731775);
}

} // namespace
} // namespace qoma::guitest
