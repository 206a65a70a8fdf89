// The recording and trigger tabs, and the window's values taken into the
// recorder model when a recording is armed.
#include "RecordWindowFixture.h"
#include "recordwindow/TriggerTabRules.h"

#include <gtest/gtest.h>

namespace {

using namespace qoma::guitest;
using namespace qoma::gui;

// Drives the window logic through its event handlers and checks the outcome in three places: the
// displayed state(), the trigger values in rec.gTrigger.Dialog and the boxes in
// app.messages.shown. The last test also calls getRecordingValues() and getTiggeringValues(),
// which carry the window's values on into the recorder's own objects. Messages pile up within a
// test, so the expected counts depend on the order of the calls.
class RecordWindowTabs : public RecordWindowFixture {
protected:
    // The override replaces the fixture's SetUp, so that one has to be called by hand, and before
    // load().
    void SetUp() override
    {
        RecordWindowFixture::SetUp();
        load();
    }
    // Texts in the order the boxes came up, counted since the last clear: a size of 2 after a
    // second mistake means one new box.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& m : app.messages.shown) texts << m.text;
        return texts;
    }
};

TEST_F(RecordWindowTabs, SignalsPickedAndTypedUpToFour)
{
    RecordWindowLogic& w = *logic;
    w.cbSignale_Click(2); // Speed
    // The numbers in the form of a positive number's text: a leading blank.
    EXPECT_EQ(w.state().labelSamplesWert, QStringLiteral(" 1000"));
    EXPECT_EQ(w.state().lblDauer, QStringLiteral(" 1000000 µsec"));
    w.cbSignale_Click(2); // the same signal twice is allowed
    w.cbSignale_Enter(QStringLiteral("U16:28.2 status"));
    // The samples are shared among the chosen signals: 1000 for one, 1000 / 3 = 333 for three. The
    // duration is that count times 1000 µs a sample, here 333000.
    EXPECT_EQ(w.state().labelSamplesWert, QStringLiteral(" 333"));
    EXPECT_EQ(w.state().lblDauer, QStringLiteral(" 333000 µsec"));
    w.cbSignale_Enter(QStringLiteral("X16:28.2"));
    EXPECT_EQ(w.state().listSignale.size(), 3);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Wrong signal parameter!")});
    w.cbSignale_Click(0);
    w.cbSignale_Click(1); // a fifth
    EXPECT_EQ(w.state().listSignale,
              (QStringList{QStringLiteral("Speed"), QStringLiteral("Speed"), QStringLiteral("U16:28.2 status"),
                           QStringLiteral("Voltage")}));
    EXPECT_EQ(messageTexts().last(), QStringLiteral("Only 1 to 4 signals possible!"));
    EXPECT_EQ(w.state().cbSignale.text, QStringLiteral("Select signal"));
    w.cbSignale_Enter(QStringLiteral("U16:1.1"));
    EXPECT_EQ(w.state().cbSignale.text, QStringLiteral("U16:1.1")); // the typed text stays
    // Each double click takes out the entry at index 0 and the rest move up, so four of them empty
    // the list.
    for (int i = 0; i < 4; ++i) w.listSignale_DblClick(0);
    EXPECT_EQ(w.state().labelSamplesWert, QStringLiteral("0"));
    EXPECT_EQ(w.state().lblDauer, QStringLiteral("0 µsec"));
    w.listSignale_DblClick(0);
    EXPECT_TRUE(w.state().listSignale.isEmpty());
}

// A short name, and the box's prompt left as it stands, confirmed with Enter.
TEST_F(RecordWindowTabs, ShortNameTypedWithEnterGetsBothBoxesAndNoLine)
{
    for (const char* typed : {"Speed", "Select signal"}) {
        SCOPED_TRACE(typed);
        // Cleared for each text, so the two boxes counted below belong to this pass alone.
        app.messages.shown.clear();
        logic->cbSignale_Enter(QString::fromLatin1(typed));
        EXPECT_TRUE(logic->state().listSignale.isEmpty());
        ASSERT_EQ(app.messages.shown.size(), 2u);
        EXPECT_TRUE(app.messages.shown[0].text.startsWith(QStringLiteral("Error in ModuleAufzeichnung ParseSignalToParam")));
        EXPECT_EQ(app.messages.shown[1].text, QStringLiteral("Wrong signal parameter!"));
    }
}

TEST_F(RecordWindowTabs, TimebaseTexts)
{
    RecordWindowLogic& w = *logic;
    const double expected[] = {250,    500,    1000,   2000,    5000,    10000,   20000,
                               50000,  100000, 200000, 500000,  1000000, 2000000, 5000000};
    // valTimebase holds microseconds: entry 0 gives 250 and entry 13 gives 5000000, which is 5 s.
    // The table has to follow the order of the combo's entries.
    for (int entry = 0; entry < 14; ++entry) {
        w.cbTimebase_Click(entry);
        EXPECT_EQ(rec.gTrigger.Dialog.valTimebase, expected[entry]) << entry;
    }
}

