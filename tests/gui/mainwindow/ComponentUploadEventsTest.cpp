// The main window's handlers of the component's upload events: the progress
// each packet shows, what the end does with a good, a failed and a refused
// buffer, and the continuous recording's re-arm on every road.
#include "mainwindow/ComponentUploadEvents.h"

#include "core/services/ComponentUploadServices.h"
#include "params/ObjectAccessDouble.h"
#include "recorder/FastScopeRun.h"
#include "recorder/OrsaBufferBuilder.h"
#include "recorder/OrsaDump.h"
#include "recorder/RecorderState.h"
#include "recorder/RecordingWindowDouble.h"
#include "support/TestState.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <deque>

namespace qoma::gui {
namespace {

class UploadDouble : public ComponentUploadServices {
public:
    bool startUpload() override
    {
        ++starts;
        return accepts;
    }
    void stopUpload() override { ++stops; }
    QString uploadBuffer() override { return buffer; }
    QString uploadErrorText(long errorValue) override
    {
        asked.push_back(errorValue);
        return errorText;
    }

    QString buffer;
    QString errorText;
    std::vector<long> asked;
    bool accepts = true;
    int starts = 0;
    int stops = 0;
};

class ComponentUploadEventsTest : public ::testing::Test {
protected:
    ComponentUploadEventsTest()
    {
        test.state.gConnectionKind = 4;
        events.recordingWindow = [this] { return &window; };
        events.dumpPath = QDir(test.state.programFolder).filePath(QString::fromLatin1(kOrsaDumpFile));
        // Each status read takes the next scripted answer.
        link.onRead = [this](qint16 index, qint16 subindex) {
            if (index != 50 || subindex != 5 || statuses.empty()) return;
            link.objects[{50, 5}] = statuses.front();
            if (statuses.size() > 1) statuses.pop_front();
        };
        window.startEnabled = false;
        window.progressVisible = true;
    }
    bool startWritten() const
    {
        for (const auto& w : link.writes)
            if (w.index == 50 && w.subindex == 1 && w.valueText == QStringLiteral(" 1")) return true;
        return false;
    }

    guitest::TestState test;
    RecorderState recorder;
    guitest::ObjectAccessDouble link;
    guitest::RecordingWindowDouble window;
    UploadDouble upload;
    std::deque<QString> statuses;
    ComponentUploadEvents events{test.state, recorder, link, upload};
    const QString good = guitest::OrsaBufferBuilder::counting(4, 8).text();
};

// The packets move the progress only: the recording kept is the last whole one.
TEST_F(ComponentUploadEventsTest, PacketsMoveTheProgressUpTo3200Characters)
{
    recorder.gOrsaDatenstring = good;
    upload.buffer = QString(800, u'0');
    events.fieldbusDevice_onNextPacket(1, 2);
    upload.buffer = QString(3199, u'0');
    events.fieldbusDevice_onNextPacket(1, 3);
    upload.buffer = QString(3200, u'0');
    events.fieldbusDevice_onNextPacket(1, 4);
    EXPECT_EQ(recorder.gOrsaDatenstring, good);
    ASSERT_EQ(window.progress.size(), 2u) << "from 3200 characters on the bar keeps its value";
    EXPECT_DOUBLE_EQ(window.progress[0], 25);
    EXPECT_DOUBLE_EQ(window.progress[1], 3199 * 100.0 / 3200);
}

TEST_F(ComponentUploadEventsTest, FinishedUploadIsDecodedDumpedAndDrawn)
{
    upload.buffer = good;
    events.fieldbusDevice_onUploadFinished(1, 0);
    EXPECT_EQ(recorder.gOrsaDatenstring, good);
    EXPECT_EQ(recorder.gOrsaParam.channelCount(), 4);
    EXPECT_EQ(recorder.gOrsaParam.pointCount(), 8);
    EXPECT_EQ(recorder.gOrsaParam.ChanData(4, 8), 32u);
    EXPECT_EQ(window.drawings, 1);
    EXPECT_DOUBLE_EQ(window.progress.back(), 100);
    EXPECT_FALSE(window.progressVisible);
    EXPECT_TRUE(window.startEnabled);
    QFile dump(events.dumpPath);
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dump.readAll().startsWith("#ORSA Datenstring"));
    EXPECT_TRUE(link.writes.empty()) << "no continuous recording: nothing is armed";
    EXPECT_EQ(upload.starts, 0);
}

TEST_F(ComponentUploadEventsTest, FailedUploadChangesNoRecord)
{
    upload.buffer = good;
    events.fieldbusDevice_onUploadFinished(1, 0);
    window.progressVisible = true;
    window.startEnabled = false;
    upload.buffer = QStringLiteral("0001");
    events.fieldbusDevice_onNextPacket(1, 2);
    QFile::remove(events.dumpPath);
    upload.buffer = guitest::OrsaBufferBuilder::counting(2, 3).text();
    window.continuous = true;
    upload.errorText = QStringLiteral("No answer from the drive");
    events.fieldbusDevice_onUploadFinished(1, -5);
    EXPECT_EQ(recorder.gOrsaDatenstring, good) << "the last whole recording stays";
    EXPECT_EQ(recorder.gOrsaParam.channelCount(), 4);
    EXPECT_FALSE(QFile::exists(events.dumpPath));
    EXPECT_EQ(window.drawings, 1);
    EXPECT_TRUE(link.writes.empty());
    EXPECT_EQ(upload.starts, 0);
}

// An upload that ends with an error changes nothing in the window, whatever
// the error (the user's own cancel too): its progress frame stays and its
// start button disabled, and nothing is said.
TEST_F(ComponentUploadEventsTest, AFailedUploadChangesNothingInTheWindow)
{
    for (const long error : {-5L, 0x0A02L, 0x0A01L}) {
        SCOPED_TRACE(error);
        window.progressVisible = true;
        window.startEnabled = false;
        upload.errorText = QStringLiteral("No answer from the drive");
        events.fieldbusDevice_onUploadFinished(1, error);
        EXPECT_TRUE(window.progressVisible);
        EXPECT_FALSE(window.startEnabled);
        EXPECT_TRUE(window.progress.empty());
        EXPECT_EQ(window.drawings, 0);
        EXPECT_TRUE(test.messages.shown.empty());
    }
}

// A buffer the decode refuses is reported; the record keeps the previous
// recording and nothing is drawn or dumped; a continuous run goes on.
TEST_F(ComponentUploadEventsTest, RefusedBufferIsReportedAndNotDrawn)
{
    upload.buffer = good;
    events.fieldbusDevice_onUploadFinished(1, 0);
    QFile::remove(events.dumpPath);
    window.continuous = true;
    statuses = {QStringLiteral("00000003"), QStringLiteral("00000003")};
    upload.buffer = good.left(good.size() - 8);
    events.fieldbusDevice_onUploadFinished(1, 0);
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.contains(QStringLiteral("zerlegeOrsaBuffer")))
        << test.messages.shown[0].text.toStdString();
    EXPECT_EQ(recorder.gOrsaParam.pointCount(), 8);
    EXPECT_EQ(recorder.gOrsaDatenstring, good) << "the refused text is kept nowhere";
    EXPECT_EQ(window.drawings, 1);
    EXPECT_FALSE(QFile::exists(events.dumpPath));
    EXPECT_FALSE(window.progressVisible);
    EXPECT_TRUE(window.startEnabled);
    EXPECT_TRUE(startWritten()) << "the next recording was started";
    EXPECT_EQ(upload.starts, 0);
}

