// The operation panel's logic over the servo sample's parameter list and a
// device link double: the tabs its load keeps, the commands each control
// writes, the status word's decoding, and the faults it mends (no drive-modes
// object, bit 31 and unbound displays, unknown names, set points beyond 16
// bits, missing auto-tune parameters, refused record numbers, typed encoder
// positions).
#include "core/services/MessageService.h"
#include "support/NeighbourDoubles.h"
#include "operation/DriveSequenceControl.h"
#include "operation/EncoderPositionLogic.h"
#include "operation/OperationPanelLogic.h"
#include "params/ObjectAccessDouble.h"
#include "params/ParaListe.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <gtest/gtest.h>

#include <memory>

namespace qoma::guitest {
namespace {

using namespace gui;

const QString kServoSample = QStringLiteral(QOMA_SOURCE_DIR "/gui/data/database/qoma212490_00260.gdb");

class OperationPanelTest : public ::testing::Test {
protected:
    OperationPanelTest()
    {
        TestSettings::clear();
        test.state.gConnectionKind = 4;
        EXPECT_TRUE(list.ladeGdbDatei(kServoSample));
        set("DCOM_DRIVEMODES", 0x4F0025);
        set("DATSET_AVAILCNT", 16);
    }

    QString hex(double value) { return Util::valueToHex(value, 8); }
    void set(const char* name, double value)
    {
        qint16 index = 0;
        qint16 subindex = 0;
        ASSERT_TRUE(list.getIndexSubindex(QString::fromLatin1(name), index, subindex)) << name;
        access.objects[{index, subindex}] = hex(value);
    }
    void forget(const char* name) { list.internNameListe.remove(QString::fromLatin1(name).toLower()); }
    OperationPanelLogic& load()
    {
        panel = std::make_unique<OperationPanelLogic>(test.state, list, access, sequences, editor);
        panel->statusWordString = [this] { return statusWord; };
        panel->Form_Load();
        panel->show();
        return *panel;
    }
    // The value texts written to the object of that name, in order.
    QStringList written(const char* name)
    {
        qint16 index = 0;
        qint16 subindex = 0;
        list.getIndexSubindex(QString::fromLatin1(name), index, subindex);
        QStringList texts;
        for (const auto& w : access.writes)
            if (w.index == index && w.subindex == subindex) texts << w.valueText;
        return texts;
    }
    QStringList captions() const
    {
        QStringList names;
        for (const auto& tab : panel->state().tabs) names << tab.caption;
        return names;
    }