// Leaving the combo and pressing Enter differ: LostFocus takes the text as typed, even "abc",
// without a box, while Enter checks it and puts "Select signal" in place of a text that is no
// trigger.
TEST_F(RecordWindowTabs, TriggerTextsTypedIntoTheCombo)
{
    RecordWindowLogic& w = *logic;
    w.cbTrigger_Change(QStringLiteral("28.2"));
    w.cbTrigger_LostFocus();
    EXPECT_EQ(rec.gTrigger.Dialog.valTriggerText, QStringLiteral("28.2"));
    EXPECT_EQ(w.state().cbTrigger.index, -1);
    EXPECT_TRUE(app.messages.shown.empty());

    w.cbTrigger_Change(QStringLiteral("abc"));
    w.cbTrigger_LostFocus();
    EXPECT_EQ(rec.gTrigger.Dialog.valTriggerText, QStringLiteral("abc"));
    EXPECT_TRUE(app.messages.shown.empty());
    w.cbTrigger_Enter();
    EXPECT_EQ(rec.gTrigger.Dialog.valTriggerText, QStringLiteral("Select signal"));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Wrong trigger parameter!")});

    w.cbTrigger_Change(QStringLiteral("28.x"));
    w.cbTrigger_Enter();
    EXPECT_EQ(w.state().cbTrigger.text, QStringLiteral("Select signal"));
    EXPECT_EQ(messageTexts().size(), 2);

    // Accepted although it is no address, so the count stays at the two boxes from "abc" and
    // "28.x".
    w.cbTrigger_Change(QStringLiteral("none Trigger"));
    w.cbTrigger_Enter();
    EXPECT_EQ(messageTexts().size(), 2);
}

TEST_F(RecordWindowTabs, TriggerTypeFieldsAndLabels)
{
    RecordWindowLogic& w = *logic;
    w.txtVal1_Change(QStringLiteral("0x00F0"));
    w.txtVal2_Change(QStringLiteral("0x0010"));
    // The texts were typed before the type was chosen, so the values must be sorted anew: for
    // Binary OR 0x00F0 ends as mask 2 (240) and 0x0010 as value 2 (16), with the first pair at
    // zero.
    w.cbSlope_Click(kBinaryOr);
    const TriggerWerte& d = rec.gTrigger.Dialog;
    EXPECT_EQ(d.valMask2, 240);
    EXPECT_EQ(d.valVal2, 16);
    EXPECT_EQ(d.valMask1 + d.valVal1, 0);
    EXPECT_TRUE(w.state().val2Shown);
    EXPECT_FALSE(w.state().unitVal1Shown);
    EXPECT_EQ(w.state().labelVal1, QStringLiteral("Mask ="));
    EXPECT_EQ(w.state().labelVal, QStringLiteral("value"));

    // Going over to a type with one level must clear the masks and the second value, or the old
    // bit pattern would be armed beside the new level.
    w.cbSlope_Click(1);
    w.txtVal1_Change(QStringLiteral("1500"));
    EXPECT_EQ(d.valVal1, 1500);
    EXPECT_EQ(d.valVal2 + d.valMask1 + d.valMask2, 0);
    EXPECT_FALSE(w.state().val2Shown);
    EXPECT_EQ(w.state().labelVal1, QStringLiteral("Value ="));

    // A filter that is no number: the box, and the values stay.
    w.txtFilter_Change(QString());
    w.txtVal1_Change(QStringLiteral("100"));
    w.cbSlope_Click(6);
    // The new type is stored although the handler ends in an error, while the second field stays
    // hidden as type 1 left it. The single box also shows that the earlier inputs raised none.
    EXPECT_EQ(d.valSlope, 6);
    EXPECT_FALSE(w.state().val2Shown);
    ASSERT_EQ(app.messages.shown.size(), 1u);
    EXPECT_TRUE(app.messages.shown[0].text.startsWith(QStringLiteral("Error in frmAufzeichnung cbSlope_Click")));

    w.Command1_Click();
    EXPECT_EQ(w.state().cbTrigger.index, 0);
    EXPECT_EQ(d.valTriggerText, QStringLiteral("none Trigger"));
    EXPECT_EQ(w.state().cbSlope.index, 0);
}

