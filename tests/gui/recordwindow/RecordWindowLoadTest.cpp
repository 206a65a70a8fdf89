// The recording window's load: the catalogue and lists, the drive's recorder
// set-up shown in the inputs, the tune tab, loads that end at values the
// lists have no entry for, and a generator whose objects the list lacks.
#include "RecordWindowFixture.h"
#include "recorder/FastScopeRun.h"
#include "core/StringTable.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace qoma::guitest;
using qoma::gui::RecordWindowLogic;
using qoma::gui::FastScopeRun;

class RecordWindowLoad : public RecordWindowFixture {};

TEST_F(RecordWindowLoad, ListsHoldTheTraceableSignalsOfThisLoadOnly)
{
    const RecordWindowLogic& window = load();
    const QStringList signalNames = {QStringLiteral("Voltage"), QStringLiteral("Actual"), QStringLiteral("Speed"),
                                     QStringLiteral("Current"), QStringLiteral("Refposedge")};
    EXPECT_EQ(window.state().cbSignale.items, signalNames);
    EXPECT_EQ(window.state().cbSignale.text, QStringLiteral("Select signal"));
    EXPECT_EQ(window.state().cbTrigger.items, QStringList{QStringLiteral("none Trigger")} + signalNames);
    EXPECT_EQ(window.state().cbTrigger.index, 0);
    EXPECT_EQ(window.state().cbSlope.items.first(), QStringLiteral("none"));
    EXPECT_EQ(window.state().cbSlope.items.size(), 8);
    EXPECT_EQ(window.state().cbTimebase.items.size(), 14);
    EXPECT_EQ(window.state().caption, QStringLiteral("Recording"));
    EXPECT_EQ(chart.zoomFactor, 1.2);
    EXPECT_TRUE(globals.gRecordingWindowLoaded);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 1000);

    // A reload after a reconnect builds the catalogue anew, not behind the old one.
    load();
    EXPECT_EQ(rec.gSignalCatalogue.size(), signalNames.size());
    EXPECT_EQ(logic->state().cbSignale.items, signalNames);
    for (const auto& m : app.messages.shown) ADD_FAILURE() << m.text.toStdString();
}

// Two objects of one short name: the name is offered once, and a drive slot
// on the second object keeps that object (by its address) when armed again.
TEST_F(RecordWindowLoad, ASecondSignalOfTheSameNameKeepsItsOwnAddress)
{
    static const char gdb[] =
        "#QOMA#\r\n"
        "[ParameterData]\r\n"
        "22,2,DCOM_STATUSWORD,Statusword,0,UINT16,0,0,0,,,0,1,0x2016,2,0\r\n"
        "28,2,STD_STATUSWORD,Statusword,0,UINT32,0,0,28,,,0,1,0x201C,2,0\r\n"
        "41,4,MONC_NACT,Actual,1,INT32,1,1,13,-1000,1000,0,1,0x2029,4,0\r\n"
        "\r\n";
    useList(gdb);
    putObject(link, 50, 15, address(28, 2));
    putObject(link, 50, 16, address(22, 2));
    RecordWindowLogic& window = load();
    EXPECT_EQ(window.state().cbSignale.items, (QStringList{QStringLiteral("Statusword"), QStringLiteral("Actual")}));
    EXPECT_EQ(window.state().cbTrigger.items.count(QStringLiteral("Statusword")), 1);
    ASSERT_EQ(window.state().listSignale.size(), 2);
    EXPECT_EQ(window.state().listSignale[1], QStringLiteral("Statusword"));
    window.getRecordingValues();
    EXPECT_EQ(rec.gRecording.Signals[0]->wert, address(28, 2));
    EXPECT_EQ(rec.gRecording.Signals[1]->wert, address(22, 2));
}

TEST_F(RecordWindowLoad, DriveSetUpIsShown)
{
    putObject(link, 50, 4, 1500);                // between 1 ms and 2 ms: 1 ms
    putObject(link, 50, 15, address(41, 5));     // Speed
    putObject(link, 50, 16, address(60, 1));     // in no catalogue entry
    putObject(link, 50, 19, address(41, 4));     // trigger on Actual
    putObject(link, 50, 10, 0xFFFD);             // delay -3 ticks
    const RecordWindowLogic& window = load();
    EXPECT_EQ(window.state().cbTimebase.index, 2);
    EXPECT_EQ(rec.gTrigger.Dialog.valTimebase, 1000);
    EXPECT_EQ(window.state().listSignale, (QStringList{QStringLiteral("Speed"), QStringLiteral("U32:60.1")}));
    EXPECT_EQ(window.state().labelSamplesWert, QStringLiteral(" 500"));
    EXPECT_EQ(window.state().lblDauer, QStringLiteral(" 500000 µsec"));
    EXPECT_EQ(window.state().cbTrigger.text, QStringLiteral("Actual"));
    EXPECT_EQ(rec.gTrigger.Dialog.valTriggerText, QStringLiteral("Actual"));
    EXPECT_EQ(window.state().txtDelay, QStringLiteral("-3"));
    EXPECT_EQ(window.state().labelDelay, QStringLiteral("Delay  -3"));
    EXPECT_TRUE(window.state().inputsEnabled);
}

