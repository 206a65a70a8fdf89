// The program as main builds it, connected to the simulated drive over its
// own serial Modbus link: the recording window opened from the menu records,
// uploads, dumps and draws with the engine the program hands it. A drive lost
// in the upload ends it as failed, said by the upload; the reconnect's reload
// shows the drive's own set-up. An upload the drive breaks off, or whose end
// it refuses, leaves the last whole recording, with its own signals, to a
// saved file, the chart and the table; a file load that a later section ends
// takes no recording. Over the own ASCII link the recording starts
// and its upload, which that link does not carry, fails with the library's
// text.
#include "connection/SerialProgram.h"
#include "files/LoadSave.h"
#include "mainwindow/MainWindowStrings.h"
#include "qoma/sim/DriveBehaviours.h"
#include "recorder/DriveRecording.h"
#include "recorder/FastScopeRun.h"
#include "recorder/OrsaDump.h"
#include "recordwindow/RecordWindow.h"
#include "recordwindow/RecordWindowLogic.h"
#include "recordwindow/frmAufzTabelle.h"
#include "recordwindow/frmAufzeichnung.h"
#include "recordwindow/ScopeChart.h"
#include "program/RecordingWiring.h"
#include "support/CurrentFolder.h"
#include "support/DrawnCurves.h"
#include "support/ModalWindowAnswer.h"
#include "support/ScriptedFileDialogs.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QTableView>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace qoma::guitest {
namespace {

using namespace gui;

constexpr int kCom = 23;
constexpr int kAsciiComNumber = 24;
constexpr int kLossLimitMilliseconds = 30000;
constexpr std::uint16_t kRecorderIndex = 50;
constexpr std::uint16_t kFirstSlot = 15;
constexpr int kSlots = 4;

class RecordingProgram : public ::testing::Test {
protected:
    RecordingProgram() : program(withFileDialogs(serialProgramOptions(test)))
    {
        EXPECT_TRUE(driveFromSampleFile(drive, kServoSample));
        sim::addDriveBehaviours(drive);
        drive.setRecorderBlockBytes(40); // what a serial answer carries, as qoma-drivesim serves it
        rtu = std::make_unique<sim::RtuFrontEnd>(drive, sim::RtuSettings{});
        ports.link(kCom, rtu->devicePath());
        EXPECT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    }

    // Connects through the serial dialog and opens the recording window.
    RecordWindowLogic* connectAndOpen(qint16 kind = connectionkind::kModbus)
    {
        const bool modbus = kind == connectionkind::kModbus;
        // No protocol entry chosen: the dialog takes the maker's ASCII protocol.
        storeSerialSettings(modbus ? QStringLiteral("COM23") : QStringLiteral("COM24"),
                            modbus ? QStringLiteral("115200") : QStringLiteral("19200"), QStringLiteral("E,8,1"),
                            QStringLiteral("1"), QStringLiteral("2"), modbus ? verbser::kMultidrop : -1);
        MainWindowLogic& main = program.loadMainWindow();
        ModalWindowAnswer connect("frmVerbindSer", [](QWidget& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        });
        main.mnuConnect_Click();
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        if (test.state.gConnectionKind != kind) return nullptr;
        main.menuCommand(QStringLiteral("mnuAufzeichnung"));
        return program.recordingWiring().window().logic();
    }
    // These signals, no trigger: the recorder fills its buffer at once.
    void chooseSignals(RecordWindowLogic& window, const QStringList& names)
    {
        window.RemoveAllSignal();
        for (const QString& name : names) {
            const int entry = int(window.state().cbSignale.items.indexOf(name));
            ASSERT_GE(entry, 0) << name.toStdString();
            window.cbSignale_Click(entry);
        }
        ASSERT_EQ(window.state().listSignale, names);
        window.cbTimebase_Click(0);
        window.cbSlope_Click(0);
    }
    // One signal, no trigger: the recorder fills its buffer at once.
    void chooseOneSignal(RecordWindowLogic& window)
    {
        window.cbSignale_Click(1);
        ASSERT_EQ(window.state().listSignale.size(), 1);
        window.cbTimebase_Click(0);
        window.cbSlope_Click(0);
    }
    bool recorderStarted(std::size_t from) const
    {
        const auto log = drive.accessLog();
        for (std::size_t i = from; i < log.size(); ++i)
            if (log[i].kind == sim::AccessKind::Write && log[i].index == kRecorderIndex && log[i].subindex == 1 &&
                log[i].value == 1)
                return true;
        return false;
    }
    // Since the drive's access log was cleared, an upload block was served
    // and the upload has not ended.
    bool midUpload() const
    {
        bool served = false;
        for (const sim::AccessRecord& access : drive.accessLog()) {
            if (access.kind == sim::AccessKind::UploadEnd) return false;
            served = served || access.kind == sim::AccessKind::UploadBlock;
        }
        return served;
    }
    // The drive closes the upload once a block was served, so the program's
    // next block is refused; the timer stops once it did.
    void breakOffInTheUpload(QTimer& timer)
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this, &timer] {
            if (!midUpload()) return;
            drive.uploadEnd(0x0100);
            timer.stop();
        });
        timer.start();
    }
    RecordWindowLogic* loadedWindow() { return program.recordingWiring().window().logic(); }
    Program::Options withFileDialogs(Program::Options options)
    {
        options.fileDialogs = &dialogs;
        return options;
    }

    testing::PortFolder ports;
    sim::DriveCore drive;
    std::unique_ptr<sim::RtuFrontEnd> rtu;
    TestState test;
    // Where the process works: not the program's folder.
    CurrentFolder current;
    ScriptedFileDialogs dialogs;
    Program program;
};