TEST_F(RecordWindowTabs, DelayConvertedToTicks)
{
    RecordWindowLogic& w = *logic;
    const TriggerWerte& d = rec.gTrigger.Dialog;
    w.cbTimebase_Click(0); // 250 µs
    w.txtDelay_Change(QStringLiteral("1"));
    w.txtDelay_LostFocus();
    // 1 ms is 1000 µs, and 1000 / 250 gives 4 ticks.
    EXPECT_EQ(d.valDelay, 4);
    EXPECT_EQ(w.state().labelDelay, QStringLiteral("Delay 4"));
    // Beyond the limit, or a number its reading would take for another: the
    // previous delay stays the delay, and the field shows it again, without
    // a message.
    for (const char* refused : {"9000", "-8000.5", "1,5", "0x10"}) {
        SCOPED_TRACE(refused);
        w.txtDelay_Change(QString::fromLatin1(refused));
        w.txtDelay_LostFocus();
        EXPECT_EQ(w.state().txtDelay, QStringLiteral("1"));
        EXPECT_EQ(d.valDelay, 4);
        EXPECT_EQ(d.valDelayMsec, 1);
    }
    EXPECT_TRUE(app.messages.shown.empty());
    EXPECT_EQ(w.state().labelDelay, QStringLiteral("Delay 4"));
    // The number the text begins with, none as 0, shown back in the field.
    w.txtDelay_Change(QStringLiteral("12abc"));
    w.txtDelay_LostFocus();
    EXPECT_EQ(w.state().txtDelay, QStringLiteral("12"));
    EXPECT_EQ(d.valDelay, 48);
    w.txtDelay_Change(QStringLiteral("abc"));
    w.txtDelay_LostFocus();
    EXPECT_EQ(w.state().txtDelay, QStringLiteral("0"));
    EXPECT_EQ(d.valDelay, 0);
    EXPECT_EQ(w.state().labelDelay, QStringLiteral("Delay 0"));
    w.txtDelay_Change(QStringLiteral("-1.1ms"));
    w.txtDelay_LostFocus();
    EXPECT_EQ(w.state().txtDelay, QStringLiteral("-1.1"));
    // -1.1 ms is -4.4 ticks, rounded away from zero to -5; 1.1 ms becomes 5 in the same way.
    EXPECT_EQ(d.valDelay, -5);
    w.txtDelay_Change(QStringLiteral("\u00A01.1")); // after a no-break space: 1.1 ms, not 0
    w.txtDelay_LostFocus();
    EXPECT_EQ(w.state().txtDelay, QStringLiteral("1.1"));
    EXPECT_EQ(d.valDelay, 5);
    w.txtDelay_Change(QStringLiteral("1"));
    w.txtDelay_LostFocus();
    // Set directly in the model, past the combo. Without a divisor valDelay keeps the 4 from 1 ms,
    // while valDelayMsec still takes the new 2.
    rec.gTrigger.Dialog.valTimebase = 0; // no ticks at a timebase of 0
    w.txtDelay_Change(QStringLiteral("2"));
    w.txtDelay_LostFocus();
    EXPECT_EQ(d.valDelay, 4);
    EXPECT_EQ(d.valDelayMsec, 2);
    EXPECT_TRUE(app.messages.shown.empty());
}

TEST_F(RecordWindowTabs, WindowValuesIntoTheRecorderModel)
{
    RecordWindowLogic& w = *logic;
    w.cbSignale_Click(2);                                // Speed 41.5
    w.cbSignale_Enter(QStringLiteral("S16:50.4 typed")); // a typed address
    w.cbTimebase_Click(3);                               // 2 ms
    w.cbTrigger_Change(QStringLiteral("50.4"));
    w.cbTrigger_Enter();
    w.txtVal1_Change(QStringLiteral("0x00F0"));
    w.txtVal2_Change(QStringLiteral("16"));
    w.cbSlope_Click(kBinaryAnd);
    w.txtDelay_Change(QStringLiteral("5")); // typed, not yet confirmed
    w.txtFilter_Change(QStringLiteral("3"));
    // The delay field was never left, so its text has to be taken during the transfer: 5 ms at 2
    // ms a sample is 2.5, rounded outward to 3.
    w.getRecordingValues();
    w.getTiggeringValues();

    struct Row {
        const char* what;
        const cntrlParam& object;
        double value;
    };
    const Row rows[] = {
        {"slot 1", *rec.gRecording.Signals[0], double(address(41, 5))},
        {"slot 2", *rec.gRecording.Signals[1], double(address(50, 4))},
        {"slot 3", *rec.gRecording.Signals[2], 0},
        {"slot 4", *rec.gRecording.Signals[3], 0},
        {"timebase", rec.gRecording.Timebase, 2000},
        {"trigger", rec.gTrigger.Trigger, double(address(50, 4))},
        {"level 1", rec.gTrigger.Level1, 16},
        {"level 2", rec.gTrigger.Level2, 0},
        {"mask 1", rec.gTrigger.Mask1, 240},
        {"mask 2", rec.gTrigger.Mask2, 0},
        {"operation", rec.gTrigger.Slope, 4},
        {"delay", rec.gTrigger.Delay, 3},
        {"filter", rec.gTrigger.Filter, 3},
    };
    // Binary AND fills the first pair where Binary OR fills the second: mask 1 is 0x00F0 = 240 and
    // level 1 is 16. Signal slots without a choice hold 0.
    for (const Row& row : rows) EXPECT_EQ(row.object.wert, row.value) << row.what;
    EXPECT_EQ(rec.gRecording.Signals[1]->SigPar->datentyp, QStringLiteral("INT16"));
    // The catalogue entry that was the trigger before keeps its address.
    EXPECT_EQ(w.GetSignalParamByShortName(QStringLiteral("Speed"))->Index, 41);

    // Entry 0 must clear the address of 50.4 left by the first transfer, or the old trigger would
    // be armed again.
    w.cbTrigger_Click(0);
    w.getTiggeringValues();
    EXPECT_EQ(rec.gTrigger.Trigger.wert, 0); // "none Trigger"
    EXPECT_TRUE(app.messages.shown.empty());
}

} // namespace