TEST_F(RecordWindowLoad, TriggerOperationsShowTheirEntryAndValues)
{
    struct Case {
        quint32 code, mask1, mask2, level1, level2;
        int entry;
        const char* val1;
        const char* val2;
    };
    const Case cases[] = {
        {4, 240, 0, 16, 0, 5, "240", "16"},  // Binary AND: mask 1 and level 1
        {4, 0, 240, 0, 16, 4, "240", "16"},  // Binary OR: mask 2 and level 2
        {5, 0, 0, 100, 200, 6, "100", "200"},
        {6, 0, 0, 7, 9, 7, "7", "9"},
        {1, 0, 0, 1500, 0, 1, "1500", "0"},
    };
    for (const Case& c : cases) {
        putObject(link, 50, 8, c.code);
        putObject(link, 50, 11, c.mask1);
        putObject(link, 50, 12, c.mask2);
        putObject(link, 50, 13, c.level1);
        putObject(link, 50, 14, c.level2);
        const RecordWindowLogic& window = load();
        EXPECT_EQ(window.state().cbSlope.index, c.entry) << c.code;
        EXPECT_EQ(window.state().txtVal1, QString::fromLatin1(c.val1)) << c.code;
        EXPECT_EQ(window.state().txtVal2, QString::fromLatin1(c.val2)) << c.code;
    }
}

