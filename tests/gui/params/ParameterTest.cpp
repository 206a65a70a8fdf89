// One parameter: display texts by mode, typed input, and the values it sends
// to and receives from the drive.
#include "ObjectAccessDouble.h"
#include "params/ModuleParameter.h"
#include "params/TypedValue.h"
#include "params/parameter.h"
#include "support/RowNames.h"
#include "support/TestState.h"

#include "core/GuiError.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;
using qoma::test::PrintTo;

// Sets the program's default locale for one test.
class LocaleScope {
public:
    // The member initialiser takes the current default before the body replaces it, so the
    // destructor has the right locale to put back.
    explicit LocaleScope(const QLocale& locale) : saved_(QLocale()) { QLocale::setDefault(locale); }
    // Runs on every way out of a test, an early return from a failed ASSERT included, so a German
    // default does not leak into the next test.
    ~LocaleScope() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

// One display case: the parameter's set-up, the user value in device units, and the text expected
// for it.
struct DisplayRow {
    const char* name;
    const char* modeText;
    qint16 decimals;
    // Decides what a mode text that names no known mode falls back to, so it is an input of the
    // case and not just a flag carried along.
    bool persistent;
    double value;
    const char* shown;
};

// Worked values: 1234 with two decimals is 1234 / 100, shown as 12.34. In "A=5,B" the entry
// without a number takes the one after its neighbour, 6. Bits 5 = 1 + 4 give LIMP and REF; 40000
// is 0x9C40, with 0x8000 set and bit 1 clear, so B15 alone. The signed address -1062731775 plus
// 2^32 is 3232235521, or 0xC0A80001, the same four bytes 192, 168, 0 and 1.
const DisplayRow kDisplayRows[] = {
    {"PlainNumber", "", 0, false, -42, "-42"},
    {"UnknownModeOnPlain", "7", 0, false, 12, "12"},
    {"ScaledTwoDecimals", "0", 2, false, 1234, "12.34"},
    {"ScaledNegative", "0", 2, false, -5, "-0.05"},
    {"ScaledWithoutDecimals", "0", 0, true, 1234, "1234"},
    {"UnscaledIgnoresDecimals", "1", 2, false, 1234, "1234"},
    {"HexOfMinusOne", "2", 0, false, -1, "0xFFFFFFFF"},
    {"HexOf255", "2", 0, false, 255, "0x000000FF"},
    {"ValueListMatch", "3,Aus,Ein", 0, false, 1, "Ein"},
    {"ValueListNoMatch", "3,Aus,Ein", 0, false, 9, "9"},
    {"ValueListContinuesAfterValue", "3,A=5,B", 0, false, 6, "B"},
    {"BitListTwoBits", "4,LIMP=1,LIMN=2,REF=4", 0, false, 5, "LIMP,REF"},
    {"BitListNoBitShowsFirst", "4,LIMP=1,LIMN=2,REF=4", 0, false, 0, "LIMP"},
    {"BitListBeyond16Bits", "4,LIMP=1,B15=0x8000", 0, false, 40000, "B15"},
    {"BitListWithoutMarkerIsScaled", "4,LIMP,LIMN", 0, true, 3, "3"},
    {"AddressSigned", "5", 0, false, -1062731775, "192.168.0.1"},
    {"AddressUnsigned", "5", 0, false, 3232235521.0, "192.168.0.1"},
};

class DisplayMode : public ::testing::TestWithParam<DisplayRow> {};

TEST_P(DisplayMode, ShowsUserValue)
{
    // The expected texts use a decimal point, which a default locale with a comma would not
    // produce.
    LocaleScope c(QLocale::c());
    const auto& row = GetParam();
    parameter p;
    p.nachkomma = row.decimals;
    p.isPersistent = row.persistent;
    // Comes after isPersistent is set, because the mode picked for an unknown or empty mode text
    // depends on it.
    p.setDarstModus(QString::fromLatin1(row.modeText));
    p.wertUser = row.value;
    EXPECT_EQ(p.getValueAsString(), QString::fromLatin1(row.shown));
}

INSTANTIATE_TEST_SUITE_P(Table, DisplayMode, ::testing::ValuesIn(kDisplayRows), test::RowName());

TEST(DisplayModeText, SelectsModeAndAppendsEntries)
{
    // Mode 7 is unknown: an ordinary parameter ends at -1, a persistent one at 0, the scaled mode.
    parameter plain;
    plain.setDarstModus(QStringLiteral("7"));
    EXPECT_EQ(plain.darstmodus, -1);
    parameter persistent;
    persistent.isPersistent = true;
    persistent.setDarstModus(QStringLiteral("7"));
    EXPECT_EQ(persistent.darstmodus, 0);

    // A second call adds to the lists instead of replacing them, and its numbering starts again at
    // 0. A caller that sets the mode twice therefore gets each entry twice.
    parameter twice;
    twice.setDarstModus(QStringLiteral("3,Aus,Ein"));
    twice.setDarstModus(QStringLiteral("3,Aus,Ein"));
    EXPECT_EQ(twice.darstCollDisplay, QStringList({"Aus", "Ein", "Aus", "Ein"}));
    EXPECT_EQ(twice.darstCollValue, QStringList({"0", "1", "0", "1"}));

    // Without a single "=" the text is no bit list, so the mode drops to scaled, yet the two names
    // are still collected.
    parameter bareMarker;
    bareMarker.setDarstModus(QStringLiteral("4,LIMP,LIMN"));
    EXPECT_EQ(bareMarker.darstmodus, 0);
    EXPECT_EQ(bareMarker.darstCollDisplay.size(), 2);

    // An entry's number has to fit 32 bits. 5000000000 is above the unsigned maximum 4294967295,
    // and -2147483649 is one below the signed minimum; both throw.
    parameter tooWide;
    EXPECT_THROW(tooWide.setDarstModus(QStringLiteral("3,A=5000000000")), GuiError);
    parameter negativeTooWide;
    EXPECT_THROW(negativeTooWide.setDarstModus(QStringLiteral("4,LIMP=1,B=-2147483649")), GuiError);
}

// One typing case. A row whose name ends in Keeps expects the input to be refused, so its after
// equals its before.
struct InputRow {
    const char* name;
    const char* modeText;
    qint16 decimals;
    const char* datentyp;
    double before;
    const char* typed;
    double after;
};

const InputRow kInputRows[] = {
    {"ScaledRoundsToWhole", "0", 3, "INT32", 0, "12.345", 12345},
    {"ScaledProductBelowWhole", "0", 2, "INT32", 0, "0.29", 29}, // 0.29 x 100 is 28.999...
    {"ScaledNotANumberKeeps", "0", 2, "INT32", 7, "abc", 7},
    {"ScaledTooManyDecimalsKeeps", "0", 1, "INT32", 304, "9999.991", 304},
    {"ScaledBlankLed", "0", 1, "INT32", 304, "\u00a05", 50},
    {"PlainLeadingNumber", "-1", 0, "INT32", 7, "12abc", 12},
    {"PlainNoNumberIsZero", "-1", 0, "INT32", 7, "abc", 0},
    {"PlainEmptyIsZero", "-1", 0, "INT32", 7, "", 0},
    {"PlainFractionHeld", "-1", 0, "INT32", 7, "2.5", 2.5},
    {"UnscaledLeadingNumberInDeviceUnits", "1", 2, "INT32", 7, "12.5 mm", 12.5},
    {"ScaledWithoutDecimalsLeadingNumber", "0", 0, "INT32", 7, "-12abc", -12},
    {"PlainHexPrefixKeeps", "-1", 0, "INT32", 7, "0x10", 7},
    {"PlainCapitalHexPrefixKeeps", "1", 0, "INT32", 7, "0X10", 7},
    {"PlainDecimalCommaKeeps", "-1", 0, "INT32", 7, "1,5", 7},
    {"PlainBeyondTypeKeeps", "-1", 0, "INT16", 7, "32768", 7},
    {"HexFullWidthUnsigned", "2", 0, "UINT32", 0, "0xFFFFFFFF", 4294967295.0},
    {"HexShort", "2", 0, "UINT32", 0, "0x1F", 31},
    {"HexDecimalText", "2", 0, "UINT32", 0, "31", 31},
    {"HexOfSignedObject", "2", 0, "INT32", 0, "0xFFFFFFFF", -1},
    {"HexOfSigned16BitObject", "2", 0, "INT16", 0, "0xFFFF", -1},
    {"HexBeyond16BitsKeeps", "2", 0, "UINT16", 3, "0x10000", 3},
    {"ValueListName", "3,Aus,Ein", 0, "INT16", 0, "Ein", 1},
    {"ValueListUnknownKeeps", "3,Aus,Ein", 0, "INT16", 1, "ein", 1},
    {"BitListNames", "4,LIMP=1,LIMN=2,REF=4", 0, "UINT16", 0, "LIMP,REF", 5},
    {"BitListEmptyItemKeeps", "4,LIMP=1,LIMN=2,REF=4", 0, "UINT16", 0, "LIMP,,REF", 0},
    {"BitListUnknownNameKeeps", "4,LIMP=1,LIMN=2,REF=4", 0, "UINT16", 0, "LIMP,X", 0},
    {"AddressSignedObject", "5", 0, "INT32", 0, "192.168.0.1", -1062731775},
    {"AddressUnsignedObject", "5", 0, "UINT32", 0, "192.168.0.1", 3232235521.0},
    {"AddressInvalidKeeps", "5", 0, "INT32", 5, "1.2.3", 5},
    {"AddressMinusPartKeeps", "5", 0, "INT32", 5, "1.-1.2.3", 5},
    {"AddressMinusZeroPart", "5", 0, "INT32", 5, "-0.1.2.3", 66051},
};

class TypedInput : public ::testing::TestWithParam<InputRow> {};

TEST_P(TypedInput, SetsUserValue)
{
    LocaleScope c(QLocale::c());
    const auto& row = GetParam();
    parameter p;
    p.nachkomma = row.decimals;
    p.datentyp = QString::fromLatin1(row.datentyp);
    // With both limits open, only the data type can refuse a number for its size, as INT16 does
    // with 32768.
    p.wertMin = kNoMinimum;
    p.wertMax = kNoMaximum;
    p.setDarstModus(QString::fromLatin1(row.modeText));
    p.wertUser = row.before;
    // Read as UTF-8 because one row starts with a no-break space, which takes two bytes there;
    // Latin-1 would turn them into two characters.
    p.setValueAsString(QString::fromUtf8(row.typed));
    EXPECT_EQ(p.wertUser, row.after);
}

INSTANTIATE_TEST_SUITE_P(Table, TypedInput, ::testing::ValuesIn(kInputRows), test::RowName());

TEST(TypedInput, LimitsAreInclusiveAndOutsideKeepsValue)
{
    parameter p;
    p.setDarstModus(QStringLiteral("1"));
    p.wertMin = 0;
    p.wertMax = 100;
    p.wertUser = 50;
    // The return value is the text of the value held afterwards, so a refused 101 answers with the
    // old 50.
    EXPECT_EQ(p.setValueAsString(QStringLiteral("101")), QStringLiteral("50"));
    EXPECT_EQ(p.setValueAsString(QStringLiteral("100")), QStringLiteral("100"));
    p.setValueAsString(QStringLiteral("-1"));
    EXPECT_EQ(p.wertUser, 100);
}

TEST(TypedInput, ScaledInputReadsTheLocaleSeparator)
{
    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    parameter p;
    p.nachkomma = 2;
    p.wertMin = kNoMinimum;
    p.wertMax = kNoMaximum;
    p.setDarstModus(QStringLiteral("0"));
    // The comma is read as the decimal separator and written back as one; 12,34 x 100 is held as
    // 1234.
    EXPECT_EQ(p.setValueAsString(QStringLiteral("12,34")), QStringLiteral("12,34"));
    EXPECT_EQ(p.wertUser, 1234);
}

// What the check takes as typed for a parameter: a value of its display
// mode's kind; a plain number by the number the text begins with, unless
// that reading would take another number than the one typed.
TEST(TypedInput, OnlyValuesOfTheParametersKindAreTaken)
{
    LocaleScope c(QLocale::c());
    TestState test;
    struct Row {
        const char* modeText;
        qint16 decimals;
        const char* typed;
        bool taken;
    };
    // The same text can pass in one mode and fail in another: "abc" is 0 for a plain number, while
    // "ab" is refused where decimals are shown. In hexadecimal mode nine digits are too many, and
    // 1F needs its 0x.
    const Row rows[] = {
        {"1", 0, "12", true},           {"1", 0, " -12 ", true},
        {"1", 0, "+7", true},           {"1", 0, "abc", true},
        {"1", 0, "12abc", true},        {"1", 0, "", true},
        {"1", 0, "1.5", true},          {"1", 0, "1e3", true},
        {"", 0, "0x10", false},         {"1", 0, "1,5", false},
        {"0", 2, "12.34", true},        {"0", 2, "12.3", true},
        {"0", 2, "-0.05", true},        {"0", 2, "12.345", false},
        {"0", 2, "ab", false},          {"0", 2, "12,34x", false},
        {"2", 0, "0x1F", true},         {"2", 0, "0xFFFFFFFF", true},
        {"2", 0, "31", true},           {"2", 0, "0x", false},
        {"2", 0, "0x123456789", false}, {"2", 0, "1F", false},
        {"5", 0, "10.0.0.1", true},     {"5", 0, "1.2.3", false},
        {"3,Off,On", 0, "On", true},    {"3,Off,On", 0, "anything", false},
    };
    for (const Row& row : rows) {
        parameter p;
        p.nachkomma = row.decimals;
        // Open limits matter here: a value of the right type but beyond the limits yields neither
        // a value nor a refusal, which would break the pairing checked below.
        p.wertMin = kNoMinimum;
        p.wertMax = kNoMaximum;
        p.setDarstModus(QString::fromLatin1(row.modeText));
        const TypedValueCheck check = checkParameterText(test.state, p, QString::fromLatin1(row.typed));
        EXPECT_EQ(check.value.has_value(), row.taken) << row.modeText << " " << row.decimals << " '" << row.typed << "'";
        EXPECT_EQ(check.refusal.isEmpty(), row.taken) << row.typed;
    }
}

// Parameters made here reach the drive through a pointer to the fixture's context, so they must
// not outlive the fixture.
class ParameterTransfer : public ::testing::Test {
protected:
    ParameterTransfer() { context.access = &drive; }