    TestState test;
    ObjectAccessDouble access;
    ParaListe list{ParameterContext{&test.state, &access}};
    NoMotionSequences sequences{list};
    PanelDrive drive{test.state, list, access};
    DriveSequenceControl editor{drive};
    std::unique_ptr<OperationPanelLogic> panel;
    QString statusWord;
};

TEST_F(OperationPanelTest, LoadKeepsTheOfferedTabsAndStartsDisabledAndHidden)
{
    set("DCOM_DRIVEMODES", 0x21); // bits 0 and 5
    load();
    EXPECT_EQ(captions(), (QStringList{"Profile position", "Homing", "Auto tuning", "Motion Sequence Mode"}));
    EXPECT_TRUE(panel->bHideAfterLoad);
    EXPECT_FALSE(panel->state().tabStripVisible);
    EXPECT_EQ(panel->state().visibleFrame, opframe::kEmpty);
    panel->DialogeEnable(true, true);
    EXPECT_EQ(panel->state().visibleFrame, opframe::kPointToPoint);
    panel->OpmTabStrip_Click(1);
    EXPECT_EQ(panel->state().modeNumber, 3);
    EXPECT_EQ(panel->state().visibleFrame, opframe::kHoming);

    // All modes: "Current control" is key 07-06 and shows the set-point frame.
    set("DCOM_DRIVEMODES", 0x4F0025);
    load();
    panel->DialogeEnable(true, true);
    ASSERT_EQ(captions().size(), 10);
    panel->OpmTabStrip_Click(6);
    EXPECT_EQ(panel->state().modeNumber, 7);
    EXPECT_EQ(panel->state().visibleFrame, opframe::kSetPoint);
    EXPECT_EQ(panel->state().setPointCaption, "Current");
    // The command write sends plain decimal numbers.
    EXPECT_TRUE(panel->schreibeObjekt(28, 1, -5));
    EXPECT_TRUE(panel->schreibeObjekt(28, 1, 1000));
    EXPECT_EQ(written("STD_CTRLWORD"), (QStringList{"-5", "1000"}));
}

TEST_F(OperationPanelTest, ADriveWithoutItsModeListGetsNoModeTabsAndIsToldWhy)
{
    forget("DCOM_DRIVEMODES");
    load();
    EXPECT_EQ(captions(), (QStringList{"Auto tuning", "Motion Sequence Mode"}));
    EXPECT_TRUE(panel->state().noTabsReason.contains("DCOM_DRIVEMODES"));
    EXPECT_TRUE(panel->bHideAfterLoad); // the load went to its end
}

TEST_F(OperationPanelTest, StatusWordIsUnsignedAndUnboundDisplaysStayBlank)
{
    load();
    panel->DialogeEnable(true, true);
    struct Row {
        const char* word;
        const char* mode;
        const char* caption;
        bool halt;
    };
    const Row rows[] = {
        {"80014000", "Jog", "Operating modes", false},
        {"FFFFFFFF", "", "Operating modes", true},
        {"000C0100", "Motion Sequence Mode", "Operating modes - MOTOR RUNNING", true},
        {"", "", "Operating modes - MOTOR RUNNING", false},
    };
    for (const auto& row : rows) {
        statusWord = QString::fromLatin1(row.word);
        panel->IstwerteTimer_Timer();
        EXPECT_EQ(panel->state().modeName, row.mode) << row.word;
        EXPECT_EQ(panel->state().caption, row.caption) << row.word;
        EXPECT_EQ(panel->state().haltClearEnabled, row.halt) << row.word;
        EXPECT_EQ(panel->state().haltSetEnabled, !row.halt) << row.word;
    }
    statusWord = QStringLiteral("80200080");
    panel->IstwerteTimer_Timer();
    EXPECT_EQ(panel->state().warningText, "Warning active");
    EXPECT_EQ(panel->state().referenceText, "reference ok(ref_ok)");

    set("DATSET_ACK", 0xC000);
    panel->IstwerteTimer_Timer();
    EXPECT_EQ(panel->state().xendText, "XEND");
    EXPECT_EQ(panel->state().xerrText, "XERR");
    // Unbound: nothing is known, so nothing shows (not a value of 0).
    forget("DATSET_ACK");
    panel->IstwerteTimer_Timer();
    EXPECT_EQ(panel->state().xendText, "");
    EXPECT_EQ(panel->state().xerrText, "");
    // On the motion-sequence frame an unbound active record moves no marker
    // and shows no number.
    forget("DATSET_ACTNUM");
    panel->OpmTabStrip_Click(static_cast<int>(panel->state().tabs.size()) - 1);
    ASSERT_EQ(panel->state().visibleFrame, opframe::kMotionSequence);
    panel->IstwerteTimer_Timer();
    EXPECT_EQ(editor.markedRecord, -1);
    EXPECT_TRUE(panel->state().nextConditionText.startsWith("-->")) << panel->state().nextConditionText.toStdString();
    panel->OpmTabStrip_Click(0);
    // The list holds every "Operating" parameter; six rows at most are read.
    EXPECT_GT(panel->istwertParams().size(), 6);
    access.reads = 0;
    panel->IstwerteTimer_Timer();
    EXPECT_LE(access.reads, 2 + 6 + 1); // values, STD_UZ and STD_TLE, the acknowledge word
}

TEST_F(OperationPanelTest, HaltAndJogWriteTheirCodesAndAnUnknownNameIsReported)
{
    load();
    MotionCommands& motion = panel->motion();
    motion.HaltSetButton_Click();
    motion.HaltClearButton_Click();
    motion.continueButton_Click();
    EXPECT_EQ(written("STD_CTRLWORD"), (QStringList{"32", "64", "64", "128"}));

    motion.ManuellMoveButton_MouseDown(2); // "-->"
    motion.ManuellMoveButton_MouseUp(2);
    motion.ManuellMoveButton_MouseDown(3); // "==>", dragged off
    motion.ManuellMoveButton_MouseMove(3, -1, 5, 40, 20);
    motion.ManuellMoveButton_MouseMove(3, 10, 25, 40, 20);
    motion.ManuellMoveButton_MouseMove(3, 10, 5, 40, 20); // back over it: no restart
    motion.ManuellMoveButton_MouseUp(3);
    EXPECT_EQ(written("MANPOS_START"), (QStringList{"1", "0", "5", "0", "0", "0"}));
    access.writes.clear();
    motion.ManuellMoveButton_GotFocus(1); // "<--", the space bar held
    motion.ManuellMoveButton_KeyDown(1, MotionCommands::kSpaceBar);
    motion.ManuellMoveButton_KeyPress(1, MotionCommands::kSpaceBar);
    motion.ManuellMoveButton_KeyDown(1, MotionCommands::kSpaceBar);
    motion.ManuellMoveButton_KeyPress(1, MotionCommands::kSpaceBar);
    motion.ManuellMoveButton_LostFocus(1); // Tab while held
    motion.ManuellMoveButton_KeyUp(1, MotionCommands::kSpaceBar);
    EXPECT_EQ(written("MANPOS_START"), (QStringList{"2", "2", "2", "2", "0"}));

    forget("MANPOS_START");
    access.writes.clear();
    motion.ManuellMoveButton_MouseDown(0);
    EXPECT_TRUE(access.writes.empty());
    ASSERT_FALSE(test.debugLines.isEmpty());
    EXPECT_TRUE(test.debugLines.back().contains("MANPOS_START")) << test.debugLines.back().toStdString();
}

TEST_F(OperationPanelTest, SetPointsBeyondSixteenBitsComeBackWhole)
{
    set("MOTION_SPEEDLIMPROF", 100000);
    load();
    SetPointModes& points = panel->setPoints();
    EXPECT_EQ(panel->state().velocity.maximum, 100000);
    points.setVelSoll(40000);
    EXPECT_EQ(written("SPDPRF_START"), QStringList{"40000"});
    points.setVelSoll(250000); // above the range: its end
    EXPECT_EQ(points.lastVelSoll(), 100000);
    access.answerWrites = false;
    points.setVelSoll(5);
    EXPECT_EQ(panel->state().velocity.position, 100000);
    EXPECT_EQ(panel->state().velocityText, "100000");
}

// A typed set point is sent within its slider's range or not at all: the
// velocity box by the number its text begins with (none is 0), the set point
// as its target's text road reads it; a text that reading would take for
// another number, or one the type cannot hold, is refused with a message and
// nothing reaches the drive; a number beyond the slider is sent as the
// slider's end, and one beyond the target's own limits leaves the target's
// value, which is sent again.
TEST_F(OperationPanelTest, TypedSetPointsAreLimitedByTheirSlidersOrRefused)
{
    set("MOTION_SPEEDLIMPROF", 3000);
    set("CTRL1_NMAX", 900);
    load();
    panel->DialogeEnable(true, true);
    const auto& tabs = panel->state().tabs;
    const auto speedControl = std::find_if(tabs.begin(), tabs.end(), [](const OperationTab& t) { return t.key == "06-06"; });
    ASSERT_NE(speedControl, tabs.end());
    const int speedTab = static_cast<int>(speedControl - tabs.begin());
    struct Row {
        OperationPanelLogic::TextBox box;
        const char* object;
        const char* typed;
        const char* writes;  // nullptr: refused
        const char* message; // a part of the refusal
    };
    using Box = OperationPanelLogic::TextBox;
    const Row rows[] = {
        {Box::Velocity, "SPDPRF_START", "250", "250", nullptr},
        {Box::Velocity, "SPDPRF_START", "-3000", "-3000", nullptr},
        {Box::Velocity, "SPDPRF_START", "abc", "0", nullptr},
        {Box::Velocity, "SPDPRF_START", "12abc", "12", nullptr},
        {Box::Velocity, "SPDPRF_START", "2.5", "2.5", nullptr},
        {Box::Velocity, "SPDPRF_START", "", "0", nullptr},
        {Box::Velocity, "SPDPRF_START", "1,5", nullptr, "1,5 is not a whole number"},
        {Box::Velocity, "SPDPRF_START", "0x10", nullptr, "0x10 is not a whole number"},
        {Box::Velocity, "SPDPRF_START", "99999", "3000", nullptr},
        {Box::Velocity, "SPDPRF_START", "-3001", "-3000", nullptr},
        {Box::Velocity, "SPDPRF_START", "2147483648", nullptr, "2147483648 lies outside the range"},
        {Box::SetPoint, "SPDCTR_SPEEDTARGET", "120", "120", nullptr},
        {Box::SetPoint, "SPDCTR_SPEEDTARGET", "-900", "-900", nullptr},
        {Box::SetPoint, "SPDCTR_SPEEDTARGET", "901", "900", nullptr},
        {Box::SetPoint, "SPDCTR_SPEEDTARGET", "99999999", "900", nullptr},
        {Box::SetPoint, "SPDCTR_SPEEDTARGET", "x", "0", nullptr},
        {Box::SetPoint, "SPDCTR_SPEEDTARGET", "77rpm", "77", nullptr},
        {Box::SetPoint, "SPDCTR_SPEEDTARGET", "1,5", nullptr, "1,5 is not a whole number"},
        {Box::SetPoint, "SPDCTR_SPEEDTARGET", "0X10", nullptr, "0X10 is not a whole number"},
        {Box::SetPoint, "SPDCTR_SPEEDTARGET", "2147483648", nullptr, "2147483648 lies outside the range"},
    };
    for (const Row& row : rows) {
        if (row.box == Box::SetPoint) panel->OpmTabStrip_Click(speedTab);
        access.writes.clear();
        test.messages.shown.clear();
        panel->textChanged(row.box, QString::fromLatin1(row.typed));
        if (row.box == Box::Velocity) panel->setPoints().okButton_Click();
        else panel->setPoints().vOkButton_Click();
        if (row.writes) {
            EXPECT_EQ(written(row.object), QStringList{row.writes}) << row.typed;
            EXPECT_TRUE(test.messages.shown.empty()) << row.typed;
        } else {
            EXPECT_TRUE(access.writes.empty()) << row.typed;
            ASSERT_EQ(test.messages.shown.size(), 1u) << row.typed;
            EXPECT_TRUE(test.messages.shown[0].text.contains(QString::fromLatin1(row.message)))
                << test.messages.shown[0].text.toStdString();
            EXPECT_TRUE(test.messages.shown[0].text.contains("Nothing was sent")) << row.typed;
        }
    }
}

TEST_F(OperationPanelTest, MissingAutoTuneParametersDisableItsTabWithTheReason)
{
    forget("ATUNE_PROGRESS");
    load();
    const auto& tabs = panel->state().tabs;
    const auto tuning = std::find_if(tabs.begin(), tabs.end(), [](const OperationTab& t) { return t.key == "09-07"; });
    ASSERT_NE(tuning, tabs.end());
    EXPECT_FALSE(tuning->enabled);
    EXPECT_TRUE(tuning->reason.contains("ATUNE_PROGRESS"));
    panel->DialogeEnable(true, true);
    panel->OpmTabStrip_Click(static_cast<int>(tuning - tabs.begin()));
    EXPECT_EQ(panel->state().visibleFrame, opframe::kEmpty);
    panel->IstwerteTimer_Timer(); // no status step on a frame not shown
}

TEST_F(OperationPanelTest, RecordNumbersMustBeWholeAndInRangeAndTheReplacementEnds)
{
    set("DATSET_ACK", 0x4000); // XEND
    load();
    panel->DialogeEnable(true, true);
    panel->IstwerteTimer_Timer();
    ASSERT_EQ(panel->state().xendText, "XEND");
    EXPECT_TRUE(written("DATSET_SETNUM").isEmpty()); // the load's reset writes nothing
    SequenceControlLogic& sequence = panel->sequence();
    sequence.UpDownPos_Change(2);
    for (const char* refused : {"-1", "2.5", "2a", "", "16"}) {
        access.writes.clear();
        panel->textChanged(OperationPanelLogic::TextBox::Record, QString::fromLatin1(refused));
        EXPECT_EQ(panel->state().recordText, "2") << refused;
        EXPECT_EQ(written("DATSET_SETNUM"), QStringList{"2"}) << refused; // the stepper's value
    }
    access.writes.clear();
    panel->textChanged(OperationPanelLogic::TextBox::Record, QStringLiteral("4"));
    EXPECT_EQ(written("DATSET_SETNUM"), QStringList{"4"});
    // A number after any blank is that number, never 0.
    for (const char16_t* blankLed : {u"\u00A03", u"\r3", u"\v3", u"\u30003"}) {
        access.writes.clear();
        panel->textChanged(OperationPanelLogic::TextBox::Record, QString::fromUtf16(blankLed));
        EXPECT_EQ(written("DATSET_SETNUM"), QStringList{"3"}) << QString::fromUtf16(blankLed).toStdString();
    }
    // Fewer records than the record number's own limit (15): a number that
    // limit allows but no record has is refused, and the stepper's value goes.
    set("DATSET_AVAILCNT", 8);
    sequence.UpDownPos_Change(3);
    access.writes.clear();
    panel->textChanged(OperationPanelLogic::TextBox::Record, QStringLiteral("8"));
    EXPECT_EQ(panel->state().recordText, "3");
    EXPECT_EQ(written("DATSET_SETNUM"), QStringList{"3"});
    access.writes.clear();
    panel->textChanged(OperationPanelLogic::TextBox::Record, QStringLiteral("7"));
    EXPECT_EQ(written("DATSET_SETNUM"), QStringList{"7"});
    // The stepper past the last record: replaced once, then it ends.
    access.writes.clear();
    sequence.UpDownPos_Change(40);
    EXPECT_EQ(panel->state().recordText, "40");
    EXPECT_TRUE(written("DATSET_SETNUM").isEmpty());
}

// The up-down's arrows step on from the record number the box shows, within
// its range of 0 to 15, each step handled as a typed number: with 5 records
// a step from 2 to 3 writes 3, a step on to 5 writes nothing and leaves 5
// shown; at either end of the range an arrow changes nothing; a record
// beyond its range (17 of 20) leaves it its last value.
TEST_F(OperationPanelTest, TheUpDownStepsTheRecordNumberWithinItsRange)
{
    set("DATSET_ACK", 0x4000); // XEND
    load();
    panel->DialogeEnable(true, true);
    panel->IstwerteTimer_Timer();
    ASSERT_EQ(panel->state().xendText, "XEND");
    SequenceControlLogic& sequence = panel->sequence();
    struct Step {
        int records;
        const char* typed; // first, when given
        int steps;
        const char* shown;
        QStringList written;
    };
    const Step steps[] = {
        {5, "2", 1, "3", {"3"}},  {5, nullptr, 1, "4", {"4"}}, {5, nullptr, 1, "5", {}},
        {5, nullptr, -1, "4", {"4"}}, {5, "0", -1, "0", {}},   {20, "15", 1, "15", {}},
        {20, "17", -1, "14", {"14"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.typed ? step.typed : "") + " " + std::to_string(step.steps));
        set("DATSET_AVAILCNT", step.records);
        if (step.typed) panel->textChanged(OperationPanelLogic::TextBox::Record, QString::fromLatin1(step.typed));
        access.writes.clear();
        sequence.UpDownPos_Step(step.steps);
        EXPECT_EQ(panel->state().recordText, QLatin1String(step.shown));
        EXPECT_EQ(written("DATSET_SETNUM"), step.written);
    }
}

// Set writes the number the text begins with, rounded halves to the even
// neighbour, none as 0; a text that reading would take for another number,
// or one beyond 32 bits (the sample's open limits), is refused with a
// message naming it, and nothing is written.
TEST_F(OperationPanelTest, EncoderPositionsAreCheckedBeforeTheyAreWritten)
{
    EncoderPositionLogic encoder(drive);
    encoder.Form_Load();
    // The sample leaves the limits open: they stand beyond 32 bits.
    EXPECT_EQ(encoder.state().minimum, -2147483648LL);
    EXPECT_EQ(encoder.state().maximum, 2147483647LL);
    struct Row {
        const char* typed;
        const char* writes;  // nullptr: refused
        const char* message; // what the refusal says
    };
    const Row rows[] = {{"2147483647", "2147483647", nullptr},
                        {" -2147483648 ", "-2147483648", nullptr},
                        {"123abc", "123", nullptr},
                        {"abc", "0", nullptr},
                        {"", "0", nullptr},
                        {"2.5", "2", nullptr},
                        {"3.5", "4", nullptr},
                        {"1,5", nullptr, "1,5 is not a whole number"},
                        {"0x10", nullptr, "0x10 is not a whole number"},
                        {"5000000000", nullptr, "-2147483648 to 2147483647"},
                        {"-2147483649", nullptr, "-2147483648 to 2147483647"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        access.writes.clear();
        test.messages.shown.clear();
        encoder.setPositionText(QString::fromLatin1(row.typed));
        encoder.cmdOk_Click();
        if (row.writes) {
            EXPECT_EQ(written("DEVICE_SETENCPOSUSR"), QStringList{row.writes});
            EXPECT_TRUE(test.messages.shown.empty());
        } else {
            EXPECT_TRUE(access.writes.empty());
            ASSERT_EQ(test.messages.shown.size(), 1u);
            const QString& text = test.messages.shown[0].text;
            EXPECT_TRUE(text.contains(QString::fromLatin1(row.message))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Nothing was sent"))) << text.toStdString();
        }
    }
}

} // namespace
} // namespace qoma::guitest
