// The typed signal and trigger addresses of the recording window.
#include "recordwindow/SignalTexts.h"

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;

TEST(SignalTexts, SignalAddresses)
{
    struct Case {
        const char* text;
        bool ok;
        bool failed;
        const char* datentyp; // "" when untouched
        int index;
        int subindex;
    };
    const Case cases[] = {
        {"U16:50.4", true, false, "UINT16", 50, 4},
        {"S32:28.2 actual speed", true, false, "INT32", 28, 2},
        {"U32: 12 .-3", true, false, "UINT32", 12, -3},
        // Rounded to whole numbers, halves to the even neighbour.
        {"S16:50.4.5", true, false, "INT16", 50, 4},
        {"S16:50.5.5", true, false, "INT16", 50, 6},
        {"S16:-2.3.49", true, false, "INT16", -2, 3},
        {"S16:-2.-3.5", true, false, "INT16", -2, -4},
        {"U16:1.32767.4", true, false, "UINT16", 1, 32767},
        {"U16:1.32767.5", false, true, "UINT16", 0, 0}, // 32768: beyond 16 bits
        {"S16:\u00a050.\u30004", true, false, "INT16", 50, 4}, // any blank around a number
        {"S16:50.1e1", false, false, "INT16", 0, 0}, // digits only
        {"S16:50.4abc", false, false, "INT16", 0, 0}, // a number as a whole, not its beginning
        {"S16:50.4,5", false, false, "INT16", 0, 0},
        {"u16:50.4", false, false, "", 0, 0},        // type codes are case-sensitive
        {"X16:28.2", false, false, "", 0, 0},
        {"U16:50.x", false, false, "UINT16", 0, 0},  // data type already set
        {"U16:40000.1", false, true, "UINT16", 0, 0}, // beyond 16 bits: the parser's box
        {"Speed", false, true, "", 0, 0},            // no ":": cannot be split
        {"U16:504", false, true, "", 0, 0},          // no "." behind the ":"
    };
    for (const Case& c : cases) {
        const ParsedAddress parsed = parseSignalAddress(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.ok, c.ok) << c.text;
        EXPECT_EQ(parsed.failed, c.failed) << c.text;
        EXPECT_EQ(parsed.datentyp.value_or(QString()), QString::fromUtf8(c.datentyp)) << c.text;
        if (c.ok) {
            EXPECT_EQ(parsed.index, c.index) << c.text;
            EXPECT_EQ(parsed.subindex, c.subindex) << c.text;
            EXPECT_EQ(parsed.shortName, QString::fromUtf8(c.text));
        }
    }
}

TEST(SignalTexts, TriggerAddresses)
{
    EXPECT_TRUE(parseTriggerAddress(QStringLiteral("28.2")).ok);
    EXPECT_EQ(parseTriggerAddress(QStringLiteral("28.2 ")).subindex, 2);
    // The part after the first "." is one number, rounded halves to even.
    EXPECT_TRUE(parseTriggerAddress(QStringLiteral("50.4.5")).ok);
    EXPECT_EQ(parseTriggerAddress(QStringLiteral("50.4.5")).subindex, 4);
    EXPECT_EQ(parseTriggerAddress(QStringLiteral("49.5.7")).subindex, 6);
    EXPECT_FALSE(parseTriggerAddress(QStringLiteral("50.4.5.")).ok);
    EXPECT_FALSE(parseTriggerAddress(QStringLiteral("50.4.5.")).failed);
    EXPECT_EQ(parseTriggerAddress(QString::fromUtf8("\r50.\v4")).subindex, 4);
    EXPECT_TRUE(parseTriggerAddress(QStringLiteral("50.-32769")).overflow);
    EXPECT_EQ(parseTriggerAddress(QStringLiteral("-32768.32767")).index, -32768);
    EXPECT_FALSE(parseTriggerAddress(QStringLiteral("28.x")).ok);
    EXPECT_FALSE(parseTriggerAddress(QStringLiteral("28.x")).failed); // no box, just false
    EXPECT_TRUE(parseTriggerAddress(QStringLiteral("99999.1")).overflow);
    EXPECT_TRUE(parseTriggerAddress(QStringLiteral("abc")).failed);
    EXPECT_FALSE(parseTriggerAddress(QStringLiteral("abc")).overflow);
    EXPECT_EQ(unknownSignalText(50, 4), QStringLiteral("U32:50.4"));
}

} // namespace
