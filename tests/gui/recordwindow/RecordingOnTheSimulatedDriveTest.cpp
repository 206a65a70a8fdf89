// The recording window against the simulated drive over the serial Modbus
// library: four signals and a trigger chosen in the window, a recording
// started from the toolbar, the status shown as the recorder moves on, the
// upload's progress, and the drawn result as the chart was given it; then a
// continuous recording ended by Cancel.
#include "core/GuiError.h"
#include "core/ValueConversions.h"
#include "core/Wait.h"
#include "fixtures/rtu/PortFolder.h"
#include "link/Schicht4.h"
#include "params/GdbReader.h"
#include "params/ParaListe.h"
#include "qoma/sim/DriveBehaviours.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RecorderBehaviour.h"
#include "qoma/sim/RtuFrontEnd.h"
#include "recorder/FastScopeRun.h"
#include "recorder/OrsaBufferBuilder.h"
#include "recorder/OrsaUpload.h"
#include "recorder/RecorderState.h"
#include "recorder/RecordingSections.h"
#include "params/ObjectAccessDouble.h"
#include "recorder/RtulinkDirect.h"
#include "recordwindow/EngineCommands.h"
#include "recordwindow/RecordWindowLogic.h"
#include "recordwindow/RecordingChart.h"
#include "recordwindow/TriggerTabRules.h"
#include "rtulink/rtulink.h"
#include "support/CountingSignal.h"
#include "support/ManualPollTimer.h"
#include "support/RtulinkObjects.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

constexpr std::uint16_t kCom = 9;

// The signals the window offers: a ramp, a constant, a pattern, a signal of
// one decimal and the generator's output; the generator's objects for the
// tune tab.
const char kDriveGdb[] =
    "#QOMA#\r\n"
    "[ParameterData]\r\n"
    "99,3,MONC_CONST,Constant,0,INT16,1,0,0,,,0,1,0x2063,3,0\r\n"
    "99,4,MONC_RAMP,Ramp,0,INT32,1,0,0,,,0,1,0x2063,4,0\r\n"
    "99,5,MONC_PATTERN,Pattern,0,UINT32,1,0,0,,,0,1,0x2063,5,0\r\n"
    "99,6,MONC_TENTHS,Tenths,1,INT16,1,0,0,,,0,1,0x2063,6,0\r\n"
    "46,1,MTUNE_START,Count,0,UINT16,1,0,0,,,0,0,0x202E,1,0\r\n"
    "46,2,MTUNE_ACK,Ack,0,UINT16,1,0,0,,,0,0,0x202E,2,0\r\n"
    "46,3,MTUNE_RANGE,Range,1,UINT16,1,0,10,,,0,0,0x202E,3,0\r\n"
    "46,4,MTUNE_SIGNAL,SigType,0,UINT16,1,0,0,,,0,0,0x202E,4,0\r\n"
    "46,6,MTUNE_PERIOD,Period,0,UINT16,1,0,0,,,0,0,0x202E,6,0\r\n"
    "46,7,MTUNE_AMPL,Ampl,0,INT16,1,0,0,,,0,0,0x202E,7,0\r\n"
    "46,8,MTUNE_OFFSET,Offset,0,INT16,1,0,0,,,0,0,0x202E,8,0\r\n"
    "46,9,MTUNE_TYPE,TuneType,0,UINT16,1,0,0,,,0,0,0x202E,9,0\r\n"
    "46,10,MTUNE_OUTPUT,Generator,0,INT32,0,0,0,,,0,1,0x202E,10,0\r\n"
    "\r\n";

using Ramp = CountingSignal;

// A fresh recording window offline, over a fresh recorder state and the same
// parameter list: where a file written by another window is read again.
struct OfflineWindow {
    OfflineWindow(Schicht4& component, ParaListe& list)
        : commands(component), window({test.state, rec, globals, list, nothing, chart, timer, commands})
    {
        test.state.gConnectionKind = 0;
        window.Form_Load();
    }

    TestState test;
    ObjectAccessDouble nothing;
    RecorderState rec;
    RecordWindowGlobals globals;
    RecordingChart chart;
    ManualPollTimer timer;
    EngineCommands commands;
    RecordWindowLogic window;
};

class RecordingOnTheSimulatedDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::addDriveBehaviours(drive);
        drive.addBehaviour(std::make_shared<Ramp>());
        drive.define(99, 3, {0xFFFE, 2});
        drive.define(99, 5, {0x12345678, 4});
        drive.define(99, 6, {0, 2});
        drive.setRecorderBlockBytes(100);
        rtu = std::make_unique<sim::RtuFrontEnd>(drive, sim::RtuSettings{});
        ports.link(kCom, rtu->devicePath());
        ASSERT_EQ(mbOpen(kCom, 115200, 0), nullptr);
        ASSERT_EQ(SetTimeout(20, 500, 1000), nullptr);
        ASSERT_FALSE(parseGdb(QByteArray(kDriveGdb), list).has_value());
        test.state.gConnectionKind = 4;
        test.state.gSetupComplete = true;
        test.state.gUseComponent = false;
        test.state.gModbusAddrHex = QStringLiteral("01");
        commands.setRun(&run);
        window.onChange = [this] {
            const auto& s = window.state();
            if (statusTexts.isEmpty() || statusTexts.last() != s.statusText) statusTexts << s.statusText;
            if (s.progressVisible && (progress.isEmpty() || progress.last() != s.progressValue))
                progress << s.progressValue;
        };
        timer.job = [this] { window.statTimer_Timer(); };
        window.Form_Load();
    }
    void TearDown() override
    {
        mbClose();
        rtu.reset();
    }
    void pick(const char* name)
    {
        window.cbSignale_Click(int(window.state().cbSignale.items.indexOf(QString::fromLatin1(name))));
    }
    // After a press that must be refused: nothing was written to the drive,
    // and one message came, beginning with `begins`.
    ::testing::AssertionResult refusedWithOneMessage(const QString& begins)
    {
        for (const auto& r : drive.accessLog())
            if (r.kind == sim::AccessKind::Write)
                return ::testing::AssertionFailure() << "wrote " << r.index << "." << r.subindex;
        if (test.messages.shown.size() != 1u)
            return ::testing::AssertionFailure() << test.messages.shown.size() << " messages, not one";
        const QString& text = test.messages.shown[0].text;
        if (!text.startsWith(begins)) return ::testing::AssertionFailure() << "the message: " << text.toStdString();
        return ::testing::AssertionSuccess();
    }

    TestSettings settings;
    testing::PortFolder ports;
    sim::DriveCore drive;
    std::unique_ptr<sim::RtuFrontEnd> rtu;
    TestState test;
    ParaListe list{ParameterContext{&test.state, nullptr}};
    Schicht4 component{test.state, list, [] { return qoma::com::ComPtr<Nexolink::ICommunicationManager>(); }};
    RtulinkObjects link;
    RtulinkDirect direct{QString::fromLatin1(QOMA_RTULINK_FOLDER)};
    RecorderState rec;
    RecordWindowGlobals globals;
    RecordingChart chart;
    ManualPollTimer timer;
    EngineCommands commands{component};
    RecordWindowLogic window{{test.state, rec, globals, list, link, chart, timer, commands}};
    OrsaUpload upload{test.state, rec, direct, &window};
    FastScopeRun run{test.state, rec, link, window, &upload};
    QStringList statusTexts;
    QList<int> progress;
};

