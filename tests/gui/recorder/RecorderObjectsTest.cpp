// The recorder's set-up objects: their fixed identity, the four slots, the
// timebase table, and the window's value records copied whole.
#include "recorder/RecorderObjects.h"
#include "recorder/WindowValues.h"

#include <gtest/gtest.h>

namespace qoma::gui {
namespace {

// Each text is six characters, the number right-aligned before its unit, and its position is the
// index that the timebase values and lookups below use: position 2, "  1 ms", becomes 1000
// microseconds.
const std::array<const char*, kTimebaseCount> kTimebaseTexts = {
    "250 µs", "500 µs", "  1 ms", "  2 ms", "  5 ms", " 10 ms", " 20 ms",
    " 50 ms", "100 ms", "200 ms", "500 ms", "  1 s ", "  2 s ", "  5 s ",
};

Recording withTimebases()
{
    Recording recording;
    // The micro sign takes two bytes in UTF-8, so the texts need fromUtf8; fromLatin1 would make
    // two characters of it.
    for (int i = 0; i < kTimebaseCount; ++i) recording.gTimebaseStr[i] = QString::fromUtf8(kTimebaseTexts[i]);
    return recording;
}

// The slots' subindices in list order, so one comparison checks both the count and the numbering.
QList<qint16> subindices(const Recording& recording)
{
    QList<qint16> result;
    for (const cntrlParamPtr& entry : recording.Signals) result << entry->subindex;
    return result;
}

TEST(RecorderObjects, IdentityComesFromTheTableAndKeepsValues)
{
    Trigger trigger;
    trigger.Level1.wert = 77;
    trigger.Delay.ShortName = QStringLiteral("kept");
    // The values are set before the first call and the call is repeated, so identity may be
    // written over an object any number of times without touching what it holds.
    trigger.InitAll();
    trigger.InitAll();
    EXPECT_EQ(trigger.Level1.wert, 77);
    EXPECT_EQ(trigger.Delay.ShortName, QStringLiteral("kept"));
    struct Case {
        // A reference, not a copy: the table reads the trigger set up above, which has to outlive
        // it.
        const cntrlParam& object;
        qint16 subindex;
        const char* name;
        const char* type;
    } cases[] = {
        {trigger.Trigger, 19, "FSCOPE_LOADRTRI", "UINT32"}, {trigger.Slope, 8, "FSCOPE_TRIGOP", "UINT16"},
        {trigger.Level1, 13, "FSCOPE_TRIGVAL1", "UINT32"},  {trigger.Level2, 14, "FSCOPE_TRIGVAL2", "UINT32"},
        {trigger.Mask1, 11, "FSCOPE_TRIGMASK1", "UINT32"},  {trigger.Mask2, 12, "FSCOPE_TRIGMASK2", "UINT32"},
        {trigger.Delay, 10, "FSCOPE_DELAYTRIG", "INT16"},   {trigger.Filter, 9, "FSCOPE.FILTERTIME", "UINT16"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.object.Index, 50) << c.name;
        EXPECT_EQ(c.object.subindex, c.subindex) << c.name;
        EXPECT_EQ(c.object.ObjID, QString::fromLatin1(c.name));
        EXPECT_EQ(c.object.datentyp, QString::fromLatin1(c.type)) << c.name;
    }
    EXPECT_EQ(trigger.Value.Index, 0) << "the shown trigger value has no drive identity";

    FastScope scope;
    scope.InitAll();
    EXPECT_EQ(scope.Command.subindex, 1);
    EXPECT_EQ(scope.Status.subindex, 5);
    EXPECT_EQ(scope.Status.ObjID, QStringLiteral("FSCOPE_STATUS"));
    EXPECT_EQ(scope.TrigOp.subindex, 8);
    EXPECT_EQ(scope.Datatransfer.subindex, 23);

    Recording recording;
    recording.InitAll();
    EXPECT_EQ(recording.Samples.subindex, 7);
    EXPECT_EQ(recording.Samples.datentyp, QStringLiteral("UINT16"));
    EXPECT_EQ(recording.Timebase.subindex, 4);
    EXPECT_EQ(recording.Timebase.datentyp, QStringLiteral("UINT32"));
}

TEST(RecorderObjects, SlotsAreNumberedByPosition)
{
    Recording recording;
    recording.AddSignal();
    EXPECT_EQ(recording.Signals[0]->subindex, 15);
    EXPECT_EQ(recording.Signals[0]->ObjID, QStringLiteral("FSCOPE_LOADR1"));
    // Six slots are asked for in all, but the list stops at four.
    for (int i = 0; i < 5; ++i) recording.AddSignal();
    ASSERT_EQ(recording.Signals.size(), 4);
    // Adding a ready-made object obeys the same limit: with four slots taken, the list stays as it
    // is.
    recording.AddSignalByValue(std::make_shared<cntrlParam>());
    EXPECT_EQ(recording.Signals.size(), 4);

    for (int i = 0; i < 4; ++i) recording.Signals[i]->ShortName = QStringLiteral("s%1").arg(i + 1);
    // Removal alone leaves a gap, since the remaining entries keep the subindices they had;
    // InitSignals closes it by numbering again from 15, so the third entry goes from 18 to 17 and
    // its ObjID follows.
    recording.RemoveSignalByShortName(QStringLiteral("s2"));
    EXPECT_EQ(subindices(recording), (QList<qint16>{15, 17, 18}));
    recording.InitSignals();
    EXPECT_EQ(subindices(recording), (QList<qint16>{15, 16, 17}));
    EXPECT_EQ(recording.Signals[2]->ObjID, QStringLiteral("FSCOPE_LOADR3"));

    // Positions count from one here: with three entries 0 and 4 are refused, and 2 takes out the
    // middle one.
    EXPECT_FALSE(recording.RemoveSignalByIndex(0));
    EXPECT_FALSE(recording.RemoveSignalByIndex(4));
    EXPECT_TRUE(recording.RemoveSignalByIndex(2));
    EXPECT_EQ(recording.Signals.size(), 2);
    EXPECT_EQ(recording.GetSignalByIndexSubindex(50, 15)->ShortName, QStringLiteral("s1"));
    // The lookup is case-sensitive and gives a null pointer when nothing matches, so callers have
    // to check before using the result.
    EXPECT_EQ(recording.GetSignalByObjID(QStringLiteral("fscope_loadr1")), nullptr);
    recording.RemoveSignalByObjID(QStringLiteral("nothing"));
    EXPECT_EQ(recording.Signals.size(), 2);
    recording.removeSignals();
    EXPECT_FALSE(recording.RemoveSignalByIndex(1));
}

TEST(RecorderObjects, TimebaseTable)
{
    Recording recording = withTimebases();
    int complaints = 0;
    // The callback is called for a text whose unit is not recognised; a clean table must never
    // reach it.
    recording.GetTimebaseVal([&](const QString&) { ++complaints; });
    EXPECT_EQ(complaints, 0);
    EXPECT_EQ(recording.gTimebaseVal[0], 250);
    EXPECT_EQ(recording.gTimebaseVal[2], 1000);
    EXPECT_EQ(recording.gTimebaseVal[10], 500000);
    EXPECT_EQ(recording.gTimebaseVal[13], 5000000);
    // A value between two entries takes the lower one: 1500 lies between 1000 and 2000 and gives
    // position 2. Values outside the table are held to its ends, 100 giving 0 and 6000000 giving
    // 13, and NaN, which compares false with everything, gives 0.
    struct Case {
        double microseconds;
        int position;
    } cases[] = {{1000, 2}, {1500, 2}, {100, 0}, {250, 0}, {5000000, 13}, {6000000, 13}, {std::nan(""), 0}};
    for (const Case& c : cases) EXPECT_EQ(recording.GetTimebaseIndex(c.microseconds), c.position) << c.microseconds;

    recording.gTimebaseStr[3] = QStringLiteral("  2 xs");
    QString reported;
    recording.GetTimebaseVal([&](const QString& text) { reported = text; });
    // The text is reported unchanged, leading spaces included.
    EXPECT_EQ(reported, QStringLiteral("  2 xs"));
    EXPECT_EQ(recording.gTimebaseVal[3], 2000) << "an unknown unit counts in milliseconds";
}

TEST(WindowValues, RecordsCopyWhole)
{
    TriggerWerte source;
    source.valTriggerText = QStringLiteral("Nact");
    source.valDelayMsec = 12.5;
    source.valFilter = 3;
    TriggerWerte copy;
    copy.SetTriggerWerte(source);
    // Changing the source afterwards shows that the copy shares nothing with it.
    source.valTriggerText = QStringLiteral("changed");
    EXPECT_EQ(copy.valTriggerText, QStringLiteral("Nact"));
    EXPECT_EQ(copy.valFilter, 3);
    // Copying a record onto itself has to leave its fields intact.
    copy.SetTriggerWerte(copy);
    EXPECT_EQ(copy.valDelayMsec, 12.5);

    TuneWerte tune;
    tune.valRange = 4;
    // The getter hands out a record of its own, so writing to it does not reach the window's
    // values.
    TuneWerte taken = tune.GetTuneWerte();
    taken.valRange = 9;
    EXPECT_EQ(tune.valRange, 4);
    EXPECT_EQ(taken.valRange, 9);
    EXPECT_EQ(TuneWerte{}.valAutoStart, 0);
}

} // namespace
} // namespace qoma::gui
