// The four-field address entry: packed values in and out, typed fields.
#include "core/forms/IpAddressInput.h"
#include "support/Artefacts.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using gui::clsIPAddressInput;

TEST(IpAddressInput, PackedValueRoundTripsThroughTheFields)
{
    clsIPAddressInput input;
    EXPECT_TRUE(input.IsBlank());
    input.setIPAddress(input.IPToLong(0xC0, 0xA8, 0x00, 0x01));
    EXPECT_EQ(input.field(0)->text(), QStringLiteral("192"));
    EXPECT_EQ(input.field(3)->text(), QStringLiteral("1"));
    EXPECT_EQ(input.IPAddress(), -1062731775);
    EXPECT_EQ(input.LongToIP(input.IPAddress()), QStringLiteral("192.168.0.1"));
    EXPECT_FALSE(input.IsBlank());
    input.Clear();
    EXPECT_TRUE(input.IsBlank());
    EXPECT_EQ(input.IPAddress(), 0);
}

TEST(IpAddressInput, TypedFieldsTakeOnlyParts)
{
    clsIPAddressInput input;
    input.resize(240, 30);
    input.show();
    QTest::keyClicks(input.field(0), QStringLiteral("10"));
    QTest::keyClicks(input.field(1), QStringLiteral("999")); // above 255: the highest part
    QTest::keyClicks(input.field(3), QStringLiteral("-7"));  // no sign
    EXPECT_EQ(input.field(0)->text(), QStringLiteral("10"));
    EXPECT_EQ(input.field(1)->text(), QStringLiteral("255"));
    EXPECT_EQ(input.field(3)->text(), QStringLiteral("7"));
    input.field(1)->setText(QStringLiteral("20"));
    // Field 2 was never filled; an empty field counts as 0 once others hold a value.
    EXPECT_EQ(input.LongToIP(input.IPAddress()), QStringLiteral("10.20.0.7"));
    saveArtefact(input, "IpAddressInput");
}

} // namespace
} // namespace qoma::guitest
