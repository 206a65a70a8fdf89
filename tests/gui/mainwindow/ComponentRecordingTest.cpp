// A recording through the real component against the simulated drive: the
// program connects over Modbus RTU, the recorder is set up, armed and polled
// until the drive triggered and filled its buffer, the component uploads it,
// and the program's upload-event handlers decode, dump and draw it; every
// sample is compared with the drive's own copy. Continuous recording arms the
// next run from the end of the last; a stopped upload decodes nothing.
#include "ProgramFixture.h"
#include "link/RegisteredRtuDrive.h"
#include "link/SampleDrive.h"
#include "recorder/DriveRecording.h"
#include "recorder/RecordingWindowDouble.h"

#include "mainwindow/ComponentUploadEvents.h"
#include "recorder/FastScopeRun.h"
#include "recorder/RecorderState.h"

#include "qoma/sim/DriveBehaviours.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

constexpr int kCom = 7;
constexpr unsigned kBaud = 115200;
constexpr int kUploadLimitMilliseconds = 60000;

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
        program.componentUploads().pollLimitMs = 20000;
        load();
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
        ASSERT_TRUE(link.gFieldbusDevice);
    }

    // What the recording window's start does on the component's road.
    void armAndStartUpload()
    {
        FastScopeRun run(test.state, program.recorder(), link, window, nullptr);
        run.pollLimitMs = 20000;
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
    QString dumpPath() { return program.componentUploads().dumpPath; }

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
    bool finished = false;
    long result = 0;
    const auto handler = link.onUploadEvents.onUploadFinished;
    link.onUploadEvents.onUploadFinished = [&](LONG session, LONG error) {
        finished = true;
        result = error;
        handler(session, error);
    };
    // Stopped at its first packet, as the recording window's cancel does.
    const auto packets = link.onUploadEvents.onNextPacket;
    link.onUploadEvents.onNextPacket = [&](LONG session, LONG packet) {
        packets(session, packet);
        link.stopUpload();
    };
    armAndStartUpload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, kUploadLimitMilliseconds));
    EXPECT_NE(result, 0);
    EXPECT_EQ(window.drawings, 0);
    EXPECT_EQ(program.recorder().gOrsaParam.channelCount(), 0);
    EXPECT_FALSE(QFile::exists(dumpPath()));
    // The user's own cancel: the progress ends without a box.
    EXPECT_FALSE(window.progressVisible);
    EXPECT_TRUE(window.startEnabled);
    EXPECT_TRUE(test.messages.shown.empty());
}

TEST_F(ComponentRecordingTest, AnUploadTheDriveBreaksOffEndsTheProgressWithItsError)
{
    bool finished = false;
    long result = 0;
    const auto handler = link.onUploadEvents.onUploadFinished;
    link.onUploadEvents.onUploadFinished = [&](LONG session, LONG error) {
        finished = true;
        result = error;
        handler(session, error);
    };
    // The drive falls silent after the first packet.
    const auto packets = link.onUploadEvents.onNextPacket;
    link.onUploadEvents.onNextPacket = [&](LONG session, LONG packet) {
        packets(session, packet);
        sim::FaultSwitches silent;
        silent.noAnswer = true;
        drive.setFaults(silent);
    };
    armAndStartUpload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, kUploadLimitMilliseconds));
    drive.setFaults({});
    EXPECT_NE(result, 0);
    EXPECT_EQ(window.drawings, 0);
    EXPECT_FALSE(window.progressVisible);
    EXPECT_TRUE(window.startEnabled);
    bool named = false;
    for (const auto& shown : test.messages.shown)
        named = named || (shown.text.contains(QStringLiteral("could not be uploaded")) &&
                          shown.text.contains(QStringLiteral("(error %1)").arg(result)));
    EXPECT_TRUE(named);
}

} // namespace
} // namespace qoma::guitest