TEST_F(RecordingProgram, StartRecordsUploadsDumpsAndDraws)
{
    RecordWindowLogic* window = connectAndOpen();
    ASSERT_NE(window, nullptr);
    // No trigger: the recorder fills its buffer at once.
    chooseOneSignal(*window);
    const std::size_t before = drive.accessLog().size();
    window->Toolbar_ButtonClick(button::kStart);
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();

    // The recorder's start command reached the drive.
    EXPECT_TRUE(recorderStarted(before));
    // Uploaded, dumped by its bare name into the process's current folder
    // (not the program's), and drawn.
    EXPECT_GT(program.recorder().gOrsaParam.channelCount(), 0);
    const QString dump = QString::fromLatin1(kOrsaDumpFile);
    EXPECT_TRUE(QFile::exists(current.filePath(dump)));
    EXPECT_FALSE(QFile::exists(QDir(test.state.programFolder).filePath(dump)));
    EXPECT_FALSE(window->state().progressVisible);
    EXPECT_TRUE(window->state().buttonEnabled[button::kStart - 1]);
}

TEST_F(RecordingProgram, ALinkLostInTheUploadEndsItAsFailedAndTheReconnectShowsTheDrivesSetUp)
{
    RecordWindowLogic* window = connectAndOpen();
    ASSERT_NE(window, nullptr);
    chooseOneSignal(*window);
    window->Toolbar_ButtonClick(button::kStart);
    const int channels = program.recorder().gOrsaParam.channelCount();
    ASSERT_GT(channels, 0);
    test.messages.shown.clear();

    // The next recording: the drive goes silent once the upload has fetched a block.
    drive.clearAccessLog();
    QTimer lose;
    lose.setInterval(0);
    QObject::connect(&lose, &QTimer::timeout, [&] {
        if (midUpload()) {
            sim::FaultSwitches silent;
            silent.noAnswer = true;
            drive.setFaults(silent);
            lose.stop();
        }
    });
    lose.start();
    window->Toolbar_ButtonClick(button::kStart);
    ASSERT_FALSE(lose.isActive()) << "the drive was not lost in the upload";
    // Ended as failed: the upload says so, and the recording before is kept.
    EXPECT_FALSE(window->state().progressVisible);
    QStringList told;
    for (const auto& shown : test.messages.shown) told << shown.text;
    EXPECT_TRUE(told.join(u'|').contains(QStringLiteral("Fehler in RunORSAUpload"))) << told.join(u'|').toStdString();
    EXPECT_EQ(program.recorder().gOrsaParam.channelCount(), channels);
    ASSERT_TRUE(QTest::qWaitFor([&] { return test.state.gConnectionKind == connectionkind::kOffline; },
                                kLossLimitMilliseconds));
    // The user reconnects a while later: the window's poll has seen the link gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loadedWindow()->state().inputsEnabled; }, kLossLimitMilliseconds));

    // The drive comes back without its recorder set-up (it lost power).
    drive.setFaults({});
    for (int slot = 0; slot < kSlots; ++slot) drive.write(kRecorderIndex, std::uint16_t(kFirstSlot + slot), 0);
    test.messages.shown.clear();
    const int loads = program.recordingWiring().window().loads();
    ASSERT_NE(connectAndOpen(), nullptr);
    // The window's poll reloads it once the connect is complete; then it is idle.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const RecordWindowLogic* now = loadedWindow();
            return program.recordingWiring().window().loads() > loads && now &&
                   now->state().buttonEnabled[button::kStart - 1];
        },
        kLossLimitMilliseconds));
    const RecordWindowLogic& idle = *loadedWindow();
    EXPECT_TRUE(idle.state().inputsEnabled);
    EXPECT_FALSE(idle.state().progressVisible);
    EXPECT_TRUE(idle.state().listSignale.isEmpty()) << "the drive's own slots, which it lost";
    EXPECT_EQ(program.recorder().gOrsaParam.channelCount(), channels) << "the recording before is still held";
    // The new window's chart is as designed: one channel, empty.
    ASSERT_EQ(loadedWindow()->chart().channelCount(), 1);
    EXPECT_EQ(loadedWindow()->chart().pointCount(0), 0);
}