TEST_F(RecordingOnTheSimulatedDrive, FourSignalsRecordedAndDrawn)
{
    for (const char* name : {"Ramp", "Constant", "Pattern", "Generator"}) pick(name);
    window.cbTimebase_Click(2); // 1 ms
    window.cbTrigger_Click(int(window.state().cbTrigger.items.indexOf(QStringLiteral("Ramp"))));
    window.cbSlope_Click(1); // rising edge through a level the ramp has yet to reach
    const std::uint32_t level = drive.value(99, 4).value_or(0) + 40;
    window.txtVal1_Change(QString::number(level));
    EXPECT_EQ(window.state().labelSamplesWert, QStringLiteral(" 512"));
    EXPECT_EQ(window.state().lblDauer, QStringLiteral(" 512000 µsec"));
    ASSERT_TRUE(timer.fire());
    EXPECT_EQ(window.state().statusText, QStringLiteral("Stopped"));
    statusTexts = {window.state().statusText};

    window.Toolbar_ButtonClick(button::kStart);
    ASSERT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();

    // What the window set up reached the drive.
    EXPECT_EQ(drive.value(50, 15), 0x00040063u);
    EXPECT_EQ(drive.value(50, 18), 0x000A002Eu);
    EXPECT_EQ(drive.value(50, 19), 0x00040063u);
    EXPECT_EQ(drive.value(50, 8), 1u);
    EXPECT_EQ(drive.value(50, 13), level);
    EXPECT_EQ(drive.value(50, 4), 1000u);
    // The status went from stopped to uploading; the progress rose to its end.
    EXPECT_EQ(statusTexts.first(), QStringLiteral("Stopped"));
    EXPECT_TRUE(statusTexts.contains(QStringLiteral("Uploading")));
    ASSERT_GE(progress.size(), 2);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FALSE(window.state().progressVisible);
    EXPECT_TRUE(window.state().buttonEnabled[button::kStart - 1]);
    // The drive left its upload state with the last block: the next poll
    // shows it stopped and keeps Start enabled.
    ASSERT_TRUE(timer.fire());
    EXPECT_EQ(window.state().statusText, QStringLiteral("Stopped"));
    EXPECT_TRUE(window.state().buttonEnabled[button::kStart - 1]);

    // Drawn: four channels on their axes, 512 points a millisecond apart.
    ASSERT_EQ(chart.channels.size(), 4);
    ASSERT_EQ(chart.yAxes.size(), 4);
    const QStringList titles = {QStringLiteral("Ramp"), QStringLiteral("Constant"), QStringLiteral("Pattern"),
                                QStringLiteral("Generator")};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(chart.channels[k].title, titles[k]);
        EXPECT_EQ(chart.channels[k].yAxisName, QStringLiteral("Y-Axis %1").arg(k + 1));
        ASSERT_EQ(chart.channels[k].x.size(), 512);
        EXPECT_EQ(chart.channels[k].x.first(), 1.0);
        EXPECT_EQ(chart.channels[k].x.last(), 512.0);
    }
    EXPECT_EQ(chart.xAxes[0].span, 512.0);
    for (double y : chart.channels[1].y) ASSERT_EQ(y, -2);
    for (double y : chart.channels[2].y) ASSERT_EQ(y, 0x12345678);
    EXPECT_GE(chart.channels[0].y.first(), level) << "recorded from the trigger on";
    for (int p = 1; p < 512; ++p) ASSERT_GE(chart.channels[0].y[p], chart.channels[0].y[p - 1]);
    EXPECT_GT(chart.channels[0].y.last(), chart.channels[0].y.first());
    // The drive's own copy is what was drawn.
    const orsaParam& r = rec.gOrsaParam;
    for (int p = 1; p <= 512; ++p)
        ASSERT_EQ(chart.channels[0].y[p - 1], Util::bitsToValue(r.ChanData(1, p), u"INT32"));
}