struct RearmRow {
    const char* name;
    std::vector<const char*> statuses; // the first is the single read after arming
    bool recorderStarted;
    bool uploadStarted;
};

class RearmTable : public ComponentUploadEventsTest, public ::testing::WithParamInterface<RearmRow> {};

TEST_P(RearmTable, ContinuousRecordingArmsAgain)
{
    for (const char* status : GetParam().statuses) statuses.push_back(QString::fromLatin1(status));
    window.continuous = true;
    upload.buffer = good;
    events.fieldbusDevice_onUploadFinished(1, 0);
    EXPECT_EQ(window.transfers, 3) << "armed with the window's settings";
    ASSERT_FALSE(link.writes.empty());
    EXPECT_EQ(link.writes[0].index, 50);
    EXPECT_EQ(link.writes[0].subindex, 1);
    EXPECT_EQ(startWritten(), GetParam().recorderStarted);
    EXPECT_EQ(upload.starts, GetParam().uploadStarted ? 1 : 0);
    EXPECT_EQ(window.progressVisible, GetParam().uploadStarted);
    if (GetParam().uploadStarted) {
        EXPECT_DOUBLE_EQ(window.progress.back(), 5);
    }
}

const RearmRow kRearms[] = {
    {"ReadyAtOnce", {"00000002"}, false, true},
    {"StartedAndWaitedFor", {"00000000", "00000000", "00000001", "00000002"}, true, true},
    {"StoppedRecorderEndsTheRun", {"00000003", "00000003"}, true, false},
    {"UnreadStatusCountsAsWaiting", {"00000001", "", "00000002"}, true, true},
};
INSTANTIATE_TEST_SUITE_P(Table, RearmTable, ::testing::ValuesIn(kRearms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComponentUploadEventsTest, ARefusedStartLeavesTheProgressFrame)
{
    statuses = {QStringLiteral("00000002")};
    window.continuous = true;
    upload.accepts = false;
    upload.buffer = good;
    events.fieldbusDevice_onUploadFinished(1, 0);
    EXPECT_EQ(upload.starts, 1);
    EXPECT_TRUE(window.progressVisible);
}

TEST_F(ComponentUploadEventsTest, WithoutARecordingWindowTheUploadIsStillKept)
{
    events.recordingWindow = [] { return nullptr; };
    upload.buffer = QString(1600, u'0');
    events.fieldbusDevice_onNextPacket(1, 2);
    upload.buffer = good;
    events.fieldbusDevice_onUploadFinished(1, 0);
    EXPECT_EQ(recorder.gOrsaParam.channelCount(), 4);
    EXPECT_TRUE(QFile::exists(events.dumpPath));
    EXPECT_TRUE(link.writes.empty());
}

} // namespace
} // namespace qoma::gui