// An upload the drive breaks off (it closes the upload after a block, so the
// next block is refused) fails with its box, the link stays; the recording
// kept is the last whole one, or none: a parameter file saved then holds that
// one whole (or no recording), and the chart and the curve table show it.
class BrokenOffUpload : public RecordingProgram, public ::testing::WithParamInterface<bool> {};

TEST_P(BrokenOffUpload, LeavesTheLastWholeRecordingToSaveDrawAndList)
{
    const bool wholeBefore = GetParam();
    RecordWindowLogic* window = connectAndOpen();
    ASSERT_NE(window, nullptr);
    chooseOneSignal(*window);
    QString whole;
    if (wholeBefore) {
        window->Toolbar_ButtonClick(button::kStart);
        whole = program.recorder().gOrsaDatenstring;
        ASSERT_FALSE(whole.isEmpty());
    }
    const int points = loadedWindow()->chart().pointCount(0);
    ASSERT_EQ(points > 0, wholeBefore);
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    test.messages.shown.clear();
    program.recorder().gScopeComment = QStringLiteral("the recording kept");

    drive.clearAccessLog();
    QTimer breakOff;
    breakOffInTheUpload(breakOff);
    loadedWindow()->Toolbar_ButtonClick(button::kStart);
    ASSERT_FALSE(breakOff.isActive()) << "the upload was not broken off";
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("Fehler in RunORSAUpload Response :")))
        << test.messages.shown[0].text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_EQ(program.recorder().gOrsaDatenstring, whole);

    const QString path = QDir(test.state.programFolder).filePath(QStringLiteral("broken-off.qrx"));
    ASSERT_TRUE(program.loadSave().saveParameterFile(path));
    EXPECT_EQ(savedRecording(path), whole) << "the file keeps the last whole recording, or none";
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().contains("[SCOPE_COMMENT]\r\nthe recording kept\r\n"), wholeBefore)
        << "with its comment";
    EXPECT_EQ(loadedWindow()->chart().pointCount(0), points);
    RecordWindow& owner = program.recordingWiring().window();
    owner.showTable();
    ASSERT_NE(owner.tableForm(), nullptr);
    const QAbstractItemModel* table = owner.tableForm()->flxTabelle->model();
    EXPECT_EQ(table->rowCount(), points);
    EXPECT_EQ(table->columnCount(), wholeBefore ? 2 : 0) << "no recording, no curves listed";
}

INSTANTIATE_TEST_SUITE_P(Recording, BrokenOffUpload, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "AfterAWholeOne" : "AsTheFirst"; });

// A start that records nothing new arms the slots with the list as it then
// stands: after a whole recording of Tle and Uz and a start with the list
// changed to Uz and Imax whose upload fails (the drive breaks it off, or
// refuses its end), the recording kept is drawn, saved and opened again with
// its own signals, never under the slots' new ones.
enum class FailedUpload { BrokenOff, EndRefused };
class KeptRecordingSignals : public RecordingProgram, public ::testing::WithParamInterface<FailedUpload> {};

