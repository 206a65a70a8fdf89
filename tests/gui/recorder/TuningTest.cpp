// The test-signal generator's objects taken from the parameter list, all or
// none, and its fixed lists.
#include "recorder/Tuning.h"

#include "core/GuiError.h"
#include "core/StringTable.h"
#include "params/GdbFixture.h"
#include "params/ParaListe.h"
#include "params/parameter.h"

#include <gtest/gtest.h>

namespace qoma::gui {
namespace {

// Joins the lines with CRLF and ends the text with a blank line. Objects 7 and 3 are appended
// after object 9, so the lines don't stand in subindex order, yet InitAll must find each one by
// its address. With withRange false the text lacks exactly one object, 46.3, and the other seven
// stay the same.
QString generatorGdb(bool withRange)
{
    QStringList lines = {
        QStringLiteral("#QOMA#"),
        QStringLiteral("[ParameterData]"),
        QStringLiteral("46,1,MTUNE_COUNT,Count,0,UINT16,1,0,0,,,0,0,0x202E,1,0"),
        QStringLiteral("46,2,MTUNE_ACK,Ack,0,UINT16,1,0,0,,,0,0,0x202E,2,0"),
        QStringLiteral("46,4,MTUNE_SIGNALTYPE,SigType,0,UINT16,1,0,513,,,0,0,0x202E,4,0"),
        QStringLiteral("46,6,MTUNE_PERIOD,Period,0,UINT16,1,0,100,,,0,0,0x202E,6,0"),
        QStringLiteral("46,8,MTUNE_OFFSET,Offset,0,INT16,1,0,0,,,0,0,0x202E,8,0"),
        QStringLiteral("46,9,MTUNE_TUNETYPE,TuneType,0,UINT16,1,0,2,,,0,0,0x202E,9,0"),
    };
    lines << QStringLiteral("46,7,MTUNE_AMPLITUDE,Amp,2,INT16,1,0,0,,,0,0,0x202E,7,0");
    if (withRange) lines << QStringLiteral("46,3,MTUNE_RANGE,Range,1,UINT16,1,0,10,,,0,0,0x202E,3,0");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
}

class TuningTest : public ::testing::Test {
protected:
    // A failed ASSERT_TRUE leaves this helper but not the test that called it, so the test would
    // go on with whatever the list then holds.
    void load(bool withRange)
    {
        ASSERT_TRUE(list.ladeGdbDatei(guitest::writeGdb(folder, "gen.gdb", generatorGdb(withRange))));
    }
    testing::TempFolder folder;
    ParaListe list;
};

TEST_F(TuningTest, InitAllTakesEachObjectFromTheList)
{
    load(true);
    // The range line of the list text holds no 25, so the 25 expected after InitAll can come from
    // this assignment alone. The entry exists because the list was loaded with its range line.
    list.getParameter(46, 3)->wertGeraet = 25;
    Tuning tuning;
    // Set before InitAll to show that Unit is not among the fields it overwrites.
    tuning.Range.Unit = QStringLiteral("kept");
    tuning.InitAll(list);
    EXPECT_EQ(tuning.Amplitude.ObjID, QStringLiteral("MTUNE_AMPLITUDE"));
    EXPECT_EQ(tuning.Amplitude.nachkomma, 2);
    EXPECT_EQ(tuning.Amplitude.datentyp, QStringLiteral("INT16"));
    // The range line has 1 where the amplitude line has the 2 that becomes nachkomma. A scaled
    // value would read 2.5, so 25 shows that the value is taken over without applying the
    // decimals.
    EXPECT_EQ(tuning.Range.wert, 25) << "the drive value in drive units";
    EXPECT_EQ(tuning.Range.Unit, QStringLiteral("kept"));
    EXPECT_EQ(tuning.count.subindex, 1);
    EXPECT_EQ(tuning.Ack.ShortName, QStringLiteral("Ack"));
    // The code text 0x0201 is converted by the data type of SignalType, which InitAll has just
    // taken from the list as UINT16: 2 * 256 + 1 = 513. On a fresh Tuning the data type is empty
    // and the answer would be 0.
    EXPECT_EQ(tuning.getSignalTypeVal(StringTable::fromResource(), 4), 513);
}

// InitAll stops at the first object the list lacks (the range here): the
// objects before it are set up, the missing one has its new address and
// keeps its other fields, the ones after it are not set up.
TEST_F(TuningTest, InitAllStopsAtTheFirstMissingObject)
{
    load(false);
    Tuning tuning;
    // The three marks tell set-up objects from skipped ones: the text at Offset and the 5 in count
    // must be replaced, while the text at Range must outlive the failure.
    tuning.Offset.ObjID = QStringLiteral("before");
    tuning.count.wert = 5;
    tuning.Range.ObjID = QStringLiteral("range before");
    // A plain EXPECT_THROW would not give access to the error's text, which has to name the
    // missing address as index.subindex. FAIL ends the test if nothing is thrown, so the checks
    // below run only after the exception.
    try {
        tuning.InitAll(list);
        FAIL() << "the missing range object must fail";
    } catch (const GuiError& error) {
        EXPECT_TRUE(error.description().contains(QStringLiteral("46.3"))) << error.description().toStdString();
    }
    EXPECT_EQ(tuning.Offset.ObjID, QStringLiteral("MTUNE_OFFSET"));
    EXPECT_EQ(tuning.Amplitude.Index, 46);
    EXPECT_EQ(tuning.count.ObjID, QStringLiteral("MTUNE_COUNT"));
    EXPECT_EQ(tuning.count.wert, 0) << "the list's value";
    EXPECT_EQ(tuning.Range.Index, 46);
    // Index and subindex are written before the lookup fails, so the object already points at 46.3
    // while its ObjID is still the old one. Code that catches the error can't take a set address
    // as proof of a complete object.
    EXPECT_EQ(tuning.Range.subindex, 3);
    EXPECT_EQ(tuning.Range.ObjID, QStringLiteral("range before"));
    EXPECT_EQ(tuning.Ack.Index, 0) << "not set up";
}

TEST(TuningLists, FixedListsAnswerTheirEdges)
{
    const StringTable strings = StringTable::fromResource();
    Tuning tuning;
    EXPECT_EQ(Tuning::signalTypeTexts(strings),
              (QStringList{QStringLiteral("0x0101 = jump positive"), QStringLiteral("0x0101 = jump negative"),
                           QStringLiteral("0x0001 = square positive"), QStringLiteral("0x0002 = square negative"),
                           QStringLiteral("0x0201 = square symetric")}));
    // Entries 0 and 1 both begin with 0x0101, and the search answers the first match. A code
    // therefore can't tell the two jumps apart, though the position can.
    EXPECT_EQ(Tuning::GetSignalIndex(strings, QStringLiteral("0x0101")), 0);
    EXPECT_EQ(Tuning::GetSignalIndex(strings, QStringLiteral("0x0201")), 4);
    // The comparison is case-sensitive: a capital X finds no entry, just like the unknown code
    // below.
    EXPECT_EQ(Tuning::GetSignalIndex(strings, QStringLiteral("0X0201")), -1);
    EXPECT_EQ(Tuning::GetSignalIndex(strings, QStringLiteral("0x0003")), -1);
    EXPECT_EQ(tuning.getSignalTypeVal(strings, 0), 0) << "without a data type the code converts to 0";
    // From here on the codes convert as hexadecimal numbers: 0x0101 is 257 and 0x0001 is 1.
    tuning.SignalType.datentyp = QStringLiteral("UINT16");
    EXPECT_EQ(tuning.getSignalTypeVal(strings, 0), 257);
    EXPECT_EQ(tuning.getSignalTypeVal(strings, 1), 257);
    EXPECT_EQ(tuning.getSignalTypeVal(strings, 2), 1);
    // The five entries have positions 0 to 4, so 5 is the first one past the end. It answers -1,
    // which differs from the 0 given when the data type is missing.
    EXPECT_EQ(tuning.getSignalTypeVal(strings, 5), -1);
    // The default is the position of the entry with code 0x0201, here the last of five, written
    // with a leading blank where a minus sign would stand.
    EXPECT_EQ(tuning.InitDefaultWert(strings, 3), QStringLiteral(" 4"));
    EXPECT_EQ(tuning.InitDefaultWert(strings, 4), QStringLiteral(" 2"));
    EXPECT_EQ(tuning.InitDefaultWert(strings, 6), QStringLiteral("1.0"));
    EXPECT_EQ(tuning.InitDefaultWert(strings, 7), QStringLiteral("0"));
    EXPECT_EQ(tuning.InitDefaultWert(strings, 8), QString());
    EXPECT_EQ(tuning.InitDefaultWert(strings, -1), QString());
    // Positions 0 and 2 answer one more than themselves, while -1 and 3, just outside that range,
    // fall back to 2.
    EXPECT_EQ(Tuning::getTuneTyp(0), 1);
    EXPECT_EQ(Tuning::getTuneTyp(2), 3);
    EXPECT_EQ(Tuning::getTuneTyp(-1), 2);
    EXPECT_EQ(Tuning::getTuneTyp(3), 2);
    EXPECT_EQ(Tuning::getChannelObjID(3, 4), QStringLiteral("MONC_IREFQ"));
    EXPECT_EQ(Tuning::getChannelObjID(2, 2), QStringLiteral("MONC_NACT"));
    // Pairs without a channel object answer an empty text rather than an error, so callers have to
    // expect one.
    EXPECT_EQ(Tuning::getChannelObjID(1, 4), QString());
    EXPECT_EQ(Tuning::getChannelObjID(4, 1), QString());
    EXPECT_EQ(Tuning::CurrentChannelObjID(0), QString());
}

// The signal-type list is the string table's: other texts there give other
// entries, codes and default position.
TEST(TuningLists, SignalTypesAreTheStringTablesTexts)
{
    StringTable strings;
    // A line holds the text's number, a tab and the text. load answers a value on failure, hence
    // has_value must be false.
    ASSERT_FALSE(strings
                     .load("3440\t0x0003 = Sprung positiv\n3441\t0x0201 = Rechteck symmetrisch\n"
                           "3442\t0x0001 = Rechteck positiv\n3443\t0x0002 = Rechteck negativ\n"
                           "3444\t0x0101 = Sprung negativ\n")
                     .has_value());
    Tuning tuning;
    tuning.SignalType.datentyp = QStringLiteral("UINT16");
    EXPECT_EQ(Tuning::signalTypeTexts(strings).at(0), QStringLiteral("0x0003 = Sprung positiv"));
    EXPECT_EQ(Tuning::signalTypeTexts(strings).at(4), QStringLiteral("0x0101 = Sprung negativ"));
    EXPECT_EQ(Tuning::GetSignalIndex(strings, QStringLiteral("0x0003")), 0);
    EXPECT_EQ(tuning.getSignalTypeVal(strings, 0), 3);
    EXPECT_EQ(tuning.getSignalTypeVal(strings, 4), 257);
    // The code 0x0201 now stands in text 3441, at position 1, so the default moves from 4 to 1. A
    // fixed default of 4 would pick 0x0101 here.
    EXPECT_EQ(tuning.InitDefaultWert(strings, 3), QStringLiteral(" 1"));
}

} // namespace
} // namespace qoma::gui
