// A recording through the real component against the simulated drive: the
// program connects over Modbus RTU, the recorder is set up, armed and polled
// until the drive triggered and filled its buffer, the component uploads it,
// and the program's upload-event handlers decode, dump and draw it; every
// sample is compared with the drive's own copy. Continuous recording arms the
// next run from the end of the last; a stopped upload decodes nothing, and
// one the drive breaks off leaves the last whole recording, drawn, saved and
// opened again with its own signals, to the program's window and file. Over
// DeviceNet against qoma-drivesim run as its own process, a recording of the
// DC bus voltage records that object at its value, also when the program's
// description file lists other objects in the recorder's group.
#include "ProgramFixture.h"
#include "link/RegisteredRtuDrive.h"
#include "link/SampleDrive.h"
#include "recorder/DriveRecording.h"
#include "recorder/RecordingWindowDouble.h"
#include "support/CurrentFolder.h"
#include "support/DrawnCurves.h"
#include "support/ScriptedFileDialogs.h"

#include "files/LoadSave.h"
#include "program/RecordingWiring.h"
#include "recordwindow/RecordWindow.h"
#include "recordwindow/RecordWindowLogic.h"
#include "mainwindow/ComponentUploadEvents.h"
#include "recorder/FastScopeRun.h"
#include "recorder/RecorderState.h"

#include "qoma/sim/DriveBehaviours.h"
#include "qoma/sim/VendorBusFrontEnd.h"
#include "sim/drive/program/DrivesimProcess.h"
#include "fixtures/TempFolder.h"

#include "mainwindow/frmMain.h"

#include <QAction>

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <chrono>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

constexpr int kCom = 7;
constexpr unsigned kBaud = 115200;
constexpr int kUploadLimitMilliseconds = 60000;
// The connect and the upload over DeviceNet to a drive process of its own
// take far longer on a loaded machine.
constexpr int kDeviceNetUploadLimitMilliseconds = 240000;

// The component's end of an upload as the program's handler gets it.
struct UploadEnd {
    explicit UploadEnd(Schicht4& link)
    {
        const auto handler = link.onUploadEvents.onUploadFinished;
        link.onUploadEvents.onUploadFinished = [this, handler](LONG session, LONG error) {
            finished = true;
            result = error;
            handler(session, error);
        };
    }
    bool wait() const
    {
        return QTest::qWaitFor([&] { return finished; }, kUploadLimitMilliseconds);
    }
    bool finished = false;
    long result = 0;
};

// The drive closes the upload once the component fetched a block, so the
// component's next block is refused.
void breakOffAfterTheFirstBlock(sim::DriveCore& drive)
{
    const auto served = [](const std::vector<sim::AccessRecord>& log) {
        return std::any_of(log.begin(), log.end(),
                           [](const sim::AccessRecord& a) { return a.kind == sim::AccessKind::UploadBlock; });
    };
    ASSERT_TRUE(drive.waitForLog(served, std::chrono::milliseconds(kUploadLimitMilliseconds)));
    drive.uploadEnd(0x0100);
}

class ComponentRecordingTest : public RegisteredDrive, public ProgramFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(component.registered());
        ASSERT_TRUE(driveFromSampleFile(drive, kServoSample));
        sim::addDriveBehaviours(drive);
        addRecordedSignals(drive);
        // The serial library under the component carries at most 49 data bytes a block.
        drive.setRecorderBlockBytes(40);
        ASSERT_TRUE(connectAtStart(test.state, kCom, kBaud));
        ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
        window.onRecordingValues = [this] { triggerLevel = takeFourSignalSetUp(program.recorder(), drive); };
        program.componentUploads().recordingWindow = [this] { return &window; };
        load();
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
        ASSERT_TRUE(link.gFieldbusDevice);
    }

    // What the recording window's start does on the component's road.
    void armAndStartUpload()
    {
        FastScopeRun run(test.state, program.recorder(), link, window, nullptr);
        run.setFastScopeParameter();
        ASSERT_EQ(run.GetOrsaStatus(), recorder::kUploading);
        window.setProgressVisible(true);
        window.setStartEnabled(false);
        ASSERT_TRUE(link.startUpload());
    }
    bool waitForDrawings(int count)
    {
        return QTest::qWaitFor([&] { return window.drawings >= count; }, kUploadLimitMilliseconds);
    }
    // The dump lands in the process's current folder: the test's own.
    QString dumpPath() { return current.filePath(program.componentUploads().dumpPath); }

    CurrentFolder current;
    RecordingWindowDouble window;
    double triggerLevel = 0;
};