TEST_P(KeptRecordingSignals, AreTheRecordingsOwnWhenDrawnSavedAndOpenedAgain)
{
    RecordWindowLogic* window = connectAndOpen();
    ASSERT_NE(window, nullptr);
    chooseSignals(*window, {QStringLiteral("Tle"), QStringLiteral("Uz")});
    window->Toolbar_ButtonClick(button::kStart);
    const QString whole = program.recorder().gOrsaDatenstring;
    ASSERT_FALSE(whole.isEmpty());
    const QList<DrawnCurve> drawn = drawnCurves(loadedWindow()->chart());
    ASSERT_EQ(drawn.size(), 2);
    ASSERT_TRUE(drawn[0].axisTitle.startsWith(QStringLiteral("Tle "))) << drawn[0].axisTitle.toStdString();
    ASSERT_TRUE(drawn[1].axisTitle.startsWith(QStringLiteral("Uz "))) << drawn[1].axisTitle.toStdString();
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    test.messages.shown.clear();

    chooseSignals(*loadedWindow(), {QStringLiteral("Uz"), QStringLiteral("Imax")});
    drive.clearAccessLog();
    QTimer breakOff;
    if (GetParam() == FailedUpload::BrokenOff) {
        breakOffInTheUpload(breakOff);
    } else {
        sim::FaultSwitches refuseEnd;
        refuseEnd.refuseUploadEnd = true;
        drive.setFaults(refuseEnd);
    }
    loadedWindow()->Toolbar_ButtonClick(button::kStart);
    drive.setFaults({});
    ASSERT_FALSE(breakOff.isActive()) << "the upload was not broken off";
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("Fehler in RunORSAUpload")))
        << test.messages.shown[0].text.toStdString();
    test.messages.shown.clear();
    ASSERT_EQ(program.recorder().gOrsaDatenstring, whole);
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);

    // Drawn again ("Graphic view"): its own curves, names and scales.
    loadedWindow()->Toolbar_ButtonClick(button::kGraphicView);
    EXPECT_EQ(drawnCurves(loadedWindow()->chart()), drawn);

    // Saved: its data with its own signals.
    const QString path = QDir(test.state.programFolder).filePath(QStringLiteral("kept.qrx"));
    dialogs.answers = {path};
    program.loadMainWindow().menuCommand(QStringLiteral("mnuFileSaveAs"));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    EXPECT_EQ(savedRecording(path), whole);
    EXPECT_EQ(savedSignalLines(path, 2), "28,7,,\"Tle\",\"INT16\"|28,6,,\"Uz\",\"UINT16\"");

    // Opened again: drawn as it was recorded.
    dialogs.answers = {path};
    program.loadMainWindow().menuCommand(QStringLiteral("mnuFileOpen"));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gParameterFileName, path);
    EXPECT_EQ(drawnCurves(loadedWindow()->chart()), drawn);
}

INSTANTIATE_TEST_SUITE_P(Recording, KeptRecordingSignals,
                         ::testing::Values(FailedUpload::BrokenOff, FailedUpload::EndRefused),
                         [](const auto& info) { return info.param == FailedUpload::BrokenOff ? "BrokenOff" : "EndRefused"; });

// The lines of a parameter file's signal section, up to its empty line.
QStringList signalSection(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("(no file)")};
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    QStringList section;
    for (qsizetype i = lines.indexOf(QStringLiteral("[SCOPE_ACQUISITION_SIGNAL]")) + 1;
         i > 0 && i < lines.size() && !lines[i].isEmpty(); ++i)
        section << lines[i];
    return section;
}

// Two whole recordings in a row, the second with another list (Tle and Uz,
// then Uz and Imax): the second is drawn with its own axis titles and saved
// with its own signals only, one line per slot, nothing of the first's.
TEST_F(RecordingProgram, EachWholeRecordingIsDrawnAndSavedWithItsOwnSignalsOnly)
{
    RecordWindowLogic* window = connectAndOpen();
    ASSERT_NE(window, nullptr);
    chooseSignals(*window, {QStringLiteral("Tle"), QStringLiteral("Uz")});
    window->Toolbar_ButtonClick(button::kStart);
    const QString first = program.recorder().gOrsaDatenstring;
    ASSERT_FALSE(first.isEmpty());

    chooseSignals(*loadedWindow(), {QStringLiteral("Uz"), QStringLiteral("Imax")});
    loadedWindow()->Toolbar_ButtonClick(button::kStart);
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_FALSE(program.recorder().gOrsaDatenstring.isEmpty());
    ASSERT_NE(program.recorder().gOrsaDatenstring, first) << "no second recording";
    const QList<DrawnCurve> drawn = drawnCurves(loadedWindow()->chart());
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_TRUE(drawn[0].axisTitle.startsWith(QStringLiteral("Uz "))) << drawn[0].axisTitle.toStdString();
    EXPECT_TRUE(drawn[1].axisTitle.startsWith(QStringLiteral("Imax "))) << drawn[1].axisTitle.toStdString();

    const QString path = QDir(test.state.programFolder).filePath(QStringLiteral("second.qrx"));
    dialogs.answers = {path};
    program.loadMainWindow().menuCommand(QStringLiteral("mnuFileSaveAs"));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    const QStringList lines = signalSection(path);
    ASSERT_EQ(lines.size(), kSlots) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\"Uz\""))) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("\"Imax\""))) << lines.join(u'|').toStdString();
    EXPECT_FALSE(lines.join(u'|').contains(QStringLiteral("\"Tle\""))) << lines.join(u'|').toStdString();
}