TEST_F(RecordingOnTheSimulatedDrive, SavedAndLoadedOfflineGivesTheSameSetUpAndDrawing)
{
    for (const char* name : {"Ramp", "Constant", "Pattern"}) pick(name);
    window.cbTimebase_Click(1); // 500 µs
    window.cbTrigger_Click(int(window.state().cbTrigger.items.indexOf(QStringLiteral("Ramp"))));
    window.cbSlope_Click(1);
    window.txtVal1_Change(QString::number(drive.value(99, 4).value_or(0) + 40));
    window.txtDelay_Change(QStringLiteral("-2"));
    window.Toolbar_ButtonClick(button::kStart);
    ASSERT_EQ(chart.channels.size(), 3) << (test.messages.shown.empty() ? std::string() : test.messages.shown.front().text.toStdString());
    QStringList lines;
    RecordingSections(test.state, rec, list, &window).writeSections(lines);
    ASSERT_FALSE(lines.isEmpty());

    // Offline, in a fresh window over a fresh recorder state.
    OfflineWindow reopened(component, list);
    TestState& offline = reopened.test;
    RecorderState& rec2 = reopened.rec;
    RecordWindowLogic& window2 = reopened.window;
    RecordingChart& chart2 = reopened.chart;
    RecordingSections sections(offline.state, rec2, list, &window2);
    sections.readSections(lines, true, QStringLiteral("test.qrx"));
    sections.takeFileRecording();
    ASSERT_TRUE(offline.messages.shown.empty()) << offline.messages.shown.front().text.toStdString();

    const auto& a = window.state();
    const auto& b = window2.state();
    EXPECT_EQ(b.listSignale, a.listSignale);
    EXPECT_EQ(b.cbTimebase.index, a.cbTimebase.index);
    EXPECT_EQ(b.cbTrigger.text, a.cbTrigger.text);
    EXPECT_EQ(b.cbSlope.index, a.cbSlope.index);
    EXPECT_EQ(b.txtVal1.trimmed(), a.txtVal1.trimmed());
    EXPECT_EQ(b.txtVal2.trimmed(), a.txtVal2.trimmed());
    EXPECT_EQ(b.txtDelay.trimmed(), a.txtDelay.trimmed());
    ASSERT_EQ(chart2.channels.size(), chart.channels.size());
    for (int k = 0; k < chart.channels.size(); ++k) {
        EXPECT_EQ(chart2.channels[k].title, chart.channels[k].title);
        EXPECT_EQ(chart2.channels[k].x, chart.channels[k].x);
        EXPECT_EQ(chart2.channels[k].y, chart.channels[k].y);
        EXPECT_EQ(chart2.yAxes[k].title, chart.yAxes[k].title);
        EXPECT_EQ(chart2.yAxes[k].min, chart.yAxes[k].min);
        EXPECT_EQ(chart2.yAxes[k].span, chart.yAxes[k].span);
    }
    EXPECT_EQ(chart2.xAxes[0].span, chart.xAxes[0].span);
}

// A recording loaded with a parameter file arms the drive with the trigger
// it was recorded with: each trigger type's masks and levels in their own
// objects, bit patterns above 31 bits and negative levels intact, nothing
// left over from what the window showed before.
TEST_F(RecordingOnTheSimulatedDrive, ALoadedRecordingArmsTheDriveWithItsTrigger)
{
    struct Row {
        const char* name;
        std::uint16_t op;
        std::uint32_t mask1, mask2, val1, val2;
    };
    const Row rows[] = {
        {"Binary OR", 4, 0, 0x80000010u, 0, 0x30},
        {"Binary AND", 4, 0xF00000F0u, 0, 0x30, 0},
        {"In window", 5, 0, 0, 0xFFFFFF9Cu, 200},
        {"Out Window", 6, 0, 0, 10, 500},
        {"rising edge", 1, 0, 0, 0xFFFFFF9Cu, 0},
    };
    constexpr std::uint32_t kRampAddress = (4u << 16) | 99u; // 99.4
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // What the window showed before the file came.
        window.cbSlope_Click(7);
        window.txtVal1_Change(QStringLiteral("77"));
        window.txtVal2_Change(QStringLiteral("999"));

        OrsaBufferBuilder b = OrsaBufferBuilder::counting(1, 4);
        b.channels = {{kRampAddress, 0}};
        b.trigger = {kRampAddress, 0};
        b.sampleTime = 1000;
        b.trigOp = row.op;
        b.mask1 = row.mask1;
        b.mask2 = row.mask2;
        b.val1 = row.val1;
        b.val2 = row.val2;
        b.triggerTable = {{0, 0, 0}};
        QString error;
        auto decoded = orsaParam::decode(b.text(), nullptr, &error);
        ASSERT_TRUE(decoded.has_value()) << error.toStdString();
        rec.gOrsaParam = *decoded;
        window.InitWithOrsaData();
        run.setFastScopeParameter();
        ASSERT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();

        EXPECT_EQ(drive.value(50, 8), row.op);
        EXPECT_EQ(drive.value(50, 11), row.mask1);
        EXPECT_EQ(drive.value(50, 12), row.mask2);
        EXPECT_EQ(drive.value(50, 13), row.val1);
        EXPECT_EQ(drive.value(50, 14), row.val2);
        EXPECT_EQ(drive.value(50, 19), kRampAddress);
    }
}

// A recording triggered on an unsigned 32-bit signal comes back with its
// level as a value of that signal (not a negative one its range refuses), and
// Start arms it again.
TEST_F(RecordingOnTheSimulatedDrive, ALoadedLevelOfAnUnsignedSignalIsArmedAgain)
{
    pick("Ramp");
    constexpr std::uint32_t kPatternAddress = (5u << 16) | 99u; // 99.5, UINT32
    OrsaBufferBuilder b = OrsaBufferBuilder::counting(1, 4);
    b.channels = {{kPatternAddress, 0}};
    b.trigger = {kPatternAddress, 0};
    b.sampleTime = 250;
    b.trigOp = 0; // no trigger type: the recording starts at once
    b.val1 = 0xFFFFFF9Cu;
    b.triggerTable = {{0, 0, 0}};
    QString error;
    auto decoded = orsaParam::decode(b.text(), nullptr, &error);
    ASSERT_TRUE(decoded.has_value()) << error.toStdString();
    rec.gOrsaParam = *decoded;
    window.InitWithOrsaData();
    EXPECT_EQ(window.state().cbTrigger.text, QStringLiteral("Pattern"));
    EXPECT_EQ(window.state().txtVal1.trimmed(), QStringLiteral("4294967196"));

    window.Toolbar_ButtonClick(button::kStart);
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    EXPECT_EQ(drive.value(50, 13), 0xFFFFFF9Cu);
    EXPECT_EQ(drive.value(50, 19), kPatternAddress);
}