TEST_F(ComponentRecordingTest, UploadThroughTheComponentComesBackSampleForSample)
{
    armAndStartUpload();
    ASSERT_TRUE(waitForDrawings(1));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    RecorderState& recorder = program.recorder();
    EXPECT_EQ(recorder.gOrsaDatenstring, driveCopy(drive));
    expectSamplesOfTheDrive(recorder.gOrsaParam, drive, triggerLevel);
    EXPECT_TRUE(QFile::exists(dumpPath()));
    EXPECT_FALSE(window.progress.empty()) << "each packet moves the bar";
    EXPECT_DOUBLE_EQ(window.progress.back(), 100);
    EXPECT_FALSE(window.progressVisible);
    EXPECT_TRUE(window.startEnabled);
}

TEST_F(ComponentRecordingTest, ContinuousRecordingArmsAndUploadsTheNextRun)
{
    window.continuous = true;
    armAndStartUpload();
    ASSERT_TRUE(waitForDrawings(1));
    const QString first = program.recorder().gOrsaDatenstring;
    // The first run's end armed the recorder again and asked for the next upload.
    ASSERT_TRUE(waitForDrawings(2));
    window.continuous = false;
    ASSERT_TRUE(waitForDrawings(3));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    // The last run's end armed nothing more.
    EXPECT_FALSE(QTest::qWaitFor([&] { return window.drawings > 3; }, 500));
    EXPECT_NE(program.recorder().gOrsaDatenstring, first) << "a new recording, not the old one again";
    EXPECT_EQ(program.recorder().gOrsaDatenstring, driveCopy(drive));
    expectSamplesOfTheDrive(program.recorder().gOrsaParam, drive, triggerLevel);
}

TEST_F(ComponentRecordingTest, StoppedUploadDecodesNothing)
{
    UploadEnd end(link);
    // Stopped at its first packet, as the recording window's cancel does.
    const auto packets = link.onUploadEvents.onNextPacket;
    link.onUploadEvents.onNextPacket = [&](LONG session, LONG packet) {
        packets(session, packet);
        link.stopUpload();
    };
    armAndStartUpload();
    ASSERT_TRUE(end.wait());
    EXPECT_NE(end.result, 0);
    EXPECT_EQ(window.drawings, 0);
    EXPECT_EQ(program.recorder().gOrsaParam.channelCount(), 0);
    EXPECT_FALSE(QFile::exists(dumpPath()));
    // An upload that ended with an error changes nothing in the window: its
    // progress frame stays until Cancel, without a box.
    EXPECT_TRUE(window.progressVisible);
    EXPECT_FALSE(window.startEnabled);
    EXPECT_TRUE(test.messages.shown.empty());
}

TEST_F(ComponentRecordingTest, AnUploadTheDriveBreaksOffChangesNothingInTheWindow)
{
    UploadEnd end(link);
    // The drive falls silent after the first packet.
    const auto packets = link.onUploadEvents.onNextPacket;
    link.onUploadEvents.onNextPacket = [&](LONG session, LONG packet) {
        packets(session, packet);
        sim::FaultSwitches silent;
        silent.noAnswer = true;
        drive.setFaults(silent);
    };
    armAndStartUpload();
    ASSERT_TRUE(end.wait());
    drive.setFaults({});
    EXPECT_NE(end.result, 0);
    EXPECT_EQ(window.drawings, 0);
    EXPECT_EQ(program.recorder().gOrsaParam.channelCount(), 0);
    EXPECT_FALSE(QFile::exists(dumpPath()));
    EXPECT_TRUE(window.progressVisible);
    EXPECT_FALSE(window.startEnabled);
}

