// The recorder's drive-object handle: its address text, its value texts both
// ways, and the typed entries that must read alike in every locale.
#include "recorder/cntrlParam.h"

#include "core/GuiError.h"
#include "params/ObjectAccessDouble.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace qoma::gui {
namespace {

// Sets the address alone. The other fields keep what a new cntrlParam has, so a test that depends
// on data type, decimals or value must set them itself.
cntrlParam object(qint16 index, qint16 subindex)
{
    cntrlParam p;
    p.Index = index;
    p.subindex = subindex;
    return p;
}

TEST(cntrlParam, AddressTextHasTheSubindexFirst)
{
    // The subindex fills the upper four hex digits and the index the lower four: 15 is 000F and 50
    // is 0032.
    EXPECT_EQ(object(50, 15).GetSixIxAsHexString(), QStringLiteral("000F0032"));
    EXPECT_EQ(object(28, 2).GetSixIxAsHexString(), QStringLiteral("0002001C"));
    EXPECT_EQ(object(46, 7).GetSixIxAsHexString(), QStringLiteral("0007002E"));
    // The index -1 is cut to its 16 bits, FFFF. If its sign were extended to 32 bits, it would
    // overwrite the subindex half.
    EXPECT_EQ(object(-1, 1).GetSixIxAsHexString(), QStringLiteral("0001FFFF"));
    // The same layout as a number: 19 is 0x13 in the upper half and 50 is 0x32 in the lower.
    EXPECT_EQ(object(50, 19).addressValue(), 0x00130032u);
}

TEST(cntrlParam, ValueTextByDataType)
{
    // One text, read by type. As 32 bits without sign FFFFFFFB is 4294967291, and an empty type
    // reads it the same way. UINT16 keeps the low half, FFFB, which is 65531, and the signed types
    // give -5. An empty text becomes 0.
    struct Case {
        const char* type;
        const char* text;
        double value;
    } cases[] = {
        {"UINT32", "FFFFFFFB", 4294967291.0}, {"UINT16", "FFFFFFFB", 65531},
        {"INT16", "FFFFFFFB", -5},            {"INT32", "FFFFFFFB", -5},
        {"", "FFFFFFFB", 4294967291.0},       {"INT16", "", 0},
    };
    for (const Case& c : cases) {
        cntrlParam p;
        p.datentyp = QString::fromLatin1(c.type);
        p.strWert = QString::fromLatin1(c.text);
        p.strWertToWert();
        EXPECT_EQ(p.wert, c.value) << c.type << " " << c.text;
    }
}

TEST(cntrlParam, DisplayTextRoundsAtTheLastShownDigit)
{
    const QLocale point(QLocale::English);
    const QLocale comma(QLocale::German);
    // The value is divided by 10^decimals and then rounded, with halves going away from zero: 12.5
    // with one decimal is 1.25 and shows 1.3, and -12.5 shows -1.3. Without decimals nothing is
    // rounded, so 2.5 stays 2.5.
    struct Case {
        double wert;
        qint16 decimals;
        const char* text;
    } cases[] = {
        {1234, 2, "12.34"}, {-5, 1, "-0.5"}, {7, 3, "0.007"}, {1000, 0, "1000"},
        {12.5, 1, "1.3"},   {-12.5, 1, "-1.3"}, {0.4, 1, "0.0"}, {2.5, 0, "2.5"},
    };
    for (const Case& c : cases) {
        cntrlParam p;
        p.wert = c.wert;
        p.nachkomma = c.decimals;
        EXPECT_EQ(p.getWertAsString(point), QString::fromLatin1(c.text)) << c.wert;
    }
    cntrlParam p;
    p.wert = 1234;
    p.nachkomma = 2;
    // The locale passed in decides the separator. The digits are those of the first case above.
    EXPECT_EQ(p.getWertAsString(comma), QStringLiteral("12,34"));
}

TEST(cntrlParam, ReadAndWriteGoThroughTheLink)
{
    guitest::ObjectAccessDouble link;
    link.objects[{50, 5}] = QStringLiteral("00000002");
    cntrlParam status = object(50, 5);
    status.readPar(link);
    EXPECT_EQ(status.strWert, QStringLiteral("00000002"));
    // readPar fills the text alone, so a caller that needs the number has to call strWertToWert
    // afterwards.
    EXPECT_EQ(status.wert, 0) << "a read leaves wert to strWertToWert";

    cntrlParam missing = object(50, 6);
    // An object the link doesn't know must not keep its earlier text, or an old value would pass
    // for a fresh reading.
    missing.strWert = QStringLiteral("12345678");
    missing.readPar(link);
    EXPECT_TRUE(missing.strWert.isEmpty());

    cntrlParam command = object(50, 1);
    // The written text has a leading blank for zero and positive numbers and a minus sign in that
    // place for negative ones. The fraction of 2.5 is sent with a point, and no decimals are
    // applied.
    for (double value : {0.0, 1000.0, -5.0, 2.5}) {
        command.wert = value;
        command.writePar(link);
    }
    ASSERT_EQ(link.writes.size(), 4u);
    EXPECT_EQ(link.writes[0].valueText, QStringLiteral(" 0"));
    EXPECT_EQ(link.writes[1].valueText, QStringLiteral(" 1000"));
    EXPECT_EQ(link.writes[2].valueText, QStringLiteral("-5"));
    EXPECT_EQ(link.writes[3].valueText, QStringLiteral(" 2.5"));
    // With no answer from the link, writePar reports the failure by an empty result and doesn't
    // throw.
    link.answerWrites = false;
    EXPECT_TRUE(command.writePar(link).isEmpty());
}

// A typed entry: without decimals the number it begins with, ended by its
// first point; with decimals the whole text as a number with "." (or the
// locale's separator) as its decimal point, times 10^decimals, not rounded.
// What is refused leaves the value as it was.
TEST(cntrlParam, TypedEntryIntoTheValue)
{
    // Stands both for the value before the entry and for a refusal, so no accepted case may expect
    // 77: it would be taken for a refused one.
    constexpr double kBefore = 77;
    struct Case {
        QLocale::Language locale;
        const char* type;
        qint16 decimals;
        const char* text;
        double wert; // kBefore: refused
    } cases[] = {
        {QLocale::English, "UINT16", 0, "12.7", 12},
        {QLocale::English, "INT16", 0, "-12.7", -12},
        {QLocale::English, "UINT16", 0, "abc", 0},
        {QLocale::English, "UINT16", 0, "", 0},
        {QLocale::English, "UINT16", 0, "12abc", 12},
        {QLocale::English, "UINT16", 0, " 3e2", 300},
        {QLocale::English, "UINT16", 0, "1,5", kBefore},      // 1 for one and a half
        {QLocale::English, "UINT16", 0, "0x10", kBefore},     // 0 for sixteen
        {QLocale::English, "UINT16", 0, "65536", kBefore},    // beyond the type
        {QLocale::English, "UINT16", 0, "-1", kBefore},
        {QLocale::English, "UINT16", 2, "1.234", 123.4},
        {QLocale::English, "UINT16", 2, "1.25", 125},
        {QLocale::English, "UINT16", 2, "3", 300},
        {QLocale::English, "UINT16", 2, "", kBefore},
        {QLocale::English, "UINT16", 2, "abc", kBefore},
        {QLocale::English, "UINT16", 2, "1.5x", kBefore},
        {QLocale::English, "UINT16", 2, "1,5", kBefore},      // no 15 from a grouping comma
        {QLocale::English, "UINT16", 1, "6553.6", kBefore},   // 65536: beyond the type
        {QLocale::German, "UINT16", 2, "1,25", 125},
        {QLocale::German, "UINT16", 2, "1.25", 125},
        {QLocale::German, "UINT16", 0, "12.7", 12},
        {QLocale::German, "UINT16", 0, "1,5", kBefore},
    };
    // Holds the default locale for the end of the test, because setDefault changes it for the
    // whole process. The loop uses EXPECT and not ASSERT, since an early return would leave a
    // case's locale set for the tests that follow.
    const QLocale kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.decimals) + " / " +
                     QLocale::languageToString(c.locale).toStdString());
        // setStringToWert takes no locale argument, so the case's locale can reach it only as the
        // default.
        QLocale::setDefault(QLocale(c.locale));
        cntrlParam p;
        p.datentyp = QString::fromLatin1(c.type);
        p.nachkomma = c.decimals;
        p.wert = kBefore;
        // The return value must agree with the effect: true when the value was taken over, false
        // when 77 is still there. Text such as abc is accepted as 0 without decimals but refused
        // with them.
        EXPECT_EQ(p.setStringToWert(QString::fromLatin1(c.text)), c.wert != kBefore);
        EXPECT_EQ(p.wert, c.wert);
    }
    QLocale::setDefault(kept);
}

TEST(cntrlParam, ModbusRegisterOverflowsAboveIndex127)
{
    // The register is index * 256 + subindex: 50 * 256 + 15 = 12830.
    EXPECT_EQ(object(50, 15).modbusadress(), 12830);
    // The result must fit a signed 16-bit number, at most 32767. Index 127 still fits with 127 *
    // 256 = 32512, while 200 * 256 = 51200 does not and throws.
    EXPECT_THROW((void)object(200, 0).modbusadress(), GuiError);
    cntrlParam p;
    // The way back splits the register again: 12830 / 256 is 50 with a remainder of 15.
    p.setModbusadress(12830);
    EXPECT_EQ(p.Index, 50);
    EXPECT_EQ(p.subindex, 15);
}

} // namespace
} // namespace qoma::gui
