// The tune tab: one set of values per control loop, autostart preparing the
// recording for the loop, the sampling interval and the file's tune sets.
#include "RecordWindowFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace qoma::guitest;
using namespace qoma::gui;

class TuneTab : public RecordWindowFixture {
protected:
    void SetUp() override
    {
        RecordWindowFixture::SetUp();
        load();
    }
};

TEST_F(TuneTab, EachLoopKeepsItsOwnValues)
{
    RecordWindowLogic& w = *logic;
    w.cbTuneTyp_Click(1); // speed control
    w.txtAmp_Change(QStringLiteral("15"));
    w.txtAmp_Change(QStringLiteral("1,5")); // 1 for one and a half: refused, the value stays
    w.txtOffset_Change(QStringLiteral("7"));
    w.txtPeriod_Change(QStringLiteral("20"));
    EXPECT_EQ(rec.gTuning.Dialog.valAmplitude, 15);
    EXPECT_EQ(w.state().txtAmp, QStringLiteral("1,5"));
    w.cbTuneTyp_Click(2); // position control
    EXPECT_EQ(w.state().labelUnitAmp, app.state.str(3432));
    w.txtAmp_Change(QStringLiteral("99"));
    w.cbTuneTyp_Click(1);
    EXPECT_EQ(rec.gTuning.actTune, 2);
    EXPECT_EQ(w.state().txtAmp, QStringLiteral(" 15"));
    EXPECT_EQ(w.state().txtOffset, QStringLiteral(" 7"));
    EXPECT_EQ(w.state().txtPeriod, QStringLiteral(" 20"));
    EXPECT_EQ(rec.gTuneSets[2].valAmplitude, 99);
}

TEST_F(TuneTab, AutostartPreparesTheRecordingForTheLoop)
{
    RecordWindowLogic& w = *logic;
    w.cbTuneTyp_Click(1);
    w.optionAutostart_Click(1);
    EXPECT_FALSE(w.state().buttonStartVisible);
    EXPECT_EQ(w.state().caption, QStringLiteral("Recording - Tune active"));
    EXPECT_EQ(rec.gTuning.Autostart, 1);
    // Speed control records its reference, actual speed and current.
    EXPECT_EQ(w.state().listSignale,
              (QStringList{QStringLiteral("Speed"), QStringLiteral("Actual"), QStringLiteral("Current")}));
    EXPECT_EQ(w.state().cbTrigger.text, QStringLiteral("Refposedge"));
    EXPECT_EQ(w.state().cbSlope.index, 1);
    // Buffer 1000: a tenth of a quarter, 25 ticks; the period of 0 has already
    // chosen 250 µs, so 6.25 ms before the delay field's own conversion.
    EXPECT_EQ(rec.gTrigger.Dialog.valTimebase, 250);
    EXPECT_NEAR(globals.gDelayParam.wertUser, 6.25, 0.25);
    EXPECT_EQ(w.state().txtVal1, QStringLiteral(" 1"));
    // The period was 0: the square signal and zero amplitude and offset.
    EXPECT_EQ(w.state().cbTuneSignal.index, 4);
    EXPECT_EQ(w.state().txtRange, QStringLiteral("1.0"));
    EXPECT_EQ(w.state().cbTimebase.index, 0); // a period of 0 gives the first timebase

    // Position control: the recordable ones of its four signals.
    w.cbTuneTyp_Click(2);
    EXPECT_EQ(w.state().listSignale, (QStringList{QStringLiteral("Speed"), QStringLiteral("Current")}));
    EXPECT_EQ(w.state().labelSamplesWert, QStringLiteral(" 500"));

    w.optionAutostart_Click(0);
    EXPECT_TRUE(w.state().buttonStartVisible);
    EXPECT_EQ(w.state().caption, QStringLiteral("Recording"));
    EXPECT_EQ(w.state().listSignale.size(), 2); // what autostart chose stays
}