// A window trigger's second level as the window's load reads it from the
// drive and as the rebuild takes it from a recording: a value of the trigger
// signal, unsigned on an unsigned 32-bit signal whose level has its top bit
// set, negative on a signed one (not the unsigned reading of its 32 bits);
// the field shows it and Start arms it again.
TEST_F(RecordingOnTheSimulatedDrive, AWindowTriggersSecondLevelIsAValueOfItsSignal)
{
    constexpr int kOutWindow = 7; // drive code 6
    struct Signal {
        const char* name;
        std::uint32_t address;
        std::uint32_t level2;
        const char* shown;
    };
    const Signal triggerSignals[] = {
        {"Pattern", (5u << 16) | 99u, 0x90000000u, "2415919104"}, // UINT32
        {"Ramp", (4u << 16) | 99u, 0xFFFFFFFBu, "-5"},            // INT32
    };
    for (const Signal& signal : triggerSignals) {
        const auto fromTheDrive = [&] {
            drive.write(50, 8, 6);
            drive.write(50, 19, signal.address);
            drive.write(50, 13, 0);
            drive.write(50, 14, signal.level2);
            window.Form_Load();
        };
        const auto fromARecording = [&] {
            OrsaBufferBuilder b = OrsaBufferBuilder::counting(1, 4);
            b.channels = {{signal.address, 0}};
            b.trigger = {signal.address, 0};
            b.sampleTime = 250;
            b.trigOp = 6;
            b.val2 = signal.level2;
            b.triggerTable = {{0, 0, 0}};
            QString error;
            auto decoded = orsaParam::decode(b.text(), nullptr, &error);
            ASSERT_TRUE(decoded.has_value()) << error.toStdString();
            rec.gOrsaParam = *decoded;
            window.InitWithOrsaData();
        };
        const struct {
            const char* road;
            std::function<void()> load;
        } roads[] = {{"the window's load", fromTheDrive}, {"a recording's rebuild", fromARecording}};
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(signal.name) + ", " + road.road);
            drive.write(50, 14, 0);
            test.messages.shown.clear();
            road.load();
            if (window.state().listSignale.isEmpty()) pick("Ramp");
            EXPECT_EQ(window.state().cbTrigger.text, QString::fromLatin1(signal.name));
            EXPECT_EQ(window.state().cbSlope.index, kOutWindow);
            EXPECT_EQ(window.state().txtVal2.trimmed(), QString::fromLatin1(signal.shown));
            window.Toolbar_ButtonClick(button::kStart);
            for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
            EXPECT_EQ(drive.value(50, 8), 6u);
            EXPECT_EQ(drive.value(50, 14), signal.level2);
        }
    }
}

// A level is the trigger signal's raw value, as the drive compares it: on a
// signal of one decimal "15" is armed as 15 (not 150), and "1.5" as the raw
// value 1.5, which the link rounds to 2 (not 15).
TEST_F(RecordingOnTheSimulatedDrive, ALevelOfASignalWithDecimalsIsItsRawValue)
{
    pick("Ramp");
    window.cbTimebase_Click(0);
    window.cbTrigger_Click(int(window.state().cbTrigger.items.indexOf(QStringLiteral("Tenths"))));
    window.cbSlope_Click(0); // no trigger type: the recording starts at once
    window.txtVal1_Change(QStringLiteral("15"));
    window.Toolbar_ButtonClick(button::kStart);
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    EXPECT_EQ(drive.value(50, 19), (6u << 16) | 99u);
    EXPECT_EQ(drive.value(50, 13), 15u);

    window.txtVal1_Change(QStringLiteral("1.5"));
    test.messages.shown.clear();
    window.Toolbar_ButtonClick(button::kStart);
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    EXPECT_EQ(drive.value(50, 13), 2u);
}

// Each run of a continuous recording starts the next; Cancel while the next
// one waits for its trigger stops the recorder and ends the repetition with
// nothing uploaded.
TEST_F(RecordingOnTheSimulatedDrive, ContinuousRecordingRepeatsUntilCancel)
{
    pick("Ramp");
    window.cbTimebase_Click(0);
    window.Toolbar_MouseDown(true);
    ASSERT_TRUE(globals.gContinuousRecording);
    int drawings = 0;
    const auto show = window.onChange;
    // The test's own bound: a poll that never lets the Cancel through fails
    // here within seconds of it (each status the poll shows comes by here).
    std::optional<std::chrono::steady_clock::time_point> giveUp;
    QObject cancelScope; // a Cancel still queued at the test's end goes with it
    window.onChange = [&] {
        if (giveUp && std::chrono::steady_clock::now() > *giveUp)
            throw GuiError(5, QStringLiteral("the Cancel never came through"));
        show();
        if (chart.removals > drawings) {
            drawings = chart.removals;
            // After the second drawing the drive's trigger is set to one that
            // never fires (the runs of a continuous recording keep the set-up
            // in the drive), and the user clicks Cancel while the next run waits.
            if (drawings == 2) {
                using sim::RecorderBehaviour;
                drive.write(RecorderBehaviour::kIndex, RecorderBehaviour::kTrigOp, 5);
                drive.write(RecorderBehaviour::kIndex, RecorderBehaviour::kLevel1, 100);
                drive.write(RecorderBehaviour::kIndex, RecorderBehaviour::kLevel2, 200);
                drive.write(RecorderBehaviour::kIndex, RecorderBehaviour::kTriggerSignal, (6u << 16) | 99u);
                QTimer::singleShot(0, &cancelScope, [&] {
                    window.Toolbar_ButtonClick(button::kCancel);
                    giveUp.reset();
                });
                giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            }
        }
    };
    window.Toolbar_ButtonClick(button::kStart);
    EXPECT_EQ(drawings, 2);
    EXPECT_FALSE(globals.gContinuousRecording);
    EXPECT_FALSE(window.state().progressVisible);
    EXPECT_TRUE(window.state().buttonEnabled[button::kStart - 1]);
    window.Toolbar_ButtonClick(button::kCancel);
    EXPECT_EQ(drive.value(50, 5), 3u); // stopped
}