// A whole transfer whose end request the drive refuses fails the run, as the
// failed end of the upload says: nothing of it is taken, and the recording
// before stays with its upload text, its comment, its curves and its dump.
TEST_F(RecordingProgram, AnUploadWhoseEndTheDriveRefusesKeepsTheRecordingBefore)
{
    RecordWindowLogic* window = connectAndOpen();
    ASSERT_NE(window, nullptr);
    chooseSignals(*window, {QStringLiteral("Tle")});
    window->Toolbar_ButtonClick(button::kStart);
    const QString whole = program.recorder().gOrsaDatenstring;
    ASSERT_FALSE(whole.isEmpty());
    program.recorder().gScopeComment = QStringLiteral("the recording kept");
    const QList<DrawnCurve> drawn = drawnCurves(loadedWindow()->chart());
    ASSERT_EQ(drawn.size(), 1);
    QFile dumpFile(current.filePath(QString::fromLatin1(kOrsaDumpFile)));
    ASSERT_TRUE(dumpFile.open(QIODevice::ReadOnly));
    const QByteArray dump = dumpFile.readAll();
    dumpFile.close();
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    test.messages.shown.clear();

    // The next recording, of two signals, transferred whole; its end refused.
    chooseSignals(*loadedWindow(), {QStringLiteral("Tle"), QStringLiteral("Uz")});
    sim::FaultSwitches refuseEnd;
    refuseEnd.refuseUploadEnd = true;
    drive.setFaults(refuseEnd);
    drive.clearAccessLog();
    loadedWindow()->Toolbar_ButtonClick(button::kStart);
    drive.setFaults({});
    const std::vector<sim::AccessRecord> log = drive.accessLog();
    const auto blocks = std::count_if(log.begin(), log.end(), [](const sim::AccessRecord& a) {
        return a.kind == sim::AccessKind::UploadBlock && a.value == sim::Recorder::kAccepted;
    });
    const std::size_t bytes = drive.recorderData().size();
    ASSERT_GT(bytes, 0u);
    EXPECT_EQ(std::size_t(blocks), (bytes + 39) / 40) << "the transfer was whole";
    ASSERT_TRUE(std::any_of(log.begin(), log.end(), [](const sim::AccessRecord& a) {
        return a.kind == sim::AccessKind::UploadEnd && a.value == sim::Recorder::kRefused;
    }));
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("Fehler in RunORSAUpload ResponseEnd :")))
        << test.messages.shown[0].text.toStdString();

    EXPECT_EQ(program.recorder().gOrsaDatenstring, whole);
    EXPECT_EQ(program.recorder().gOrsaParam.channelCount(), 1);
    EXPECT_EQ(program.recorder().gScopeComment, QStringLiteral("the recording kept"));
    EXPECT_EQ(drawnCurves(loadedWindow()->chart()), drawn);
    ASSERT_TRUE(dumpFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(dumpFile.readAll(), dump) << "the dump of the recording before";
    EXPECT_FALSE(loadedWindow()->state().progressVisible);
    EXPECT_TRUE(loadedWindow()->state().buttonEnabled[button::kStart - 1]);
}