// A trigger operation or a tune type the lists have no entry for cannot be
// selected: the load ends there with its box, what it did before staying
// done; the window is not counted as loaded, its inputs keep their design
// state, and its status poll runs. A tune type of 0 selects none and the
// load goes on.
TEST_F(RecordWindowLoad, AnUnknownTriggerOperationOrTuneTypeEndsTheLoad)
{
    struct Case {
        const char* name;
        quint32 trigOp;
        quint32 tuneType;
        bool loaded;
    } cases[] = {
        {"trigger operation 7", 7, 2, false},
        {"tune type 4", 1, 4, false},
        {"tune type 0", 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.messages.shown.clear();
        globals.gRecordingWindowLoaded = false;
        globals.gRecordingInputsEnabled = false;
        rec.gTuning.actTune = 0;
        putObject(link, 50, 8, c.trigOp);
        putObject(link, 46, 9, c.tuneType);
        const RecordWindowLogic& window = load();
        EXPECT_EQ(globals.gRecordingWindowLoaded, c.loaded);
        EXPECT_TRUE(window.state().inputsEnabled);
        EXPECT_EQ(window.state().cbTimebase.items.size(), 14) << "the steps before stay done";
        EXPECT_TRUE(timer.isActive());
        if (c.loaded) {
            EXPECT_TRUE(app.messages.shown.empty());
            continue;
        }
        ASSERT_EQ(app.messages.shown.size(), 1u);
        EXPECT_TRUE(app.messages.shown[0].text.startsWith(QStringLiteral("Error in frmAufzeichnung Form_Load")))
            << app.messages.shown[0].text.toStdString();
        EXPECT_FALSE(globals.gRecordingInputsEnabled);
    }
}

TEST_F(RecordWindowLoad, WithoutTheGeneratorTheTuneTabIsGone)
{
    useList(kRecordGdbWithoutTune);
    int generatorReads = 0;
    link.onRead = [&generatorReads](qint16 index, qint16) { generatorReads += index == 46; };
    const RecordWindowLogic& window = load();
    EXPECT_EQ(generatorReads, 0);
    EXPECT_EQ(window.state().tabs, (QStringList{QStringLiteral("Recording"), QStringLiteral("Trigger")}));
    EXPECT_TRUE(globals.gTabHidden[2]);
    EXPECT_FALSE(window.state().frameVisible[2]);
}

// A generator whose description lacks some of its objects: the window loads
// whole, the Tuning tab stays, disabled, saying which objects are missing
// (once, until they change), none of the generator is read, and neither a
// recording's rebuild nor a click on the tab takes it in.
TEST_F(RecordWindowLoad, AGeneratorWithObjectsMissingLeavesTheTuningTabDisabledSayingWhich)
{
    QByteArray gdb(kRecordGdb);
    for (const char* row : {"46,7,MTUNE_AMPL,Ampl,0,INT16,1,0,0,,,0,0,0x202E,7,0\r\n",
                            "46,8,MTUNE_OFFSET,Offset,0,INT16,1,0,0,,,0,0,0x202E,8,0\r\n"})
        gdb.replace(row, "");
    useList(gdb.constData());
    int generatorReads = 0;
    link.onRead = [&generatorReads](qint16 index, qint16) { generatorReads += index == 46; };
    const QString reason = app.state.str(7160).arg(QStringLiteral("46.7, 46.8"));
    for (int loadNumber = 1; loadNumber <= 2; ++loadNumber) {
        SCOPED_TRACE(loadNumber);
        app.messages.shown.clear();
        const RecordWindowLogic& window = load();
        if (loadNumber == 1) {
            ASSERT_EQ(app.messages.shown.size(), 1u);
            EXPECT_EQ(app.messages.shown[0].text, reason);
        } else {
            EXPECT_TRUE(app.messages.shown.empty()) << "said once";
        }
        EXPECT_TRUE(globals.gRecordingWindowLoaded);
        EXPECT_EQ(window.state().tabs.size(), 3);
        EXPECT_FALSE(window.state().tuneTabEnabled);
        EXPECT_EQ(window.state().tuneTabReason, reason);
        EXPECT_EQ(window.state().cbTimebase.items.size(), 14);
        EXPECT_EQ(generatorReads, 0);
        logic->tabStrip_Click(2);
        EXPECT_EQ(window.state().selectedTab, 0);
        EXPECT_FALSE(window.state().frameVisible[2]);
    }
    logic->InitWithOrsaData();
    EXPECT_TRUE(app.messages.shown.empty());

    // The whole description again: the tab is usable, and a later cut is said again.
    useList(kRecordGdb);
    load();
    EXPECT_TRUE(logic->state().tuneTabEnabled);
    useList(gdb.constData());
    load();
    EXPECT_EQ(app.messages.shown.size(), 1u);
}

// The cut description of a drive whose generator was set up before: the
// window neither reads the generator's objects nor sets them up from the cut
// list, at its load or at a recording's rebuild.
TEST_F(RecordWindowLoad, WithGeneratorObjectsMissingTheGeneratorIsNeitherReadNorSetUp)
{
    load();
    ASSERT_TRUE(logic->state().tuneTabEnabled);
    rec.gTuning.Amplitude.wert = 77;
    rec.gTuning.count.wert = 78;
    QByteArray cut(kRecordGdb);
    cut.replace("46,8,MTUNE_OFFSET,Offset,0,INT16,1,0,0,,,0,0,0x202E,8,0\r\n", "");
    useList(cut.constData());
    int generatorReads = 0;
    link.onRead = [&generatorReads](qint16 index, qint16) { generatorReads += index == 46; };
    link.writes.clear();
    load();
    logic->InitWithOrsaData();
    EXPECT_FALSE(logic->state().tuneTabEnabled);
    EXPECT_EQ(generatorReads, 0);
    EXPECT_EQ(rec.gTuning.Amplitude.wert, 77) << "not taken from the cut list";
    EXPECT_EQ(rec.gTuning.count.wert, 78);
    for (const auto& w : link.writes) EXPECT_NE(w.index, 46) << w.subindex;
}

// Autostart chosen with the whole description, then the cut one: arming and
// starting a recording writes nothing of the generator, so no test signal
// starts with values the window no longer shows.
TEST_F(RecordWindowLoad, WithGeneratorObjectsMissingAStoredAutostartStartsNoTestSignal)
{
    load();
    logic->optionAutostart_Click(1);
    ASSERT_EQ(rec.gTuning.Autostart, 1);
    QByteArray cut(kRecordGdb);
    cut.replace("46,8,MTUNE_OFFSET,Offset,0,INT16,1,0,0,,,0,0,0x202E,8,0\r\n", "");
    useList(cut.constData());
    load();
    FastScopeRun run(app.state, rec, link, *logic, nullptr);
    putObject(link, 50, 5, 2);
    link.writes.clear();
    run.setFastScopeParameter();
    EXPECT_EQ(run.GetOrsaStatus(), 2);
    ASSERT_FALSE(link.writes.empty());
    for (const auto& w : link.writes) EXPECT_NE(w.index, 46) << w.subindex;
}

// The hourglass shows while the window loads: on before its first read of
// the drive, off after its last.
TEST_F(RecordWindowLoad, TheHourglassShowsWhileTheWindowLoads)
{
    QList<std::pair<bool, int>> pointer; // on or off, and the drive's reads by then
    make().hooks.setBusy = [&](bool busy) { pointer.append({busy, link.reads}); };
    const int before = link.reads;
    logic->Form_Load();
    ASSERT_EQ(pointer.size(), 2);
    EXPECT_EQ(pointer[0], std::pair(true, before));
    EXPECT_FALSE(pointer[1].first);
    EXPECT_EQ(pointer[1].second, link.reads);
    EXPECT_GT(link.reads, before);
}

// The time base texts come from the string table: one whose unit is none of
// "µs", "ms" and "s " is named in a box and counted in milliseconds.
TEST_F(RecordWindowLoad, ATimebaseTextOfAnUnknownUnitIsNamed)
{
    QFile resource(QStringLiteral(":/qoma/strings.txt"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    QByteArray text = resource.readAll();
    ASSERT_TRUE(text.contains("3413\t  2 ms"));
    text.replace("3413\t  2 ms", "3413\t  2 mx");
    qoma::gui::StringTable strings;
    ASSERT_FALSE(strings.load(text).has_value());
    app.state.strings = strings;
    load();
    ASSERT_EQ(app.messages.shown.size(), 1u);
    EXPECT_EQ(app.messages.shown[0].text, QStringLiteral("Wrong Timebase Unit in Resource ?=  2 mx"));
    EXPECT_EQ(app.messages.shown[0].title, QStringLiteral("Falsche Einheit/Format in Resource Datei"));
    EXPECT_EQ(rec.gRecording.gTimebaseVal[3], 2000);
}

// The tune tab's signal types are the string table's texts: other texts
// there are the entries shown, their codes are the values chosen, and the
// square signal's entry is the one chosen at the first load.
TEST_F(RecordWindowLoad, TheSignalTypesAreTheStringTablesTexts)
{
    QFile resource(QStringLiteral(":/qoma/strings.txt"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    QByteArray text = resource.readAll();
    const std::pair<const char*, const char*> replaced[] = {
        {"3440\t0x0101 = jump positive", "3440\t0x0003 = Sprung positiv"},
        {"3441\t0x0101 = jump negative", "3441\t0x0201 = Rechteck symmetrisch"},
        {"3444\t0x0201 = square symetric", "3444\t0x0101 = Sprung negativ"},
    };
    for (const auto& [from, to] : replaced) {
        ASSERT_TRUE(text.contains(from)) << from;
        text.replace(from, to);
    }
    qoma::gui::StringTable strings;
    ASSERT_FALSE(strings.load(text).has_value());
    app.state.strings = strings;
    load();
    const auto& types = logic->state().cbTuneSignal;
    EXPECT_EQ(types.items, (QStringList{QStringLiteral("Sprung positiv"), QStringLiteral("Rechteck symmetrisch"),
                                        QStringLiteral("square positive"), QStringLiteral("square negative"),
                                        QStringLiteral("Sprung negativ")}));
    EXPECT_EQ(types.index, 1);
    EXPECT_EQ(rec.gTuning.Dialog.valSignalType, 0x0201);
    logic->cbTuneSignal_Click(0);
    EXPECT_EQ(rec.gTuning.Dialog.valSignalType, 3);
}

TEST_F(RecordWindowLoad, TuneTabFromTheDriveAndItsSetsOnFirstAndLaterLoads)
{
    putObject(link, 46, 9, 3);  // position control
    putObject(link, 46, 7, 50); // amplitude
    load();
    EXPECT_EQ(rec.gTuning.actTune, 3);
    EXPECT_EQ(logic->state().cbTuneTyp.index, 2);
    EXPECT_EQ(logic->state().cbTuneTyp.items.at(2), QStringLiteral("Position control"));
    EXPECT_EQ(logic->state().optionAutostart, 0);
    EXPECT_EQ(rec.gTuneSets[2].valAmplitude, 50);
    EXPECT_EQ(rec.gTuneSets[0].valTuneType, 1); // from the defaults
    EXPECT_EQ(rec.gTuneSets[1].valTuneType, 2);
    EXPECT_EQ(logic->state().txtAmp.trimmed(), QStringLiteral("50"));
}

TEST_F(RecordWindowLoad, OfflineTheInputsAreLocked)
{
    app.state.gConnectionKind = 0;
    const RecordWindowLogic& window = load();
    EXPECT_FALSE(window.state().inputsEnabled);
    EXPECT_FALSE(globals.gRecordingInputsEnabled);
}

} // namespace