// "none Trigger" after a trigger with a slope: the slope field still shows
// "rising edge", but with no signal to watch the recording starts at once.
TEST_F(RecordingOnTheSimulatedDrive, WithoutATriggerSignalTheRecordingStartsAtOnceWhateverTheSlope)
{
    pick("Ramp");
    window.cbTimebase_Click(0);
    window.cbTrigger_Click(int(window.state().cbTrigger.items.indexOf(QStringLiteral("Ramp"))));
    window.cbSlope_Click(1);
    window.txtVal1_Change(QStringLiteral("2000000000")); // a level the ramp never reaches
    window.cbTrigger_Click(0);
    ASSERT_EQ(window.state().cbTrigger.text, QStringLiteral("none Trigger"));
    ASSERT_EQ(rec.gTrigger.Dialog.valSlope, 1);

    window.Toolbar_ButtonClick(button::kStart);
    ASSERT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
    EXPECT_EQ(drive.value(50, 19), 0u); // no trigger signal
    EXPECT_EQ(drive.value(50, 8), 1u);  // the slope as the field held it
    EXPECT_TRUE(statusTexts.contains(QStringLiteral("Uploading")));
    ASSERT_EQ(chart.channels.size(), 1);
    EXPECT_EQ(chart.channels[0].x.size(), 2048);
}

// A level or mask whose reading would take another number than the one it
// writes is named to the user and nothing is armed: not 1 for "1,5", not 0
// for "0x10" in a decimal field or "0X10" in a binary type's.
TEST_F(RecordingOnTheSimulatedDrive, ATriggerValueReadAsAnotherNumberArmsNothing)
{
    pick("Ramp");
    window.cbTimebase_Click(0);
    window.cbTrigger_Click(int(window.state().cbTrigger.items.indexOf(QStringLiteral("Ramp"))));
    struct Row {
        int slope;
        const char* val1;
        const char* val2;
        const char* named; // the refused text; nullptr: armed
    };
    const Row rows[] = {
        {1, "1,5", "0", "1,5"},
        {1, "0x10", "0", "0x10"},
        {1, " -0x10", "0", "-0x10"},
        {6, "100", "2,5", "2,5"},
        {kBinaryOr, "0x00F0", "0X10", "0X10"},
        {kBinaryAnd, "1,5", "0x10", "1,5"},
        {kBinaryOr, "0x00F0", "0x0010", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.val1 + std::string(" / ") + row.val2);
        window.cbSlope_Click(row.slope);
        window.txtVal1_Change(QString::fromLatin1(row.val1));
        window.txtVal2_Change(QString::fromLatin1(row.val2));
        test.messages.shown.clear();
        drive.clearAccessLog();
        if (!row.named) {
            // A level the ramp passes at once: armed, recorded and drawn.
            window.Toolbar_ButtonClick(button::kStart);
            EXPECT_TRUE(test.messages.shown.empty());
            EXPECT_EQ(drive.value(50, 12), 0xF0u);
            EXPECT_EQ(drive.value(50, 14), 0x10u);
            continue;
        }
        window.Toolbar_ButtonClick(button::kStart);
        // A mask or bit pattern may be hexadecimal, and its refusal says so.
        const bool binary = row.slope == kBinaryOr || row.slope == kBinaryAnd;
        const QString start = QString::fromLatin1(row.named) + (binary ? QStringLiteral(" is neither a whole number nor 0x")
                                                                       : QStringLiteral(" is not a whole number"));
        ASSERT_TRUE(refusedWithOneMessage(start));
        EXPECT_TRUE(window.state().buttonEnabled[button::kStart - 1]);
    }
}

// A level, mask or filter is armed as the checker took it: a number after a
// blank the checker trims (no-break space, carriage return, vertical tab,
// ideographic space) is that number in the drive, not 0.
TEST_F(RecordingOnTheSimulatedDrive, TriggerValuesAreArmedAsChecked)
{
    pick("Ramp");
    window.cbTimebase_Click(0);
    window.cbTrigger_Click(0); // no trigger signal: the recording ends at once
    struct Row {
        int slope;
        const char* val1;
        const char* val2;
        const char* filter;
        std::uint32_t level1, level2, mask1, filtered;
    };
    const Row rows[] = {
        {1, "\u00A05", "0", "0", 5, 0, 0, 0},
        {1, "\r6", "0", "0", 6, 0, 0, 0},
        {1, "\v7", "0", "0", 7, 0, 0, 0},
        {1, "\u30008", "0", "\u00A03", 8, 0, 0, 3},
        {6, "\u00A09", "\u300010", "0", 9, 10, 0, 0},
        {kBinaryAnd, "\u00A00x00F0", "\v16", "\r4", 16, 0, 0xF0, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level1);
        window.cbSlope_Click(row.slope);
        window.txtVal1_Change(QString::fromUtf8(row.val1));
        window.txtVal2_Change(QString::fromUtf8(row.val2));
        window.txtFilter_Change(QString::fromUtf8(row.filter));
        test.messages.shown.clear();
        window.Toolbar_ButtonClick(button::kStart);
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        EXPECT_EQ(drive.value(50, 13), row.level1);
        EXPECT_EQ(drive.value(50, 14), row.level2);
        EXPECT_EQ(drive.value(50, 11), row.mask1);
        EXPECT_EQ(drive.value(50, 9), row.filtered);
    }
}

