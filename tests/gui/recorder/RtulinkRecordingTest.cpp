// A whole recording against the simulated drive over the serial Modbus
// library: four signals and a trigger set up, the recorder armed, started and
// polled until the drive triggered and filled its buffer, the buffer fetched
// with the upload service, decoded and dumped, and every sample compared with
// the drive's own copy. A drive that stops answering mid-upload fails the
// upload and leaves nothing decoded.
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
#include "support/CountingSignal.h"
#include "support/RtulinkObjects.h"
#include "support/TestState.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace qoma::gui {
namespace {

constexpr std::uint16_t kCom = 7;

using Ramp = guitest::CountingSignal;
using RtulinkObjects = guitest::RtulinkObjects;

cntrlParamPtr signalAt(qint16 index, qint16 subindex, const char* type)
{
    auto signal = std::make_shared<cntrlParam>();
    signal->Index = index;
    signal->subindex = subindex;
    signal->datentyp = QString::fromLatin1(type);
    return signal;
}

class RtulinkRecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::addDriveBehaviours(drive);
        drive.addBehaviour(std::make_shared<Ramp>());
        drive.define(99, 3, {0xFFFE, 2});
        drive.define(99, 5, {0x12345678, 4});
        drive.setRecorderBlockBytes(100);
        rtu = std::make_unique<sim::RtuFrontEnd>(drive, sim::RtuSettings{});
        ports.link(kCom, rtu->devicePath());
        ASSERT_EQ(mbOpen(kCom, 115200, 0), nullptr);
        ASSERT_EQ(SetTimeout(20, 500, 1000), nullptr);
        test.state.gConnectionKind = 4;
        test.state.gModbusAddrHex = QStringLiteral("01");
        window.onRecordingValues = [this] { takeSetUp(); };
        run.pollLimitMs = 20000;
        run.dumpPath = QDir(test.state.programFolder).filePath(QString::fromLatin1(kOrsaDumpFile));
    }
    void TearDown() override
    {
        mbClose();
        rtu.reset();
    }
    // What the recording window would hand over: four signals, a timebase of
    // 1 ms, and a rising edge of the ramp as the trigger.
    void takeSetUp()
    {
        Recording& r = recorder.gRecording;
        r.removeSignals();
        for (int i = 0; i < 4; ++i) r.AddSignal();
        r.InitAll();
        const cntrlParamPtr chosen[] = {signalAt(99, 4, "INT32"), signalAt(99, 3, "INT16"), signalAt(99, 5, "UINT32"),
                                         signalAt(46, 10, "INT32")};
        for (int i = 0; i < 4; ++i) {
            r.Signals[i]->SigPar = chosen[i];
            r.Signals[i]->wert = chosen[i]->addressValue();
        }
        r.Timebase.wert = 1000;
        Trigger& t = recorder.gTrigger;
        t.InitAll();
        t.Trigger.SigPar = chosen[0];
        t.Trigger.wert = chosen[0]->addressValue();
        t.Slope.wert = 1;
        // The ramp passes this level a few accesses after the start.
        triggerLevel = *drive.value(99, 4) + 40;
        t.Level1.wert = triggerLevel;
    }
    QString driveCopy() const
    {
        QString text;
        for (std::uint8_t byte : drive.recorderData()) text += QString::number(byte, 16).toUpper().rightJustified(2, u'0');
        return text;
    }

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
    run.setFastScopeParameter();
    EXPECT_EQ(drive.value(50, 19), 0x00040063u);
    EXPECT_EQ(drive.value(50, 8), 1u);
    ASSERT_TRUE(run.testRunORSA()) << (test.messages.shown.empty() ? std::string() : test.messages.shown.back().text.toStdString());
    EXPECT_EQ(window.statuses.back(), 2);
    EXPECT_EQ(recorder.gOrsaDatenstring, driveCopy());

    const orsaParam& r = recorder.gOrsaParam;
    ASSERT_EQ(r.channelCount(), 4);
    ASSERT_EQ(r.pointCount(), 512);
    EXPECT_EQ(r.SampleTime.getDouble(QStringLiteral("UINT32")), 1000);
    EXPECT_EQ(r.Channel(1, 2).getHighWd(), QStringLiteral("0063"));
    EXPECT_EQ(r.Channel(1, 2).getLowWd(), QStringLiteral("0003"));
    const std::vector<std::uint8_t> copy = drive.recorderData();
    const std::size_t samplesAt = std::size_t(orsaParam::bufferLength(4, 512, 1)) / 2 - 4 * 512 * 4;
    for (int p = 1; p <= 512; ++p) {
        for (int c = 1; c <= 4; ++c) {
            const std::size_t at = samplesAt + std::size_t((p - 1) * 4 + (c - 1)) * 4;
            const std::uint32_t recorded = std::uint32_t(copy[at] << 8 | copy[at + 1]) |
                                           std::uint32_t(copy[at + 2] << 8 | copy[at + 3]) << 16;
            ASSERT_EQ(r.ChanData(c, p).getDouble(QStringLiteral("UINT32")), recorded) << c << "," << p;
        }
        EXPECT_EQ(r.ChanData(2, p).getDouble(QStringLiteral("INT16")), -2);
        EXPECT_EQ(r.ChanData(3, p).getDouble(QStringLiteral("UINT32")), 0x12345678);
    }
    EXPECT_GE(r.ChanData(1, 1).getDouble(QStringLiteral("INT32")), triggerLevel) << "recorded from the trigger on";
    EXPECT_EQ(r.TriggerDatTab(3, 1).getDouble(QStringLiteral("INT32")), r.ChanData(1, 1).getDouble(QStringLiteral("INT32")));
    EXPECT_GT(r.ChanData(1, 512).getDouble(QStringLiteral("INT32")), r.ChanData(1, 1).getDouble(QStringLiteral("INT32")));
    EXPECT_TRUE(QFileInfo::exists(run.dumpPath));

    // The next recording starts from the stop that arming writes.
    run.setFastScopeParameter();
    EXPECT_EQ(drive.value(50, 5), 3u);
    ASSERT_TRUE(run.testRunORSA());
    EXPECT_EQ(recorder.gOrsaDatenstring, driveCopy());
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