    parameter make(const char* type)
    {
        parameter p(&context);
        // Tests that prepare an answer must store it under this same pair, {5, 7}.
        p.Index = 5;
        p.subindex = 7;
        p.datentyp = QString::fromLatin1(type);
        return p;
    }

    ObjectAccessDouble drive;
    ParameterContext context;
};

TEST_F(ParameterTransfer, SendWritesWholeNumberWithoutLocaleSeparator)
{
    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    parameter p = make("INT32");
    p.wertUser = 1234.5;
    ASSERT_TRUE(p.sendToDevice());
    ASSERT_EQ(drive.writes.size(), 1u);
    // Grouped by the German locale the number would read 1.234, so the text must be built without
    // the locale.
    EXPECT_EQ(drive.writes[0].valueText, QStringLiteral("1234"));
    EXPECT_EQ(p.wertGeraet, 1234);
    // A successful send also replaces the user value, so the half typed is gone and both values
    // agree.
    EXPECT_EQ(p.wertUser, 1234);
    EXPECT_FALSE(p.changed);
}

TEST_F(ParameterTransfer, AnswerIsReadByDataType)
{
    parameter wide = make("UINT32");
    wide.wertUser = 4294967295.0;
    ASSERT_TRUE(wide.sendToDevice());
    // Read as a signed 32-bit number the same bits would be -1.
    EXPECT_EQ(wide.wertGeraet, 4294967295.0);
    EXPECT_EQ(wide.wertUser, 4294967295.0);

    parameter small = make("INT16");
    // The answer is hexadecimal text of 32 bits, of which a 16-bit type uses the low half: FFFE is
    // 65534 unsigned, and 65534 - 65536 = -2 signed.
    drive.objects[{5, 7}] = QStringLiteral("0000FFFE");
    ASSERT_TRUE(small.receiveFromDevice());
    EXPECT_EQ(small.wertGeraet, -2);
    EXPECT_TRUE(small.wertGeraetValid);

    parameter word = make("UINT16");
    drive.objects[{5, 7}] = QStringLiteral("0000FFFE");
    ASSERT_TRUE(word.receiveFromDevice());
    EXPECT_EQ(word.wertGeraet, 65534);
}

TEST_F(ParameterTransfer, FailuresChangeNothing)
{
    parameter p = make("INT32");
    p.wertUser = 9;
    p.wertGeraet = 3;
    drive.answerWrites = false;
    EXPECT_FALSE(p.sendToDevice());
    // A failed write leaves both values as they were, so the user's 9 is still there to send
    // again.
    EXPECT_EQ(p.wertUser, 9);
    EXPECT_EQ(p.wertGeraet, 3);

    EXPECT_FALSE(p.receiveFromDevice()); // the drive has no such object
    EXPECT_FALSE(p.wertGeraetValid);
    EXPECT_EQ(p.wertUser, 9);

    parameter offline; // no device link at all
    offline.wertUser = 1;
    EXPECT_FALSE(offline.sendToDevice());
}

TEST_F(ParameterTransfer, SendChangeOnlyWhenValuesDiffer)
{
    parameter p = make("INT32");
    p.wertUser = p.wertGeraet = 4;
    // The flag is raised on purpose: equal values mean no write even so, and the call still
    // succeeds and clears the flag.
    p.changed = true;
    EXPECT_TRUE(p.sendChangeToDevice());
    EXPECT_TRUE(drive.writes.empty());
    EXPECT_FALSE(p.changed);
    // Now the flag is down but the values differ, and one write goes out. The comparison decides,
    // not the flag.
    p.wertUser = 5;
    EXPECT_TRUE(p.sendChangeToDevice());
    EXPECT_EQ(drive.writes.size(), 1u);
}

TEST(ParameterView, ExpertParametersNeedTheExpertLogin)
{
    TestState test;
    // No drive is needed, since visibility depends on the program state and the parameter's own
    // flags.
    ParameterContext context{&test.state, nullptr};
    parameter p(&context);
    p.showInParamWindow = true;
    p.isExpert = true;
    EXPECT_FALSE(p.isParameterForView());
    // The login is looked up at each call, so the same parameter becomes visible without being set
    // up again.
    test.state.gExpertMode = true;
    EXPECT_TRUE(p.isParameterForView());
    // Hidden outweighs both the window flag and the expert login.
    p.isHidden = true;
    EXPECT_FALSE(p.isParameterForView());
}

TEST(MotorTypeTakeOver, OnlyAConnectedDriveWithoutMotorTypeTakesIt)
{
    parameter motor;
    motor.ObjID = QStringLiteral("DEVICE_MOTTYPE");
    // Neither a missing connection nor a motor type of 0 may change the parameter, hence the check
    // of the mark after both calls.
    EXPECT_FALSE(ModuleParameter::uebernehmeMotorTyp(false, motor, 1001));
    EXPECT_FALSE(ModuleParameter::uebernehmeMotorTyp(true, motor, 0));
    EXPECT_FALSE(motor.isConfigBlue);
    EXPECT_TRUE(ModuleParameter::uebernehmeMotorTyp(true, motor, 1001));
    EXPECT_TRUE(motor.isConfigBlue);
    EXPECT_EQ(motor.wertUser, 1001);

    parameter other;
    // The object name has to match in full; one that merely begins with it is left alone.
    other.ObjID = QStringLiteral("DEVICE_MOTTYPE2");
    EXPECT_FALSE(ModuleParameter::uebernehmeMotorTyp(true, other, 1001));
    // The copy brings the mark and the user value along. The mark is cleared so that the last
    // check can show it was not set again, and the drive's own type 1002 is what blocks the
    // takeover.
    parameter known = motor;
    known.wertGeraet = 1002;
    known.isConfigBlue = false;
    EXPECT_FALSE(ModuleParameter::uebernehmeMotorTyp(true, known, 1001));
    EXPECT_FALSE(known.isConfigBlue);
}

} // namespace
} // namespace qoma::guitest