// The trigger delay is armed as the checker took it, in samples of the
// timebase: a number after a blank the checker trims is that number, not 0;
// the number a text begins with, none as 0, shown back in the field; a
// fraction of a millisecond rounds outward to whole samples. A delay out of
// range, or one read as another number than it writes, is replaced, when the
// field is left (as Start makes it be), by the delay taken before, which the
// field shows again and Start arms, without a message.
TEST_F(RecordingOnTheSimulatedDrive, TriggerDelayIsArmedAsChecked)
{
    pick("Ramp");
    window.cbTimebase_Click(0); // 250 µs
    window.cbTrigger_Click(0);  // no trigger signal: the recording ends at once
    window.cbSlope_Click(0);
    struct Row {
        const char* typed;
        std::int16_t ticks;  // in the drive afterwards
        const char* shownAfter; // the field after it was left; nullptr: as typed, trimmed
        bool refused = false;   // the delay taken before (2.5 ms) stays
    };
    const Row rows[] = {
        {"\u00A05", 20, nullptr},
        {"\r1.1", 5, nullptr},
        {"\u3000-1.1", -5, nullptr},
        {"0.0004", 0, nullptr},
        {"1.0005", 4, nullptr},
        {"12abc", 48, "12"},
        {"", 0, "0"},
        {"2.5", 10, nullptr},
        {"9000", 10, "2.5", true},
        {"99999", 10, "2.5", true},
        {"-8000.001", 10, "2.5", true},
        {"1,5", 10, "2.5", true},
        {"0x10", 10, "2.5", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        const QString typed = QString::fromUtf8(row.typed);
        window.txtDelay_Change(typed);
        test.messages.shown.clear();
        drive.clearAccessLog();
        // Start takes the focus first: the field is left, then Start runs.
        window.txtDelay_LostFocus();
        if (row.shownAfter) {
            EXPECT_EQ(window.state().txtDelay, QString::fromLatin1(row.shownAfter));
        }
        window.Toolbar_ButtonClick(button::kStart);
        EXPECT_EQ(std::int16_t(drive.value(50, 10).value_or(0)), row.ticks);
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        EXPECT_TRUE(window.state().buttonEnabled[button::kStart - 1]);
        if (row.refused) {
            EXPECT_EQ(rec.gTrigger.Dialog.valDelayMsec, 2.5) << "the delay taken before";
        }
    }
}

// A level or mask reaches the trigger objects as read, whatever the trigger
// signal (chosen by name or as a typed address) holds: within the signal's
// range, beyond it within the 32-bit object, negative on an unsigned signal;
// the number a text begins with (none is 0), a fraction as the link rounds
// it, a bit pattern also as "0x" and its digits. Only a value the 32-bit
// object cannot hold, or a text read as another number than it writes, is
// named, and nothing is armed.
TEST_F(RecordingOnTheSimulatedDrive, TriggerValuesReachTheTriggerObjectsAsTypedWithinThirtyTwoBits)
{
    using R = sim::RecorderBehaviour;
    pick("Ramp");
    window.cbTimebase_Click(0);
    // Once armed and waiting for its trigger, the recording is cancelled:
    // what was armed stays in the drive.
    bool cancelled = false;
    const auto show = window.onChange;
    window.onChange = [&] {
        show();
        if (cancelled || drive.value(R::kIndex, R::kStatus) != R::kWaiting) return;
        cancelled = true;
        QTimer::singleShot(0, [this] { window.Toolbar_ButtonClick(button::kCancel); });
    };
    struct Row {
        const char* trigger; // an entry of the list, or a typed address
        int slope;
        const char* val1;
        const char* val2;
        const char* refusal; // nullptr: armed
        std::uint32_t level1 = 0, level2 = 0, mask1 = 0, mask2 = 0;
    };
    const Row rows[] = {
        // Within the signal's range.
        {"Constant", 1, "-100", "0", nullptr, 0xFFFFFF9Cu},
        {"Pattern", 6, "7", "4000000000", nullptr, 7, 4000000000u},
        // Beyond it, within the 32-bit object.
        {"Constant", 1, "40000", "0", nullptr, 40000},
        {"Constant", 7, "-2", "32768", nullptr, 0xFFFFFFFEu, 32768},
        {"99.3", 2, "-32769", "0", nullptr, 0xFFFF7FFFu},
        {"Pattern", 3, "-1", "0", nullptr, 0xFFFFFFFFu},
        {"Ramp", 6, "3000000000", "-2147483648", nullptr, 3000000000u, 0x80000000u},
        {"Constant", kBinaryAnd, "0xFFFFFFFF", "70000", nullptr, 70000, 0, 0xFFFFFFFFu},
        {"Tenths", kBinaryOr, "4294967295", "0x80000000", nullptr, 0, 0x80000000u, 0, 0xFFFFFFFFu},
        // The number a text begins with; none is 0.
        {"Constant", 1, "12abc", "0", nullptr, 12},
        {"Constant", 1, "1e3", "0", nullptr, 1000},
        {"Constant", 1, "abc", "0", nullptr, 0},
        {"Constant", 6, "", "-7 mV", nullptr, 0, 0xFFFFFFF9u},
        // A fraction as the link rounds it, halves to the even neighbour.
        {"Constant", 7, "12.7", "-0.5", nullptr, 13, 0},
        // A bit pattern: "0x" and its digits, or a number.
        {"Constant", kBinaryAnd, "0xFFFF", "12", nullptr, 12, 0, 0xFFFFu},
        {"Constant", kBinaryAnd, "0xF0", "0xZZ", nullptr, 0, 0, 0xF0u},
        {"Constant", kBinaryAnd, "-16", "-100", nullptr, 0xFFFFFF9Cu, 0, 0xFFFFFFF0u},
        // Beyond 32 bits.
        {"Ramp", 1, "4294967296", "0", "4294967296 lies outside the range -2147483648 to 4294967295."},
        {"Constant", 6, "0", "-2147483649", "-2147483649 lies outside the range -2147483648 to 4294967295."},
        {"Pattern", kBinaryOr, "0x100000000", "0", "0x100000000 lies outside the range -2147483648 to 4294967295."},
        // Read as another number than the one written.
        {"Constant", 1, "1,5", "0", "1,5 is not a whole number"},
        {"Constant", 1, "0x10", "0", "0x10 is not a whole number"},
        {"Constant", kBinaryAnd, "0X10", "0", "0X10 is neither a whole number nor 0x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.trigger + std::string(" ") + row.val1 + " / " + row.val2);
        const QString trigger = QString::fromLatin1(row.trigger);
        const int entry = int(window.state().cbTrigger.items.indexOf(trigger));
        if (entry >= 0) window.cbTrigger_Click(entry);
        else window.cbTrigger_Change(trigger);
        window.cbSlope_Click(row.slope);
        window.txtVal1_Change(QString::fromLatin1(row.val1));
        window.txtVal2_Change(QString::fromLatin1(row.val2));
        // What the drive held before: kept where nothing is armed.
        for (const std::uint16_t sub : {R::kLevel1, R::kLevel2, R::kMask1, R::kMask2})
            drive.write(R::kIndex, sub, 0x5A5A5A5Au);
        cancelled = false;
        test.messages.shown.clear();
        drive.clearAccessLog();
        window.Toolbar_ButtonClick(button::kStart);
        if (row.refusal) {
            ASSERT_TRUE(refusedWithOneMessage(QString::fromLatin1(row.refusal)));
            continue;
        }
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(drive.value(R::kIndex, R::kTrigOp), std::uint32_t(kSlopeCodes[std::size_t(row.slope)]));
        EXPECT_EQ(drive.value(R::kIndex, R::kLevel1), row.level1);
        EXPECT_EQ(drive.value(R::kIndex, R::kLevel2), row.level2);
        EXPECT_EQ(drive.value(R::kIndex, R::kMask1), row.mask1);
        EXPECT_EQ(drive.value(R::kIndex, R::kMask2), row.mask2);
    }
}

// The filter goes to a 16-bit object: its largest value is armed, one more
// is named and arms nothing.
TEST_F(RecordingOnTheSimulatedDrive, TheFilterIsArmedWithinSixteenBits)
{
    pick("Ramp");
    window.cbTimebase_Click(0);
    window.cbTrigger_Click(0); // no trigger signal: the recording ends at once
    window.cbSlope_Click(0);
    window.txtFilter_Change(QStringLiteral("65535"));
    window.Toolbar_ButtonClick(button::kStart);
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    EXPECT_EQ(drive.value(50, 9), 65535u);

    window.txtFilter_Change(QStringLiteral("65536"));
    test.messages.shown.clear();
    drive.clearAccessLog();
    window.Toolbar_ButtonClick(button::kStart);
    ASSERT_TRUE(refusedWithOneMessage(QStringLiteral("65536 lies outside the range 0 to 65535")));
    EXPECT_EQ(drive.value(50, 9), 65535u);
    EXPECT_EQ(rec.gTrigger.Dialog.valFilter, 65535);
}

// A level refused after an accepted one leaves the accepted one the window's
// value: Start names the refusal and arms nothing, a re-arm that takes the
// window's values as they are (a continuous recording's next run) arms the
// accepted level, and the parameter file saves the recording made with it.
TEST_F(RecordingOnTheSimulatedDrive, ARefusedLevelKeepsTheAcceptedOneWhichTheFileSaves)
{
    pick("Ramp");
    window.cbTimebase_Click(0);
    window.cbTrigger_Click(0); // no trigger signal: the recording ends at once
    window.cbSlope_Click(1);
    window.txtVal1_Change(QStringLiteral("1500"));
    window.txtVal1_Change(QStringLiteral("1500,5"));
    EXPECT_EQ(rec.gTrigger.Dialog.valVal1, 1500);
    window.Toolbar_ButtonClick(button::kStart);
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("1500,5 is not a whole number")));
    EXPECT_NE(drive.value(50, 13), 1500u);
    test.messages.shown.clear();

    run.setFastScopeParameter();
    EXPECT_EQ(drive.value(50, 13), 1500u);
    ASSERT_TRUE(run.testRunORSA());
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    QStringList lines;
    RecordingSections(test.state, rec, list, &window).writeSections(lines);

    OfflineWindow reopened(component, list);
    TestState& offline = reopened.test;
    RecorderState& rec2 = reopened.rec;
    RecordWindowLogic& window2 = reopened.window;
    RecordingSections sections(offline.state, rec2, list, &window2);
    sections.readSections(lines, true, QStringLiteral("saved.qrx"));
    sections.takeFileRecording();
    for (const auto& shown : offline.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    EXPECT_EQ(rec2.gOrsaParam.Vals(1).getDouble(QStringLiteral("INT32")), 1500);
    EXPECT_EQ(window2.state().cbSlope.index, 1);
    EXPECT_EQ(window2.state().txtVal1.trimmed(), QStringLiteral("1500"));
}

// Start with no signal to record arms and starts the recorder all the same:
// the drive records no channel, and the buffer it hands over is one the
// decode refuses, which it says; nothing is drawn, the window is idle again.
TEST_F(RecordingOnTheSimulatedDrive, StartWithNoSignalRecordsNoChannelAndTheDecodeSaysSo)
{
    window.cbTimebase_Click(0);
    window.cbTrigger_Click(0);
    ASSERT_TRUE(window.state().listSignale.isEmpty());
    drive.clearAccessLog();
    window.Toolbar_ButtonClick(button::kStart);
    bool started = false;
    for (const auto& r : drive.accessLog())
        started = started || (r.kind == sim::AccessKind::Write && r.index == 50 && r.subindex == 1 && r.value == 1);
    EXPECT_TRUE(started);
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("Error in orsaParam zerlegeOrsaBuffer")))
        << test.messages.shown[0].text.toStdString();
    EXPECT_TRUE(chart.channels.isEmpty());
    EXPECT_FALSE(window.state().progressVisible);
    EXPECT_TRUE(window.state().buttonEnabled[button::kStart - 1]);
}