// An upload the drive breaks off (it closes the upload after a block, so the
// component's next block is refused) ends with an error; the recording kept
// is the last whole one, or none: a parameter file saved then holds that one
// whole, or no recording, and the broken one is not drawn.
TEST_F(ComponentRecordingTest, ABrokenOffUploadLeavesTheLastWholeRecordingToSave)
{
    UploadEnd end(link);
    const auto brokenOff = [&] {
        end.finished = false;
        drive.clearAccessLog();
        armAndStartUpload();
        breakOffAfterTheFirstBlock(drive);
        ASSERT_TRUE(end.wait());
        EXPECT_NE(end.result, 0) << "the upload was not broken off";
    };
    const QString path = current.filePath(QStringLiteral("broken-off.qrx"));

    // The first upload broken off: no recording.
    brokenOff();
    ASSERT_TRUE(program.loadSave().saveParameterFile(path));
    EXPECT_TRUE(savedRecording(path).isNull()) << "the file keeps no recording";
    EXPECT_TRUE(program.recorder().gOrsaDatenstring.isEmpty());

    // A whole one, then one broken off: the whole one.
    armAndStartUpload();
    ASSERT_TRUE(waitForDrawings(1));
    const QString whole = program.recorder().gOrsaDatenstring;
    ASSERT_EQ(whole, driveCopy(drive));
    const orsaParam kept = program.recorder().gOrsaParam;
    brokenOff();
    ASSERT_TRUE(program.loadSave().saveParameterFile(path));
    EXPECT_EQ(savedRecording(path), whole) << "the file keeps the last whole recording";
    EXPECT_EQ(program.recorder().gOrsaDatenstring, whole);
    EXPECT_EQ(window.drawings, 1);
    const orsaParam& record = program.recorder().gOrsaParam;
    ASSERT_EQ(record.pointCount(), kept.pointCount());
    for (int p : {1, kept.pointCount()})
        for (int c = 1; c <= 4; ++c) EXPECT_EQ(record.ChanData(c, p), kept.ChanData(c, p)) << c << ',' << p;
}

// The file dialogs a test answers, made before the program that asks them.
struct AnsweredFileDialogs {
    ScriptedFileDialogs dialogs;
};

// The program whole on the component's road: its recording window started
// from its toolbar, its files saved and opened from its menu.
class ComponentRecordingProgram : public RegisteredDrive, public AnsweredFileDialogs, public ProgramFixture {
protected:
    ComponentRecordingProgram() : ProgramFixture({}, &dialogs) {}
    void SetUp() override
    {
        ASSERT_TRUE(component.registered());
        ASSERT_TRUE(driveFromSampleFile(drive, kServoSample));
        sim::addDriveBehaviours(drive);
        drive.setRecorderBlockBytes(40);
        ASSERT_TRUE(connectAtStart(test.state, kCom, kBaud));
        ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
        load();
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        test.messages.shown.clear();
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
        ASSERT_TRUE(test.state.gUseComponent);
        window->menuCommand(QStringLiteral("mnuAufzeichnung"));
        ASSERT_NE(scope(), nullptr);
    }
    RecordWindowLogic* scope() { return program.recordingWiring().window().logic(); }
    // These signals, no trigger: the recorder fills its buffer at once.
    void chooseSignals(const QStringList& names)
    {
        scope()->RemoveAllSignal();
        for (const QString& name : names) {
            const int entry = int(scope()->state().cbSignale.items.indexOf(name));
            ASSERT_GE(entry, 0) << name.toStdString();
            scope()->cbSignale_Click(entry);
        }
        ASSERT_EQ(scope()->state().listSignale, names);
        scope()->cbTimebase_Click(0);
        scope()->cbSlope_Click(0);
    }

    CurrentFolder current;
};

// A start whose upload the drive breaks off arms the slots with the list as
// it then stands: after a whole recording of Tle and Uz and such a start with
// the list changed to Uz and Imax, the recording kept is drawn, saved and
// opened again with its own signals, never under the slots' new ones.
TEST_F(ComponentRecordingProgram, AKeptRecordingIsDrawnSavedAndOpenedWithItsOwnSignals)
{
    UploadEnd end(link);
    chooseSignals({QStringLiteral("Tle"), QStringLiteral("Uz")});
    scope()->Toolbar_ButtonClick(button::kStart);
    ASSERT_TRUE(end.wait());
    ASSERT_EQ(end.result, 0);
    const QString whole = program.recorder().gOrsaDatenstring;
    ASSERT_EQ(whole, driveCopy(drive));
    const QList<DrawnCurve> drawn = drawnCurves(scope()->chart());
    ASSERT_EQ(drawn.size(), 2);
    ASSERT_TRUE(drawn[0].axisTitle.startsWith(QStringLiteral("Tle "))) << drawn[0].axisTitle.toStdString();
    ASSERT_TRUE(drawn[1].axisTitle.startsWith(QStringLiteral("Uz "))) << drawn[1].axisTitle.toStdString();
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();

    chooseSignals({QStringLiteral("Uz"), QStringLiteral("Imax")});
    end.finished = false;
    drive.clearAccessLog();
    scope()->Toolbar_ButtonClick(button::kStart);
    breakOffAfterTheFirstBlock(drive);
    ASSERT_TRUE(end.wait());
    ASSERT_NE(end.result, 0) << "the upload was not broken off";
    ASSERT_EQ(program.recorder().gOrsaDatenstring, whole);
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();

    // Drawn again ("Graphic view"): its own curves, names and scales.
    scope()->Toolbar_ButtonClick(button::kGraphicView);
    EXPECT_EQ(drawnCurves(scope()->chart()), drawn);

    // Saved: its data with its own signals.
    const QString path = current.filePath(QStringLiteral("kept.qrx"));
    dialogs.answers = {path};
    window->menuCommand(QStringLiteral("mnuFileSaveAs"));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    EXPECT_EQ(savedRecording(path), whole);
    EXPECT_EQ(savedSignalLines(path, 2), "28,7,,\"Tle\",\"INT16\"|28,6,,\"Uz\",\"UINT16\"");

    // Opened again: drawn as it was recorded.
    dialogs.answers = {path};
    window->menuCommand(QStringLiteral("mnuFileOpen"));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gParameterFileName, path);
    EXPECT_EQ(drawnCurves(scope()->chart()), drawn);
}