// The tune tab's values reach a saved parameter file as the checker took
// them: a refused period, typed key by key, is never kept; a range typed and
// saved without leaving its field is the range saved; and the file the
// program wrote opens again with the values saved.
TEST_F(RecordingProgram, TheTuneTabSavedInAParameterFileOpensAgain)
{
    RecordWindowLogic* window = connectAndOpen();
    ASSERT_NE(window, nullptr);
    // A recording, so that the file holds the recording's sections.
    chooseOneSignal(*window);
    window->Toolbar_ButtonClick(button::kStart);
    ASSERT_FALSE(program.recorder().gOrsaDatenstring.isEmpty());
    window->cbTuneTyp_Click(1); // speed control: the second tune set
    const auto type = [window](void (RecordWindowLogic::*field)(const QString&), const char* text) {
        for (qsizetype keys = 1; keys <= qsizetype(std::strlen(text)); ++keys)
            (window->*field)(QString::fromUtf8(text, keys));
    };
    type(&RecordWindowLogic::txtAmp_Change, "120");
    type(&RecordWindowLogic::txtOffset_Change, "-15");
    type(&RecordWindowLogic::txtCount_Change, "4");
    // A decimal comma after the period: refused, the period read before stays.
    type(&RecordWindowLogic::txtPeriod_Change, "250,5");
    // A blank before a number the checker takes: the number, not 0.
    window->txtCount_Change(QStringLiteral("\u00A05"));
    // The range is taken on leaving its field; the save comes first here.
    type(&RecordWindowLogic::txtRange_Change, "25");
    EXPECT_EQ(window->state().txtPeriod, QStringLiteral("250,5")) << "the field shows what is typed";
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();

    const QString saved = QDir(test.state.programFolder).filePath(QStringLiteral("tuned.qrx"));
    dialogs.answers = {saved};
    program.loadMainWindow().menuCommand(QStringLiteral("mnuFileSaveAs"));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    const qsizetype speed = lines.indexOf(QStringLiteral("[TUNE_CONFIGURATION_2]"));
    ASSERT_GE(speed, 0);
    EXPECT_EQ(lines.mid(speed + 1, 5).join(u'|').toStdString(),
              "46,7,120,\"Ampl\"|46,1,5,\"Start\"|46,8,-15,\"Offset\"|46,6,250,\"Period\"|46,3,25,\"Range\"");
    EXPECT_EQ(window->state().txtRange, QStringLiteral("25"));

    // Other values in the panel; the file opened brings back those saved.
    window->txtAmp_Change(QStringLiteral("7"));
    window->txtPeriod_Change(QStringLiteral("9"));
    dialogs.answers = {saved};
    program.loadMainWindow().menuCommand(QStringLiteral("mnuFileOpen"));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gParameterFileName, saved);
    const TuneWerte& fromFile = program.recorder().gFileTuneSets[1];
    EXPECT_EQ(fromFile.valAmplitude, 120);
    EXPECT_EQ(fromFile.valOffset, -15);
    EXPECT_EQ(fromFile.valCount, 5);
    EXPECT_EQ(fromFile.valPeriod, 250);
    const RecordWindowLogic& reopened = *loadedWindow();
    EXPECT_EQ(reopened.state().cbTuneTyp.index, 1);
    EXPECT_EQ(reopened.state().txtAmp, QStringLiteral("120"));
    EXPECT_EQ(reopened.state().txtPeriod, QStringLiteral("250"));
}

// A parameter file with a test-signal value beyond 16 bits (a period of
// 70000) ends the reading of the tune sets at that line with its box; the
// values before it are taken, and the rest of the file loads, the recording too.
TEST_F(RecordingProgram, AFileWithATuneValueBeyond16BitsEndsTheTuneReadingAndLoadsTheRest)
{
    RecordWindowLogic* window = connectAndOpen();
    ASSERT_NE(window, nullptr);
    chooseOneSignal(*window);
    window->Toolbar_ButtonClick(button::kStart);
    ASSERT_FALSE(program.recorder().gOrsaDatenstring.isEmpty());
    window->cbTuneTyp_Click(1);
    window->txtAmp_Change(QStringLiteral("120"));
    window->txtPeriod_Change(QStringLiteral("250"));
    const QString path = QDir(test.state.programFolder).filePath(QStringLiteral("older.qrx"));
    dialogs.answers = {path};
    program.loadMainWindow().menuCommand(QStringLiteral("mnuFileSaveAs"));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();

    // The period beyond 16 bits.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    file.close();
    const qsizetype speed = lines.indexOf(QStringLiteral("[TUNE_CONFIGURATION_2]"));
    ASSERT_GE(speed, 0);
    const qsizetype period = lines.indexOf(QStringLiteral("46,6,250,\"Period\""), speed);
    ASSERT_GT(period, speed);
    lines[period] = QStringLiteral("46,6,70000,\"Period\"");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join(QStringLiteral("\r\n")).toLatin1());
    file.close();

    window->txtAmp_Change(QStringLiteral("7"));
    const int channels = program.recorder().gOrsaParam.channelCount();
    program.recorder().gOrsaDatenstring.clear();
    test.messages.shown.clear();
    dialogs.answers = {path};
    program.loadMainWindow().menuCommand(QStringLiteral("mnuFileOpen"));
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.startsWith(
        QStringLiteral("Error in ModuleAufzeichnung readOrsaQrxTuneConfiguration")))
        << test.messages.shown[0].text.toStdString();
    EXPECT_EQ(test.state.gParameterFileName, path);
    EXPECT_EQ(program.recorder().gFileTuneSets[1].valAmplitude, 120);
    EXPECT_NE(program.recorder().gFileTuneSets[1].valPeriod, 70000);
    EXPECT_FALSE(program.recorder().gOrsaDatenstring.isEmpty());
    const RecordWindowLogic& reopened = *loadedWindow();
    EXPECT_EQ(reopened.state().cbTuneTyp.index, 1);
    EXPECT_EQ(reopened.state().txtAmp, QStringLiteral("120"));
    EXPECT_EQ(loadedWindow()->chart().channelCount(), channels);
}