// A drive that records neither the reference edge nor the loop's signals:
// autostart empties the signal list (none of the loop's signals to record);
// its trigger set-up ends with its box at the reference edge it cannot find,
// leaving trigger source, slope, first value and test signal as they were.
TEST_F(TuneTab, AutostartWithoutTheReferenceEdgeEndsItsTriggerSetUpWithItsBox)
{
    static const char gdb[] =
        "#QOMA#\r\n"
        "[ParameterData]\r\n"
        "28,6,STD_UZ,Voltage,1,UINT16,0,0,3250,,,0,1,0x201C,6,0\r\n"
        "41,5,MONC_NREF,Speed,0,UINT32,1,0,2102,,,0,0,0x2029,5,0\r\n"
        "41,4,MONC_NACT,Actual,1,INT32,1,1,13,-1000,1000,0,0,0x2029,4,0\r\n"
        "46,1,MTUNE_START,Count,0,UINT16,1,0,0,,,0,0,0x202E,1,0\r\n"
        "46,2,MTUNE_REFPOSEDGE,Refposedge,0,UINT32,1,0,1444,,,0,0,0x202E,2,0\r\n"
        "46,3,MTUNE_RANGE,Range,1,UINT16,1,0,10,,,0,0,0x202E,3,0\r\n"
        "46,4,MTUNE_SIGNAL,SigType,0,UINT16,1,0,0,,,0,0,0x202E,4,0\r\n"
        "46,6,MTUNE_PERIOD,Period,0,UINT16,1,0,0,,,0,0,0x202E,6,0\r\n"
        "46,7,MTUNE_AMPL,Ampl,0,INT16,1,0,0,,,0,0,0x202E,7,0\r\n"
        "46,8,MTUNE_OFFSET,Offset,0,INT16,1,0,0,,,0,0,0x202E,8,0\r\n"
        "46,9,MTUNE_TYPE,TuneType,0,UINT16,1,0,0,,,0,0,0x202E,9,0\r\n"
        "\r\n";
    useList(gdb);
    RecordWindowLogic& w = load();
    w.cbSignale_Click(int(w.state().cbSignale.items.indexOf(QStringLiteral("Voltage"))));
    w.cbTrigger_Click(int(w.state().cbTrigger.items.indexOf(QStringLiteral("Voltage"))));
    w.cbTuneTyp_Click(1);
    const QString range = w.state().txtRange;
    w.optionAutostart_Click(1);
    ASSERT_EQ(app.messages.shown.size(), 1u);
    EXPECT_TRUE(app.messages.shown[0].text.startsWith(
        QStringLiteral("Error in ModuleAufzeichnung setTriggerConfigAutostart")))
        << app.messages.shown[0].text.toStdString();
    EXPECT_TRUE(w.state().listSignale.isEmpty());
    EXPECT_EQ(w.state().labelSamplesWert, QStringLiteral("0"));
    EXPECT_EQ(w.state().lblDauer, QStringLiteral("0 µsec"));
    EXPECT_EQ(w.state().cbTrigger.text, QStringLiteral("Voltage"));
    EXPECT_EQ(w.state().cbSlope.index, 0);
    EXPECT_EQ(w.state().txtVal1, QStringLiteral("0"));
    EXPECT_EQ(w.state().txtRange, range);
    // The tune type change goes on: the timebase of the test signal.
    EXPECT_EQ(w.state().cbTimebase.index, 0);
}

TEST_F(TuneTab, SamplingIntervalSelectsTheTimebase)
{
    struct Case {
        int type;
        double period;
        quint32 buffer;
        double interval;
        int timebase;
    };
    const Case cases[] = {{1, 500, 1000, 3000, 3}, {3, 100, 2000, 400, 0}, {2, 0, 1000, 0, 0}, {1, 500, 0, 0, 0}};
    RecordWindowLogic& w = *logic;
    w.optionAutostart_Click(1);
    for (const Case& c : cases) {
        putObject(link, 50, 7, c.buffer);
        w.cbTuneTyp_Click(c.type - 1);
        w.txtPeriod_Change(QString::number(c.period));
        EXPECT_EQ(w.CalcSamplingRate(), c.interval) << c.type << " " << c.period;
        EXPECT_EQ(w.state().cbTimebase.index, c.timebase) << c.type << " " << c.period;
    }
}

// The range is taken on leaving its field, times 10 to the power of its
// decimals and not rounded; a text that is no number, or one the object
// cannot hold, leaves the range as it was, which the field shows again.
TEST_F(TuneTab, RangeTakenOnLeavingTheField)
{
    RecordWindowLogic& w = *logic;
    w.txtRange_Change(QStringLiteral("2.55"));
    EXPECT_NE(rec.gTuning.Dialog.valRange, 25.5);
    w.txtRange_LostFocus();
    EXPECT_EQ(rec.gTuning.Dialog.valRange, 25.5); // one decimal, the rest kept
    EXPECT_EQ(w.state().txtRange, QStringLiteral("2.6"));
    w.txtRange_Change(QStringLiteral("2.5"));
    w.txtRange_LostFocus();
    EXPECT_EQ(rec.gTuning.Dialog.valRange, 25);
    EXPECT_EQ(w.state().txtRange, QStringLiteral("2.5"));
    for (const char* refused : {"abc", "", "99999", "1,5", "2.5x"}) {
        SCOPED_TRACE(refused);
        w.txtRange_Change(QString::fromLatin1(refused));
        w.txtRange_LostFocus();
        EXPECT_EQ(rec.gTuning.Dialog.valRange, 25);
        EXPECT_EQ(rec.gTuning.Range.wert, 25);
        EXPECT_EQ(w.state().txtRange, QStringLiteral("2.5"));
    }
    EXPECT_TRUE(app.messages.shown.empty());
}

TEST_F(TuneTab, FileTuneSetsIntoTheTab)
{
    RecordWindowLogic& w = *logic;
    for (int i = 0; i < 3; ++i) {
        rec.gFileTuneSets[i].valAmplitude = 10 * (i + 1);
        rec.gFileTuneSets[i].valPeriod = 100;
        rec.gFileTuneSets[i].valSignalType = 0x0001;
        rec.gFileTuneSets[i].valTuneType = i + 1;
    }
    rec.gTuning.actTune = 3;
    w.GetTuneConfigurationToTuneDialog();
    EXPECT_EQ(w.state().cbTuneTyp.index, 2);
    EXPECT_EQ(w.state().txtAmp, QStringLiteral("30"));
    EXPECT_EQ(w.state().cbTuneSignal.index, 2); // 0x0001: square positive
    EXPECT_EQ(rec.gTuneSets[0].valAmplitude, 10);
    EXPECT_TRUE(app.messages.shown.empty());
}

} // namespace