// The test signal's values reach the generator as read: the number a text
// begins with (none is 0), a fraction as the link rounds it, the range times
// 10 to the power of its decimals. A value the generator cannot take, or a
// text read as another number than it writes, is named to the user with
// nothing written; neither from the tab's start button nor with a recording
// that starts the signal.
TEST_F(RecordingOnTheSimulatedDrive, TestSignalValuesAreCheckedBeforeTheSignalStarts)
{
    pick("Ramp");
    window.cbTimebase_Click(0);
    window.cbTuneTyp_Click(1); // speed control
    const auto type = [this](const char* amp, const char* offset, const char* period, const char* count,
                             const char* range) {
        window.txtAmp_Change(QString::fromLatin1(amp));
        window.txtOffset_Change(QString::fromLatin1(offset));
        window.txtPeriod_Change(QString::fromLatin1(period));
        window.txtCount_Change(QString::fromLatin1(count));
        window.txtRange_Change(QString::fromLatin1(range));
        window.txtRange_LostFocus();
    };

    type("500", "-20", "100", "3", "2.5");
    window.buttonStart_Click();
    ASSERT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
    EXPECT_EQ(drive.value(46, 7), 500u);
    EXPECT_EQ(drive.value(46, 8), std::uint32_t(-20));
    EXPECT_EQ(drive.value(46, 6), 100u);
    EXPECT_EQ(drive.value(46, 1), 3u);
    EXPECT_EQ(drive.value(46, 3), 25u); // one decimal
    EXPECT_EQ(window.state().txtRange, QStringLiteral("2.5"));

    struct Row {
        const char* amp;
        const char* offset;
        const char* period;
        const char* count;
        const char* range;
        const char* message; // how the refusal begins
    };
    const Row rows[] = {
        {"1,5", "0", "100", "3", "1.0", "1,5 is not a whole number"},
        {"500", "0x10", "100", "3", "1.0", "0x10 is not a whole number"},
        {"500", "0", "100", "0X3", "1.0", "0X3 is not a whole number"},
        {"40000", "0", "100", "3", "1.0", "40000 lies outside the range -32768 to 32767"},
        {"500", "0", "99999", "3", "1.0", "99999 lies outside the range 0 to 65535"},
        {"500", "0", "100", "-5", "1.0", "-5 lies outside the range 0 to 65535"},
    };
    const auto refused = [this](const Row& row) {
        ASSERT_TRUE(refusedWithOneMessage(QString::fromLatin1(row.message)));
        // The refused text stays for correction.
        EXPECT_EQ(window.state().txtRange, QString::fromLatin1(row.range));
        test.messages.shown.clear();
        drive.clearAccessLog();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.amp) + " / " + row.offset + " / " + row.period + " / " + row.count + " / " +
                     row.range);
        type(row.amp, row.offset, row.period, row.count, row.range);
        test.messages.shown.clear();
        drive.clearAccessLog();
        window.buttonStart_Click();
        refused(row);

        // With autostart the signal starts with the recording: nothing is armed
        // either. The drive records none of the loop's signals: one is chosen.
        window.optionAutostart_Click(1);
        pick("Ramp");
        type(row.amp, row.offset, row.period, row.count, row.range);
        test.messages.shown.clear();
        drive.clearAccessLog();
        window.Toolbar_ButtonClick(button::kStart);
        refused(row);
        EXPECT_TRUE(window.state().buttonEnabled[button::kStart - 1]);
        window.optionAutostart_Click(0);
    }
    // What was last taken stays in the generator.
    EXPECT_EQ(drive.value(46, 7), 500u);
    EXPECT_EQ(drive.value(46, 3), 25u);

    // A range that is no number, or one the object cannot hold, is replaced,
    // when its field is left, by the range taken before (1.0 here), which the
    // generator then gets.
    for (const char* range : {"abc", "", "1,5", "6553.6"}) {
        SCOPED_TRACE(range);
        type("500", "0", "100", "3", range);
        EXPECT_EQ(window.state().txtRange, QStringLiteral("1.0"));
        test.messages.shown.clear();
        window.buttonStart_Click();
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        EXPECT_EQ(drive.value(46, 3), 10u);
    }

    // The number a text begins with, none as 0; fractions as the link rounds
    // them (100.5 to 100, 15.5 to 16).
    type("abc", "12abc", "100.5", "", "1.55");
    EXPECT_EQ(window.state().txtRange, QStringLiteral("1.6"));
    test.messages.shown.clear();
    window.buttonStart_Click();
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    EXPECT_EQ(drive.value(46, 7), 0u);
    EXPECT_EQ(drive.value(46, 8), 12u);
    EXPECT_EQ(drive.value(46, 6), 100u);
    EXPECT_EQ(drive.value(46, 1), 0u);
    EXPECT_EQ(drive.value(46, 3), 16u);
}