// The file's recording is taken at the end of its load: a load that a later
// section ends with its box (a monitoring line beyond 16 bits) takes none,
// as the load empties the upload text before it reads the sections.
TEST_F(RecordingProgram, ALoadEndedByALaterSectionTakesNoRecording)
{
    RecordWindowLogic* window = connectAndOpen();
    ASSERT_NE(window, nullptr);
    chooseOneSignal(*window);
    window->Toolbar_ButtonClick(button::kStart);
    ASSERT_FALSE(program.recorder().gOrsaDatenstring.isEmpty());
    const QString path = QDir(test.state.programFolder).filePath(QStringLiteral("cut.qrx"));
    ASSERT_TRUE(program.loadSave().saveParameterFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    ASSERT_TRUE(bytes.contains("[Monitoring]\r\n"));
    bytes.replace("[Monitoring]\r\n", "[Monitoring]\r\n38,99999\r\n");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    test.messages.shown.clear();

    EXPECT_FALSE(program.loadSave().loadParameterFile(path));
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.contains(QStringLiteral("Overflow")))
        << test.messages.shown[0].text.toStdString();
    EXPECT_TRUE(program.recorder().gOrsaDatenstring.isEmpty()) << "no recording taken from the file";
}

// The description file cut right after "35,2,MANPOS_": the drive has its
// test-signal generator (MTUNE_START), but the list lacks most of its
// objects. The recording window loads whole without them, whether it was
// loaded before the connect (the poll reloads it) or is first opened after
// it: it says once which are missing, under the title of the file's own
// warning and naming the same file, and keeps the Tuning tab, disabled, with
// that reason; no "Error in frmAufzeichnung Form_Load".
class CutDescriptionRecording : public RecordingProgram, public ::testing::WithParamInterface<bool> {};