// Group 50 of the data section as description files of the field list it:
// other objects than the recorder's, in other sizes (the transfer word at
// 50.15, 16-bit addresses at 50.18 and 50.19).
constexpr const char* kFieldRecorderRows[] = {
    "50,2,FSCOPE_COMMAND,Command,0,UINT16,1,0,0,0,7,1,0,0x2032,2,0",
    "50,3,FSCOPE_STATUS,Status,0,UINT16,0,0,0,,,1,0,0x2032,3,0",
    "50,4,FSCOPE_TIMEBASE,Timebase,0,UINT16,1,0,1,1,1000,1,0,0x2032,4,0",
    "50,5,FSCOPE_V1L,V1L,0,UINT32,1,0,0,,,1,0,0x2032,5,0",
    "50,6,FSCOPE_V2L,V2L,0,UINT32,1,0,0,,,1,0,0x2032,6,0",
    "50,7,FSCOPE_BUFFERSIZE,Buffersize,0,UINT16,0,0,2048,,,1,0,0x2032,7,0",
    "50,8,FSCOPE_TRIGOP,Trigop,0,UINT16,1,0,0,0,5,1,0,0x2032,8,0",
    "50,9,FSCOPE_V3L,V3L,0,UINT32,1,0,0,,,1,0,0x2032,9,0",
    "50,10,FSCOPE_DELAYTRIG,Delaytrig,0,INT16,1,0,0,-100,100,1,0,0x2032,10,0",
    "50,11,FSCOPE_TRIGMASK1,Trigmask1,0,UINT32,1,0,0,,,1,0,0x2032,11,0",
    "50,12,FSCOPE_TRIGMASK2,Trigmask2,0,UINT32,1,0,0,,,1,0,0x2032,12,0",
    "50,13,FSCOPE_TRIGVAL1,Trigval1,0,INT32,1,0,0,,,1,0,0x2032,13,0",
    "50,14,FSCOPE_TRIGVAL2,Trigval2,0,INT32,1,0,0,,,1,0,0x2032,14,0",
    "50,15,FSCOPE_DATATRANSFER,Datatransfer,0,UINT16,1,0,0,,,1,0,0x2032,15,0",
    "50,18,FSCOPE_LOADR,Loadr,0,UINT16,1,0,0,,,1,0,0x2032,18,0",
    "50,19,FSCOPE_LOADRTRI,Loadrtri,0,UINT16,1,0,0,,,1,0,0x2032,19,0",
};

// The sample with those rows in place of its own group 50 rows (of every
// section: its texts name the sample's objects).
QByteArray withFieldRecorderRows(const QByteArray& sample)
{
    QList<QByteArray> lines = sample.split('\n');
    qsizetype insertAt = -1;
    for (qsizetype i = 0; i < lines.size();) {
        if (lines[i].startsWith("50,")) {
            if (insertAt < 0) insertAt = i;
            lines.removeAt(i);
            continue;
        }
        ++i;
    }
    if (insertAt < 0) return {};
    for (const char* row : kFieldRecorderRows) lines.insert(insertAt++, QByteArray(row) + '\r');
    return lines.join('\n');
}

// The drive's DC bus voltage, 28.6, UINT16 with its sample value.
constexpr qint16 kUzIndex = 28;
constexpr qint16 kUzSubindex = 6;
constexpr quint32 kUzValue = 3250;

class ComponentDeviceNetRecordingTest : public ::testing::Test {
protected:
    ComponentDeviceNetRecordingTest() : folder("qoma-dn-recording") {}