// A drive whose tune type the list has no entry for: the load ends there
// with its box, the tab showing the period last entered for the loop while
// the values read from the drive hold another. Start with autostart arms the
// period the field shows.
TEST_F(RecordingOnTheSimulatedDrive, AutostartArmsThePeriodTheFieldShowsWhenTheDrivesTuneTypeIsUnknown)
{
    window.cbTuneTyp_Click(1); // speed control
    window.txtPeriod_Change(QStringLiteral("120"));
    drive.define(46, 9, {7, 2});   // a tune type the list has no entry for
    drive.define(46, 6, {250, 2}); // the drive's own period
    window.Form_Load();
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("Error in frmAufzeichnung Form_Load")));
    test.messages.shown.clear();
    ASSERT_EQ(window.state().txtPeriod.trimmed(), QStringLiteral("120"));
    ASSERT_EQ(rec.gTuning.Period.wert, 250);
    window.cbTimebase_Click(0);
    window.cbTrigger_Click(0);
    window.optionAutostart_Click(1);
    // The drive records none of the loop's signals: one is chosen.
    pick("Ramp");
    // The drive records no reference edge: the autostart's trigger set-up says so.
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.startsWith(
        QStringLiteral("Error in ModuleAufzeichnung setTriggerConfigAutostart")));
    test.messages.shown.clear();
    drive.clearAccessLog();
    window.Toolbar_ButtonClick(button::kStart);
    ASSERT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
    std::vector<std::uint32_t> periods;
    for (const auto& r : drive.accessLog())
        if (r.kind == sim::AccessKind::Write && r.index == 46 && r.subindex == 6) periods.push_back(r.value);
    EXPECT_EQ(periods, std::vector<std::uint32_t>{120});
    EXPECT_EQ(drive.value(46, 6), 120u);
}

} // namespace
} // namespace qoma::guitest