TEST_P(CutDescriptionRecording, LoadsTheWindowWithoutTheGeneratorsMissingObjects)
{
    const bool openedBefore = GetParam();
    MainWindowLogic& main = program.loadMainWindow();
    RecordWindow& owner = program.recordingWiring().window();
    // The user connects again a while later: the window's poll has seen the link gone.
    const auto disconnect = [&] {
        main.VerbindungTrennen(false);
        if (owner.logic()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !owner.logic()->state().inputsEnabled; }, kLossLimitMilliseconds));
        }
    };
    if (openedBefore) {
        ASSERT_NE(connectAndOpen(), nullptr);
        disconnect();
    }
    QFile whole(kSampleDatabase + u'/' + kServoSample);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray sample = whole.readAll();
    const qsizetype cutAt = sample.indexOf("\r\n35,2,MANPOS_");
    ASSERT_GT(cutAt, 0);
    QFile cut(databaseFilePath(test.state.programFolder, kServoSample));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_GT(cut.write(sample.left(cutAt + qsizetype(qstrlen("\r\n35,2,MANPOS_")))), 0);
    cut.close();
    test.messages.shown.clear();

    const int loads = owner.loads();
    storeSerialSettings(QStringLiteral("COM23"), QStringLiteral("115200"), QStringLiteral("E,8,1"),
                        QStringLiteral("1"), QStringLiteral("2"), verbser::kMultidrop);
    ModalWindowAnswer connect("frmVerbindSer", [](QWidget& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
    });
    main.mnuConnect_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    if (openedBefore) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return owner.loads() > loads; }, kLossLimitMilliseconds));
    }
    main.menuCommand(QStringLiteral("mnuAufzeichnung"));
    const RecordWindowLogic* window = owner.logic();
    ASSERT_NE(window, nullptr);

    // The connect's one warning about the file, then the window's one, both
    // under one title and naming the same file.
    QStringList told;
    for (const auto& shown : test.messages.shown) told << shown.text;
    ASSERT_EQ(told.size(), 2) << told.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("The device description file is incomplete")));
    const QString file = databaseFilePath(test.state.programFolder, kServoSample);
    EXPECT_TRUE(told[0].contains(file)) << told[0].toStdString();
    const QString reason = test.state.str(7160).arg(QStringLiteral("46.3, 46.4, 46.6, 46.7, 46.8, 46.9"));
    EXPECT_EQ(told[1].toStdString(), (reason + QStringLiteral("\r\n\r\n") + file).toStdString());
    EXPECT_EQ(test.messages.shown[1].title, test.messages.shown[0].title);
    EXPECT_EQ(test.messages.shown[1].title, test.state.str(3004));

    // Loaded whole: the lists, the time base, the status; the Tuning tab
    // is there, disabled, saying why, and cannot be chosen.
    EXPECT_FALSE(window->state().cbSignale.items.isEmpty());
    EXPECT_EQ(window->state().cbTimebase.items.size(), 14);
    EXPECT_TRUE(window->state().inputsEnabled);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !owner.logic()->state().statusText.isEmpty(); },
                                kLossLimitMilliseconds));
    frmAufzeichnung* form = owner.form();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->tabStrip->count(), 3);
    EXPECT_FALSE(form->tabStrip->isTabEnabled(2));
    EXPECT_EQ(form->tabStrip->tabToolTip(2).toStdString(), reason.toStdString());
    owner.logic()->tabStrip_Click(2);
    EXPECT_FALSE(form->tabFrame[2]->isVisibleTo(form));

    // Said once: opened again, and reloaded after another connect, it says nothing more.
    test.messages.shown.clear();
    main.menuCommand(QStringLiteral("mnuAufzeichnung"));
    disconnect();
    const int again = owner.loads();
    main.mnuConnect_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.loads() > again; }, kLossLimitMilliseconds));
    QStringList later;
    for (const auto& shown : test.messages.shown) later << shown.text;
    ASSERT_EQ(later.size(), 1) << later.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(later[0].startsWith(QStringLiteral("The device description file is incomplete")));
    main.VerbindungTrennen(false);
    test.messages.shown.clear();
}

INSTANTIATE_TEST_SUITE_P(Window, CutDescriptionRecording, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "LoadedBefore" : "FirstOpenedAfter"; });

// The maker's ASCII protocol carries no upload: Start arms and starts the
// recorder, and the upload's first request, which goes to the serial Modbus
// library's port, fails with the library's text; the window is idle again.
class AsciiRecordingProgram : public RecordingProgram {
protected:
    AsciiRecordingProgram()
    {
        ascii = std::make_unique<sim::AsciiFrontEnd>(drive, sim::AsciiSettings{});
        ports.link(kAsciiComNumber, ascii->devicePath());
    }
    // The line goes before the program: the link is closed first.
    ~AsciiRecordingProgram() override { program.loadMainWindow().VerbindungTrennen(false); }
    std::unique_ptr<sim::AsciiFrontEnd> ascii;
};

TEST_F(AsciiRecordingProgram, StartOnALinkWithoutUploadRecordsAndItsUploadFails)
{
    RecordWindowLogic* window = connectAndOpen(connectionkind::kOwnRs485);
    ASSERT_NE(window, nullptr);
    chooseOneSignal(*window);
    const std::size_t before = drive.accessLog().size();
    window->Toolbar_ButtonClick(button::kStart);
    EXPECT_TRUE(recorderStarted(before));
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("Fehler in RunORSAUploadBegin Retcode = ")))
        << test.messages.shown[0].text.toStdString();
    EXPECT_GT(test.messages.shown[0].text.size(), qsizetype(strlen("Fehler in RunORSAUploadBegin Retcode = ")))
        << "the library's text";
    EXPECT_EQ(program.recorder().gOrsaParam.channelCount(), 0);
    EXPECT_FALSE(window->state().progressVisible);
    EXPECT_TRUE(window->state().buttonEnabled[button::kStart - 1]);
}

} // namespace
} // namespace qoma::guitest
