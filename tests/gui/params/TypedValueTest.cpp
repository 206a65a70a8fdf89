// The one check of values typed for the drive: numbers only as a whole, no
// more decimals than the object shows (or, for a field read so, the number a
// text begins with, unless that reading would take another number than the
// one typed), within the range given (a parameter's: its data type's); a
// refusal names the text and the range in the units the user types.
#include "params/TypedValue.h"
#include "support/TestState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace qoma::guitest {
namespace {

using namespace gui;

struct Row {
    const char* typed;
    TypedValueRule rule;
    std::optional<double> value; // device units; none: refused
    const char* refusal;         // the start of the refusal
    const char* tail = nullptr;  // the end of the refusal, where it matters
};

TypedValueRule whole(double minimum, double maximum)
{
    TypedValueRule rule;
    rule.minimum = minimum;
    rule.maximum = maximum;
    return rule;
}

TypedValueRule scaled(double minimum, double maximum, qint16 decimals, const char* unit)
{
    TypedValueRule rule = whole(minimum, maximum);
    rule.decimals = decimals;
    rule.unit = QString::fromLatin1(unit);
    return rule;
}

TEST(TypedValue, ChecksNumberWholeAndRange)
{
    TestState test;
    const Row rows[] = {
        {"250", whole(-3000, 3000), 250, nullptr},
        {" -3000 ", whole(-3000, 3000), -3000, nullptr},
        {"+7", whole(-3000, 3000), 7, nullptr},
        {"abc", whole(-3000, 3000), std::nullopt, "abc is not a whole number. Nothing was sent",
         "The allowed range is -3000 to 3000."},
        {"12abc", whole(-3000, 3000), std::nullopt, "12abc is not a whole number"},
        {"", whole(-3000, 3000), std::nullopt, "The field is empty. Nothing was sent",
         "type a value from -3000 to 3000."},
        {" \t ", whole(-3000, 3000), std::nullopt, "The field is empty."},
        {"1e3", whole(-3000, 3000), std::nullopt, "1e3 is not a whole number"},
        {"2.5", whole(-3000, 3000), std::nullopt, "2.5 is not a whole number"},
        {"3001", whole(-3000, 3000), std::nullopt, "3001 lies outside the range -3000 to 3000. Nothing was sent"},
        // No value is refused for dividing: the drive answers for its own.
        {"0", whole(-10, 10), 0, nullptr},
        {"-1", whole(-10, 10), -1, nullptr},
        {"1.5", scaled(-337, 337, 2, "A"), 150, nullptr},
        {"-3.37", scaled(-337, 337, 2, "A"), -337, nullptr},
        {"2", scaled(-337, 337, 2, "A"), 200, nullptr},
        {"300", scaled(-337, 337, 2, "A"), std::nullopt, "300 lies outside the range -3.37 to 3.37 A"},
        {"1.555", scaled(-337, 337, 2, "A"), std::nullopt, "1.555 is not a number with at most 2 decimals",
         "The allowed range is -3.37 to 3.37 A."},
        {"x", scaled(-337, 337, 2, "A"), std::nullopt, "x is not a number with at most 2 decimals",
         "The allowed range is -3.37 to 3.37 A."},
        // One decimal is "decimal".
        {"1.55", scaled(-337, 337, 1, "A"), std::nullopt,
         "1.55 is not a number with at most 1 decimal. Nothing was sent", "The allowed range is -33.7 to 33.7 A."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        const TypedValueCheck check = checkTypedValue(test.state, QString::fromLatin1(row.typed), row.rule);
        EXPECT_EQ(check.value, row.value);
        if (row.refusal)
            EXPECT_TRUE(check.refusal.startsWith(QString::fromLatin1(row.refusal))) << check.refusal.toStdString();
        else
            EXPECT_TRUE(check.refusal.isEmpty());
        if (row.tail) {
            EXPECT_TRUE(check.refusal.endsWith(QString::fromLatin1(row.tail))) << check.refusal.toStdString();
        }
    }
}

TypedValueRule leading(double minimum, double maximum, bool keepFraction = false)
{
    TypedValueRule rule = scaled(minimum, maximum, 2, "mV");
    rule.leadingNumber = true;
    rule.keepFraction = keepFraction;
    return rule;
}

// A field read by the number its text begins with: rounded to a whole device
// value, halves to the even neighbour (or, where the write rounds it, as
// read), no number (the empty text too) is 0, whatever decimals the object
// shows; white space in front is none of the number. Refused: a decimal
// comma or a "0x" after the number, which the reading would end the number
// at, and a value beyond the range (rounded as it is written), or beyond the
// reading's reach, with the range in device units.
TEST(TypedValue, ALeadingNumberFieldTakesTheNumberItsTextBeginsWith)
{
    TestState test;
    const Row rows[] = {
        {"12.5", leading(-100, 100), 12, nullptr},
        {"13.5", leading(-100, 100), 14, nullptr},
        {"-12.5", leading(-100, 100), -12, nullptr},
        {"7mV", leading(-100, 100), 7, nullptr},
        {"", leading(-100, 100), 0, nullptr},
        {"mV", leading(-100, 100), 0, nullptr},
        {"abc", leading(-100, 100), 0, nullptr},
        {"-", leading(-100, 100), 0, nullptr},
        {"-0.4", leading(-100, 100), 0, nullptr},
        {"1e2", leading(-100, 100), 100, nullptr},
        {"1 2", leading(-100, 100), 12, nullptr},
        {"&h10", leading(-100, 100), 16, nullptr},
        {"100.5", leading(-100, 100), 100, nullptr},
        {"\xA0"
         "5",
         leading(-100, 100), 5, nullptr},
        {"\r5", leading(-100, 100), 5, nullptr},
        {"\v-5", leading(-100, 100), -5, nullptr},
        {"101", leading(-100, 100), std::nullopt, "101 lies outside the range -100 to 100 mV. Nothing was sent"},
        {"", leading(1, 100), std::nullopt, "The field is empty. Nothing was sent"},
        {"1e999", leading(-100, 100), std::nullopt, "1e999 lies outside the range -100 to 100 mV"},
        // A decimal comma would end the number: 1 sent for one and a half.
        {"1,5", leading(-100, 100), std::nullopt, "1,5 is not a whole number. Nothing was sent"},
        {" -.5,5mV", leading(-100, 100), std::nullopt, "-.5,5mV is not a whole number"},
        {"1 ,5", leading(-100, 100), std::nullopt, "1 ,5 is not a whole number"},
        {"1e1,5", leading(-100, 100), std::nullopt, "1e1,5 is not a whole number"},
        {"7,mV", leading(-100, 100), 7, nullptr},
        // "0x" would end it at its 0: 0 sent for sixteen.
        {"0x10", leading(-100, 100), std::nullopt, "0x10 is not a whole number. Nothing was sent"},
        {"0X10", leading(-100, 100), std::nullopt, "0X10 is not a whole number"},
        {"-0xa", leading(-100, 100), std::nullopt, "-0xa is not a whole number"},
        {"0 x1", leading(-100, 100), std::nullopt, "0 x1 is not a whole number"},
        {"0x", leading(-100, 100), 0, nullptr},
        {"0xg", leading(-100, 100), 0, nullptr},
        {"10x10", leading(-100, 100), 10, nullptr},
        // The fraction kept where the write rounds it; the range is that of
        // the value written.
        {"2.5", leading(-100, 100, true), 2.5, nullptr},
        {"-0.4mV", leading(0, 100, true), -0.4, nullptr},
        {"100.5", leading(-100, 100, true), 100.5, nullptr},
        {"100.51", leading(-100, 100, true), std::nullopt, "100.51 lies outside the range -100 to 100 mV"},
        {"-0.6", leading(0, 100, true), std::nullopt, "-0.6 lies outside the range 0 to 100 mV"},
        {"abc", leading(-100, 100, true), 0, nullptr},
        {"1,5", leading(-100, 100, true), std::nullopt, "1,5 is not a whole number"},
        {"0x10", leading(-100, 100, true), std::nullopt, "0x10 is not a whole number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        const TypedValueCheck check = checkTypedValue(test.state, QString::fromLatin1(row.typed), row.rule);
        EXPECT_EQ(check.value, row.value);
        EXPECT_EQ(checkedNumber(QString::fromLatin1(row.typed), row.rule), row.value);
        if (check.value && *check.value == 0) {
            EXPECT_FALSE(std::signbit(*check.value)); // no "-0" written
        }
        if (row.refusal)
            EXPECT_TRUE(check.refusal.startsWith(QString::fromLatin1(row.refusal))) << check.refusal.toStdString();
        else
            EXPECT_TRUE(check.refusal.isEmpty());
    }
}

// A hexadecimal field read by the number its text begins with (an object
// written by its data type alone): "0x" digits are the object's bits as
// before, any other text its leading number, rounded; a value the type
// cannot hold is refused.
TEST(TypedValue, ALeadingNumberHexadecimalFieldTakesItsDigitsAsTheObjectsBits)
{
    TestState test;
    const auto rule = [](const char* type) {
        TypedValueRule r = dataTypeRule(QString::fromLatin1(type));
        r.leadingNumber = true;
        return r;
    };
    const Row rows[] = {
        {"0x8000", rule("INT16"), -32768, nullptr},
        {"0XFFFFFFFF", rule("INT16"), -1, nullptr},
        {"0x8000", rule("UINT16"), 32768, nullptr},
        {"123", rule("INT16"), 123, nullptr},
        {"12abc", rule("INT32"), 12, nullptr},
        {"-5", rule("INT32"), -5, nullptr},
        {"2.5", rule("INT32"), 2, nullptr},
        {"", rule("INT32"), 0, nullptr},
        {"0x", rule("INT32"), std::nullopt, "0x is neither a whole number nor 0x with up to 8 hexadecimal digits."},
        {"0x1G", rule("INT32"), std::nullopt, "0x1G is neither"},
        {"1,5", rule("INT32"), std::nullopt, "1,5 is neither"},
        {"-0x10", rule("INT32"), std::nullopt, "-0x10 is neither"},
        {"70000", rule("INT16"), std::nullopt, "70000 lies outside the range -32768 to 32767."},
        {"-1", rule("UINT32"), std::nullopt, "-1 lies outside the range 0 to 4294967295."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        const TypedValueCheck check = checkTypedValue(test.state, QString::fromLatin1(row.typed), row.rule);
        EXPECT_EQ(check.value, row.value);
        if (row.refusal)
            EXPECT_TRUE(check.refusal.startsWith(QString::fromLatin1(row.refusal))) << check.refusal.toStdString();
        else
            EXPECT_TRUE(check.refusal.isEmpty()) << check.refusal.toStdString();
    }
}

// Whole device values come from the digits typed, not from a comparison
// after scaling: a fraction is refused however large the value, trailing
// zeros are no decimals, and the value is the exact one typed.
TEST(TypedValue, CountsTheDecimalsTyped)
{
    TestState test;
    const TypedValueRule uint32 = whole(0, 4294967295.0);
    const TypedValueRule int32 = whole(-2147483648.0, 2147483647.0);
    const Row rows[] = {
        {"1000001.5", uint32, std::nullopt, "1000001.5 is not a whole number"},
        {"2000000.9", uint32, std::nullopt, "2000000.9 is not a whole number"},
        {"4294967295.4", uint32, std::nullopt, "4294967295.4 is not a whole number"},
        {"-2147483648.5", int32, std::nullopt, "-2147483648.5 is not a whole number"},
        {"0.0000005", uint32, std::nullopt, "0.0000005 is not a whole number"},
        {"5000.0004", scaled(0, 10000000, 3, "mm"), std::nullopt, "5000.0004 is not a number with at most 3 decimals"},
        {"5000.0000", scaled(0, 10000000, 3, "mm"), 5000000, nullptr},
        {"1.500", scaled(-337, 337, 2, "A"), 150, nullptr},
        {"4294967295", uint32, 4294967295.0, nullptr},
        {"4294967295.000", uint32, 4294967295.0, nullptr},
        {"-2147483648", int32, -2147483648.0, nullptr},
        {"1000001", uint32, 1000001, nullptr},
        {"-0", uint32, 0, nullptr},
        {".5", scaled(0, 100, 1, ""), 5, nullptr},
        {".0", uint32, 0, nullptr},
        {"4294967.295", scaled(0, 4294967295.0, 3, ""), 4294967295.0, nullptr},
        {"0.000000001", scaled(0, 4294967295.0, 10, ""), 10, nullptr},
        // More decimals than a double scales by: 0 is still 0, anything else
        // is beyond every range, never a value that is no number.
        {"0", scaled(-10, 10, 309, ""), 0, nullptr},
        {"1", scaled(-10, 10, 309, ""), std::nullopt, "1 lies outside the range"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        const TypedValueCheck check = checkTypedValue(test.state, QString::fromLatin1(row.typed), row.rule);
        EXPECT_EQ(check.value, row.value);
        if (check.value) {
            EXPECT_TRUE(std::isfinite(*check.value));
            EXPECT_FALSE(std::signbit(*check.value) && *check.value == 0) << "minus zero";
        }
        if (row.refusal)
            EXPECT_TRUE(check.refusal.startsWith(QString::fromLatin1(row.refusal))) << check.refusal.toStdString();
        else
            EXPECT_TRUE(check.refusal.isEmpty()) << check.refusal.toStdString();
    }
}

// Hexadecimal fields take "0x" digits as the object's bits (negative for a
// signed object), address fields an IPv4 address; both within the limits.
TEST(TypedValue, HexadecimalAndAddressForms)
{
    TestState test;
    TypedValueRule int32 = dataTypeRule(QStringLiteral("INT32"));
    TypedValueRule int16 = dataTypeRule(QStringLiteral("INT16"));
    TypedValueRule uint16 = dataTypeRule(QStringLiteral("UINT16"));
    TypedValueRule address = dataTypeRule(QStringLiteral("UINT32"));
    address.form = TypedForm::IpAddress;
    TypedValueRule signedAddress = int32;
    signedAddress.form = TypedForm::IpAddress;
    const Row rows[] = {
        {"0xFFFFFFFF", int32, -1, nullptr},
        {"0x7fffffff", int32, 2147483647.0, nullptr},
        {"\r0x10", int32, 16, nullptr},
        {"31", int32, 31, nullptr},
        {"0xFFFF", int16, -1, nullptr},
        {"0xFFFFFFFF", int16, -1, nullptr},
        {"0x10000", int16, std::nullopt, "0x10000 lies outside the range -32768 to 32767."},
        {"0xFFFF", uint16, 65535, nullptr},
        {"0x", int32, std::nullopt, "0x is neither a whole number nor 0x with up to 8 hexadecimal digits."},
        {"0x123456789", int32, std::nullopt, "0x123456789 is neither"},
        {"1F", int32, std::nullopt, "1F is neither"},
        {"1.5", int32, std::nullopt, "1.5 is neither"},
        {"192.168.0.1", address, 3232235521.0, nullptr},
        {"192.168.0.1", signedAddress, -1062731775, nullptr},
        {"1.2.3", address, std::nullopt, "1.2.3 is not an IP address"},
        {"", address, std::nullopt, "The field is empty."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        const TypedValueCheck check = checkTypedValue(test.state, QString::fromLatin1(row.typed), row.rule);
        EXPECT_EQ(check.value, row.value);
        EXPECT_EQ(checkedNumber(QString::fromLatin1(row.typed), row.rule), row.value);
        if (row.refusal)
            EXPECT_TRUE(check.refusal.startsWith(QString::fromLatin1(row.refusal))) << check.refusal.toStdString();
        else
            EXPECT_TRUE(check.refusal.isEmpty()) << check.refusal.toStdString();
    }
}

// What an object takes by its data type, as the script and the parameter
// file check a value for it: a known type its own range ("0x" digits as its
// bits), an object of no known type every value of 32 bits, signed or
// unsigned.
TEST(TypedValue, AnObjectTakesWhatItsTypeHolds)
{
    const struct {
        const char* type;
        const char* typed;
        std::optional<double> value;
    } rows[] = {
        {"", "0xFFFFFFFF", 4294967295.0},
        {"", "4294967295", 4294967295.0},
        {"", "-2147483648", -2147483648.0},
        {"", "4294967296", std::nullopt},
        {"", "-2147483649", std::nullopt},
        {"REAL32", "3000000000", 3000000000.0},
        {"INT32", "0xFFFFFFFF", -1},
        {"INT32", "4294967295", std::nullopt},
        {"UINT32", "0xFFFFFFFF", 4294967295.0},
        {"UINT32", "-1", std::nullopt},
        {"INT16", "0xFFFFFFFF", -1},
        {"INT16", "0xFFFF", std::nullopt},
        {"UINT16", "65535", 65535},
        {"UINT16", "65536", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.typed);
        EXPECT_EQ(checkedNumber(QString::fromLatin1(row.typed), objectBitsRule(QString::fromLatin1(row.type))),
                  row.value);
    }
}

// A parameter's rule: what its data type holds, whatever its limits, and the
// decimals only where its display mode shows them.
TEST(TypedValue, RuleOfAParameter)
{
    parameter open;
    open.datentyp = QStringLiteral("INT32");
    open.wertMin = kNoMinimum;
    open.wertMax = kNoMaximum;
    EXPECT_EQ(typedValueRule(open).minimum, -2147483648.0);
    EXPECT_EQ(typedValueRule(open).maximum, 2147483647.0);
    parameter word;
    word.datentyp = QStringLiteral("UINT16");
    word.wertMin = -5;
    word.wertMax = 70000;
    word.nachkomma = 2;
    word.darstmodus = darst::kUnscaled;
    EXPECT_EQ(typedValueRule(word).minimum, 0.0);
    EXPECT_EQ(typedValueRule(word).maximum, 65535.0);
    parameter narrow;
    narrow.datentyp = QStringLiteral("INT32");
    narrow.wertMin = 1;
    narrow.wertMax = 5000;
    EXPECT_EQ(typedValueRule(narrow).minimum, -2147483648.0);
    EXPECT_EQ(typedValueRule(narrow).maximum, 2147483647.0);
    EXPECT_EQ(typedValueRule(word).decimals, 0);
    word.darstmodus = darst::kScaled;
    EXPECT_EQ(typedValueRule(word).decimals, 2);

    // Refused values are shown once through the message service.
    TestState test;
    EXPECT_FALSE(typedValue(test.state, QStringLiteral("x"), typedValueRule(word)));
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(typedValue(test.state, QStringLiteral("1.25"), typedValueRule(word)), 125.0);
    EXPECT_EQ(test.messages.shown.size(), 1u);
}

// A parameter's text road keeps its limits: a value of its type beyond them
// is no value, with nothing to name (the value held stays, unsaid); a text
// read as the number it begins with, a text without one as 0; a text that
// reading would take for another number, or one its type cannot hold, is
// refused and named.
TEST(TypedValue, ParameterTextsBeyondTheLimitsAreNoValueAndUnnamed)
{
    TestState test;
    parameter p;
    p.datentyp = QStringLiteral("INT32");
    p.wertMin = 1;
    p.wertMax = 5000;
    p.wertUser = 300;
    const struct {
        const char* typed;
        std::optional<double> value;
        const char* refusal; // a part of it; none: no refusal
    } rows[] = {
        {"5000", 5000, nullptr},
        {"1", 1, nullptr},
        {"6000", std::nullopt, nullptr},
        {"0", std::nullopt, nullptr},
        {"-2147483648", std::nullopt, nullptr},
        {"2147483648", std::nullopt, "2147483648 lies outside the range -2147483648 to 2147483647"},
        {"abc", std::nullopt, nullptr},
        {"12abc", 12, nullptr},
        {"2.5", 2.5, nullptr},
        {"1,5", std::nullopt, "1,5 is not a whole number"},
        {"0x10", std::nullopt, "0x10 is not a whole number"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        const QString typed = QString::fromLatin1(row.typed);
        const TypedValueCheck check = checkParameterText(test.state, p, typed);
        EXPECT_EQ(check.value, row.value);
        EXPECT_EQ(checkedParameterValue(p, typed), row.value);
        if (row.refusal)
            EXPECT_TRUE(check.refusal.contains(QString::fromLatin1(row.refusal))) << check.refusal.toStdString();
        else
            EXPECT_TRUE(check.refusal.isEmpty()) << check.refusal.toStdString();
        // The text road: a value within the limits, else the one held.
        p.wertUser = 300;
        EXPECT_EQ(p.setValueAsString(typed), QString::number(row.value.value_or(300), 'g', 15));
        p.wertUser = 300;
    }
    // A value-list entry beyond the limits is no value either, and unnamed.
    parameter list;
    list.datentyp = QStringLiteral("UINT16");
    list.wertMin = 0;
    list.wertMax = 1;
    list.setDarstModus(QStringLiteral("3,Off=0,On=1,Boost=2"));
    EXPECT_EQ(checkParameterText(test.state, list, QStringLiteral("On")).value, 1.0);
    const TypedValueCheck boost = checkParameterText(test.state, list, QStringLiteral("Boost"));
    EXPECT_FALSE(boost.value.has_value());
    EXPECT_TRUE(boost.refusal.isEmpty());
    EXPECT_FALSE(checkParameterText(test.state, list, QStringLiteral("Max")).refusal.isEmpty());
}

// How a parameter's text road reads a text, by its display mode: a plain
// number (no decimals shown) by the number the text begins with, its
// fraction kept, none as 0; a number with decimals shown, a hexadecimal
// value or an address only as a whole, as before.
TEST(TypedValue, AParameterReadsItsTextByItsDisplayMode)
{
    TestState test;
    const auto make = [](qint16 mode, qint16 decimals) {
        parameter p;
        p.datentyp = QStringLiteral("INT32");
        p.darstmodus = mode;
        p.nachkomma = decimals;
        p.wertMin = -100000;
        p.wertMax = 100000;
        p.wertUser = 77;
        return p;
    };
    const struct {
        qint16 mode;
        qint16 decimals;
        const char* typed;
        std::optional<double> value; // none: refused, named
    } rows[] = {
        {darst::kScaled, 0, "abc", 0},
        {darst::kScaled, 0, "123abc", 123},
        {darst::kScaled, 0, "", 0},
        {darst::kScaled, 0, "-2.5", -2.5},
        {darst::kScaled, 0, "0x10", std::nullopt},
        {darst::kScaled, 0, "1,5", std::nullopt},
        {darst::kPlain, 0, "-5 mm", -5},
        {darst::kUnscaled, 2, "12.345", 12.345},
        {darst::kUnscaled, 2, "0X1F", std::nullopt},
        {darst::kScaled, 2, "1.25", 125},
        {darst::kScaled, 2, "1.255", std::nullopt},
        {darst::kScaled, 2, "12abc", std::nullopt},
        {darst::kHex, 0, "0x1F", 31},
        {darst::kHex, 0, "12abc", std::nullopt},
        {darst::kIpAddress, 0, "0.0.0.10", 10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.mode) + "/" + std::to_string(row.decimals) + " " + row.typed);
        const parameter p = make(row.mode, row.decimals);
        const QString typed = QString::fromLatin1(row.typed);
        const TypedValueCheck check = checkParameterText(test.state, p, typed);
        EXPECT_EQ(check.value, row.value);
        EXPECT_EQ(check.refusal.isEmpty(), row.value.has_value()) << check.refusal.toStdString();
        EXPECT_EQ(checkedParameterValue(p, typed), row.value);
    }
}

// Fields that keep the fraction typed. Read by the number a text begins
// with (blanks around it, and ' ', tab and line feed anywhere, skipped; a
// text without one is 0), or for a bit pattern also "0x" and the hexadecimal
// digits after it, or as a whole decimal number; times 10^decimals, not
// rounded. Refused: a decimal comma after the number and a hexadecimal prefix
// the reading does not take (each would read another number than the one
// written), a number beyond the reading's reach, and a value beyond the range.
TEST(TypedValue, AFieldThatKeepsTheFractionTyped)
{
    TestState test;
    const auto kept = [](bool leading, bool hex = false, qint16 decimals = 0) {
        TypedValueRule rule = whole(-2147483648.0, 4294967295.0);
        rule.keepFraction = true;
        rule.leadingNumber = leading;
        rule.hexPrefix = hex;
        rule.decimals = decimals;
        if (hex) rule.form = TypedForm::Hexadecimal;
        return rule;
    };
    const TypedValueRule number = kept(true);
    const TypedValueRule bits = kept(true, true);
    const TypedValueRule plain = kept(false);
    const TypedValueRule plainScaled = kept(false, false, 2);
    TypedValueRule word = number;
    word.minimum = 0;
    word.maximum = 65535;
    const Row rows[] = {
        // The number a text begins with.
        {"12abc", number, 12, nullptr},
        {"", number, 0, nullptr},
        {"abc", number, 0, nullptr},
        {"12.7", number, 12.7, nullptr},
        {"-100", number, -100, nullptr},
        {" 1 000 ", number, 1000, nullptr},
        {"\xA0" "5", number, 5, nullptr},
        {"1e3", number, 1000, nullptr},
        {"-0", number, 0, nullptr},
        {"7,mV", number, 7, nullptr},
        {"4294967295", number, 4294967295.0, nullptr},
        {"-2147483648", number, -2147483648.0, nullptr},
        {"1,5", number, std::nullopt, "1,5 is not a whole number. Nothing was sent"},
        {"-.5,5", number, std::nullopt, "-.5,5 is not a whole number"},
        {"0x10", number, std::nullopt, "0x10 is not a whole number. Nothing was sent"},
        {"0X10", number, std::nullopt, "0X10 is not a whole number"},
        {"-0x10", number, std::nullopt, "-0x10 is not a whole number"},
        {"4294967296", number, std::nullopt, "4294967296 lies outside the range -2147483648 to 4294967295."},
        {"-2147483649", number, std::nullopt, "-2147483649 lies outside the range"},
        {"1e999", number, std::nullopt, "1e999 lies outside the range"},
        {"65535.5", word, std::nullopt, "65535.5 lies outside the range 0 to 65535"},
        // The range holds the value written, which the link rounds.
        {"-0.5", word, -0.5, nullptr},
        // A bit pattern: "0x" and its hexadecimal digits, else a number.
        {"0xFFFF", bits, 65535, nullptr},
        {"0x00F0", bits, 240, nullptr},
        {"0xFFFFFFFF", bits, 4294967295.0, nullptr},
        {"0x0000000010", bits, 16, nullptr},
        {"0x1G", bits, 1, nullptr},
        {"0x", bits, 0, nullptr},
        {" 0x10 ", bits, 16, nullptr},
        {"12", bits, 12, nullptr},
        {"-16", bits, -16, nullptr},
        {"0X10", bits, std::nullopt, "0X10 is neither a whole number nor 0x with up to 8 hexadecimal digits"},
        {"-0x10", bits, std::nullopt, "-0x10 is neither a whole number nor 0x"},
        {"1,5", bits, std::nullopt, "1,5 is neither a whole number nor 0x"},
        {"0x100000000", bits, std::nullopt, "0x100000000 lies outside the range"},
        // A whole text that is a decimal number.
        {"4.5", plain, 4.5, nullptr},
        {" -3 ", plain, -3, nullptr},
        {"1.234", plainScaled, 123.4, nullptr},
        {"1.5", plainScaled, 150, nullptr},
        {"12abc", plain, std::nullopt, "12abc is not a whole number"},
        {"1e1", plain, std::nullopt, "1e1 is not a whole number"},
        {"1,5", plain, std::nullopt, "1,5 is not a whole number"},
        {"0x10", plain, std::nullopt, "0x10 is not a whole number"},
        {"", plain, std::nullopt, "The field is empty."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        const TypedValueCheck check = checkTypedValue(test.state, QString::fromLatin1(row.typed), row.rule);
        EXPECT_EQ(check.value, row.value);
        if (check.value && *check.value == 0) EXPECT_FALSE(std::signbit(*check.value)); // no "-0" written
        if (row.refusal)
            EXPECT_TRUE(check.refusal.startsWith(QString::fromLatin1(row.refusal))) << check.refusal.toStdString();
        else
            EXPECT_TRUE(check.refusal.isEmpty()) << check.refusal.toStdString();
    }
}

} // namespace
} // namespace qoma::guitest