    void SetUp() override
    {
        ASSERT_TRUE(registration.registered());
        const std::string socket = (folder.path() / "bus").string();
        drivesim = std::make_unique<testing::DrivesimProcess>(
            std::vector<std::string>{"--bus", socket, "--description",
                                     (kSampleDatabase + u'/' + kServoSample).toStdString()},
            folder.path());
        ASSERT_TRUE(drivesim->lineStartingWith("Vendor bus:")) << drivesim->errors();
        ::setenv(sim::VendorBusFrontEnd::kSocketVariable, socket.c_str(), 1);
        ASSERT_TRUE(registration.writeSettings("DeviceNetCan", {{"InterfaceID", "1"},
                                                                {"Baudrate", "125k"},
                                                                {"DeviceAddress", "63"},
                                                                {"DontShow", "1"},
                                                                {"NodeGuard", "<Enabled>0</Enabled>"}}));
        fixture = std::make_unique<Program>(programOptions(test, {}));
        TestSettings::clear();
        // The program's description file lists group 50 as files of the
        // field do; the drive is the sample's, whose recorder is the table's.
        QFile sample(kSampleDatabase + u'/' + kServoSample);
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        const QByteArray description = withFieldRecorderRows(sample.readAll());
        ASSERT_FALSE(description.isEmpty());
        ASSERT_TRUE(QDir(test.state.programFolder).mkpath(QStringLiteral("database")));
        QFile installed(databaseFilePath(test.state.programFolder, kServoSample));
        ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
        ASSERT_EQ(installed.write(description), description.size());
        installed.close();
        fixture->loadMainWindow();
        fixture->link().setLastSettingsPath(QString::fromStdString(registration.settingsFolder()));
    }
    void TearDown() override
    {
        fixture.reset();
        ::unsetenv(sim::VendorBusFrontEnd::kSocketVariable);
        if (drivesim) {
            EXPECT_EQ(drivesim->finish(SIGTERM), 0);
        }
    }

    ComponentRegistration registration;
    qoma::com::QtApartmentPump pump;
    qoma::testing::TempFolder folder;
    std::unique_ptr<testing::DrivesimProcess> drivesim;
    TestState test;
    // The dump lands in the process's current folder: the test's own.
    CurrentFolder current;
    std::unique_ptr<Program> fixture;
    RecordingWindowDouble window;
};

TEST_F(ComponentDeviceNetRecordingTest, RecordsTheDcBusVoltageAtItsValue)
{
    fixture->mainForm()->entry(QStringLiteral("mnuConnectCAN"))->trigger();
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    Schicht4& link = fixture->link();
    ASSERT_TRUE(link.gFieldbusDevice);
    ASSERT_EQ(link.readObject(kUzIndex, kUzSubindex, QString()), QStringLiteral("00000CB2"));

    // What the recording window hands over: the voltage in slot 1, 1 ms, no trigger.
    RecorderState& recorder = fixture->recorder();
    window.onRecordingValues = [&recorder] {
        Recording& r = recorder.gRecording;
        r.removeSignals();
        for (int i = 0; i < 4; ++i) r.AddSignal();
        r.InitAll();
        const cntrlParamPtr uz = signalAt(kUzIndex, kUzSubindex, "UINT16");
        r.Signals[0]->SigPar = uz;
        r.Signals[0]->wert = uz->addressValue();
        r.Timebase.wert = 1000;
        recorder.gTrigger.InitAll();
        recorder.gTrigger.Slope.wert = 0;
    };
    fixture->componentUploads().recordingWindow = [this] { return &window; };
    FastScopeRun run(test.state, recorder, link, window, nullptr);
    run.setFastScopeParameter();
    ASSERT_EQ(run.GetOrsaStatus(), recorder::kUploading);
    window.setProgressVisible(true);
    ASSERT_TRUE(link.startUpload());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.drawings >= 1; }, kDeviceNetUploadLimitMilliseconds));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();

    const orsaParam& record = recorder.gOrsaParam;
    ASSERT_EQ(record.channelCount(), 1);
    ASSERT_GT(record.pointCount(), 0);
    EXPECT_EQ(record.Channel(1, 1).getHighWd(), QStringLiteral("001C"));
    EXPECT_EQ(record.Channel(1, 1).getLowWd(), QStringLiteral("0006"));
    for (int p = 1; p <= record.pointCount(); ++p) ASSERT_EQ(record.ChanData(1, p), kUzValue) << p;
}

} // namespace
} // namespace qoma::guitest
