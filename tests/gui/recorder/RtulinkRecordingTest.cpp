// A whole recording against the simulated drive over the serial Modbus
// library: four signals and a trigger set up, the recorder armed, started and
// polled until the drive triggered and filled its buffer, the buffer fetched
// with the upload service, decoded and dumped, and every sample compared with
// the drive's own copy. A drive that stops answering mid-upload fails the
// upload and leaves nothing decoded.
#include "recorder/DriveRecording.h"
#include "recorder/FastScopeRun.h"
#include "recorder/OrsaDump.h"
#include "recorder/OrsaUpload.h"
#include "recorder/RecorderState.h"
#include "recorder/RecordingWindowDouble.h"
#include "recorder/RtulinkDirect.h"

#include "core/ValueConversions.h"
#include "core/services/ObjectAccessServices.h"
#include "fixtures/rtu/PortFolder.h"
#include "qoma/sim/DriveBehaviours.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"
#include "rtulink/rtulink.h"
#include "support/RtulinkObjects.h"
#include "support/TestState.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace qoma::gui {
namespace {

constexpr std::uint16_t kCom = 7;

using RtulinkObjects = guitest::RtulinkObjects;

class RtulinkRecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::addDriveBehaviours(drive);
        guitest::addRecordedSignals(drive);
        drive.setRecorderBlockBytes(100);
        rtu = std::make_unique<sim::RtuFrontEnd>(drive, sim::RtuSettings{});
        ports.link(kCom, rtu->devicePath());
        ASSERT_EQ(mbOpen(kCom, 115200, 0), nullptr);
        ASSERT_EQ(SetTimeout(20, 500, 1000), nullptr);
        test.state.gConnectionKind = 4;
        test.state.gModbusAddrHex = QStringLiteral("01");
        window.onRecordingValues = [this] { takeSetUp(); };
        run.dumpPath = QDir(test.state.programFolder).filePath(QString::fromLatin1(kOrsaDumpFile));
    }
    void TearDown() override
    {
        mbClose();
        rtu.reset();
    }
    void takeSetUp() { triggerLevel = guitest::takeFourSignalSetUp(recorder, drive); }

    double triggerLevel = 0;
    testing::PortFolder ports;
    sim::DriveCore drive;
    std::unique_ptr<sim::RtuFrontEnd> rtu;
    guitest::TestState test;
    RecorderState recorder;
    RtulinkObjects link;
    RtulinkDirect direct{QString::fromLatin1(QOMA_RTULINK_FOLDER)};
    guitest::RecordingWindowDouble window;
    OrsaUpload upload{test.state, recorder, direct, &window};
    FastScopeRun run{test.state, recorder, link, window, &upload};
};

TEST_F(RtulinkRecordingTest, RecordingComesBackSampleForSample)
{
    recorder.gScopeComment = QStringLiteral("the recording's before");
    run.setFastScopeParameter();
    EXPECT_EQ(drive.value(50, 19), 0x00040063u);
    EXPECT_EQ(drive.value(50, 8), 1u);
    ASSERT_TRUE(run.testRunORSA()) << (test.messages.shown.empty() ? std::string() : test.messages.shown.back().text.toStdString());
    EXPECT_EQ(window.statuses.back(), 2);
    EXPECT_EQ(recorder.gOrsaDatenstring, guitest::driveCopy(drive));
    guitest::expectSamplesOfTheDrive(recorder.gOrsaParam, drive, triggerLevel);
    EXPECT_TRUE(QFileInfo::exists(run.dumpPath));
    EXPECT_TRUE(recorder.gScopeComment.isEmpty()) << "a new recording has no comment yet";

    // The next recording starts from the stop that arming writes.
    run.setFastScopeParameter();
    EXPECT_EQ(drive.value(50, 5), 3u);
    ASSERT_TRUE(run.testRunORSA());
    EXPECT_EQ(recorder.gOrsaDatenstring, guitest::driveCopy(drive));
}

// The upload's answer buffer holds 250 characters. Blocks of 116 bytes make
// replies of 125 bytes whose digits fill it exactly, without a terminator:
// they come back whole, and nothing is read beyond the buffer (the sanitizer
// build shows it). One byte more does not fit: the library refuses the
// reply and the upload fails with its text.
TEST_F(RtulinkRecordingTest, BlockRepliesUpToTheAnswerBufferAndNotBeyond)
{
    drive.setRecorderBlockBytes(116);
    run.setFastScopeParameter();
    ASSERT_TRUE(run.testRunORSA()) << (test.messages.shown.empty() ? std::string() : test.messages.shown.back().text.toStdString());
    EXPECT_EQ(recorder.gOrsaDatenstring, guitest::driveCopy(drive));
    EXPECT_TRUE(test.messages.shown.empty());

    drive.setRecorderBlockBytes(117);
    run.setFastScopeParameter();
    EXPECT_FALSE(run.testRunORSA());
    ASSERT_FALSE(test.messages.shown.empty());
    EXPECT_EQ(test.messages.shown[0].text,
              QStringLiteral("Fehler in RunORSAUpload Retcode = ERRDLL:response buffer to small"));
}

TEST_F(RtulinkRecordingTest, DriveFallingSilentMidUploadDecodesNothing)
{
    run.setFastScopeParameter();
    ASSERT_EQ(run.GetOrsaStatus(), 2);
    ASSERT_EQ(run.testGetOrsaStatus(), 2);
    sim::FaultSwitches faults;
    faults.deadAfterAnswers = 5;
    drive.setFaults(faults);
    EXPECT_FALSE(run.RunORSA());
    EXPECT_EQ(recorder.gOrsaParam.channelCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(run.dumpPath));
    ASSERT_FALSE(test.messages.shown.empty());
    EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("Fehler in RunORSAUpload")));
}

} // namespace
} // namespace qoma::gui
