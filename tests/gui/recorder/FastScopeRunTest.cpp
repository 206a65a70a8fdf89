// Arming, starting and polling the recorder through its objects: the order of
// the writes, and a polling that ends when the data is ready or the link is
// gone, and only then: an unread status and a long wait end nothing.
#include "recorder/FastScopeRun.h"

#include "core/GuiError.h"
#include "params/ObjectAccessDouble.h"
#include "recorder/RecorderState.h"
#include "recorder/RecordingWindowDouble.h"
#include "support/TestState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>

namespace qoma::gui {
namespace {

using Address = std::pair<qint16, qint16>;

class FastScopeRunTest : public ::testing::Test {
protected:
    FastScopeRunTest()
    {
        test.state.gConnectionKind = 4;
        // Each status read takes the next scripted answer (empty: no answer).
        link.onRead = [this](qint16 index, qint16 subindex) {
            if (index != 50 || subindex != 5 || statuses.empty()) return;
            if (statuses.front().isEmpty())
                link.objects.erase({50, 5});
            else
                link.objects[{50, 5}] = statuses.front();
            if (statuses.size() > 1) statuses.pop_front();
        };
    }
    std::vector<Address> written() const
    {
        std::vector<Address> result;
        for (const auto& w : link.writes) result.push_back({w.index, w.subindex});
        return result;
    }

    guitest::TestState test;
    RecorderState recorder;
    guitest::ObjectAccessDouble link;
    guitest::RecordingWindowDouble window;
    std::deque<QString> statuses;
    FastScopeRun run{test.state, recorder, link, window, nullptr};
};

TEST_F(FastScopeRunTest, ArmingWritesTheSetUpBetweenStops)
{
    window.onRecordingValues = [this] {
        recorder.gRecording.removeSignals();
        for (int i = 0; i < 4; ++i) recorder.gRecording.AddSignal();
        recorder.gRecording.InitAll();
        recorder.gTrigger.InitAll();
    };
    recorder.gTuning.Dialog.valAutoStart = 1;
    for (auto* object : {&recorder.gTuning.SignalType, &recorder.gTuning.Period, &recorder.gTuning.Range,
                         &recorder.gTuning.TuneType, &recorder.gTuning.Amplitude, &recorder.gTuning.Offset})
        object->Index = 46;
    recorder.gTuning.SignalType.subindex = 4;
    recorder.gTuning.Period.subindex = 6;
    recorder.gTuning.Range.subindex = 3;
    recorder.gTuning.TuneType.subindex = 9;
    recorder.gTuning.Amplitude.subindex = 7;
    recorder.gTuning.Offset.subindex = 8;
    run.setFastScopeParameter();
    const std::vector<Address> expected = {
        {50, 1}, {46, 4}, {46, 6}, {46, 3}, {46, 9}, {46, 7}, {46, 8}, {50, 1}, {50, 15}, {50, 16}, {50, 17},
        {50, 18}, {50, 4}, {50, 19}, {50, 10}, {50, 8}, {50, 13}, {50, 14}, {50, 11}, {50, 12}, {50, 9},
    };
    EXPECT_EQ(written(), expected);
    EXPECT_EQ(window.transfers, 3);

    link.writes.clear();
    recorder.gTuning.Dialog.valAutoStart = 0;
    run.setFastScopeParameter();
    EXPECT_EQ(written().size(), expected.size() - 6) << "no test signal without autostart";
}

TEST_F(FastScopeRunTest, PollingEndsWhenTheDataIsReady)
{
    statuses = {QStringLiteral("00000000"), QStringLiteral("00000001"), QStringLiteral("00000002")};
    recorder.gTuning.Dialog.valAutoStart = 1;
    recorder.gTuning.count.Index = 46;
    recorder.gTuning.count.subindex = 1;
    EXPECT_EQ(run.GetOrsaStatus(), 2);
    EXPECT_FALSE(recorder.gScopeStatusPolling);
    EXPECT_EQ(window.statuses, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(written(), (std::vector<Address>{{50, 1}, {50, 1}, {46, 1}}));
    EXPECT_EQ(link.writes[1].valueText, QStringLiteral(" 1"));

    statuses = {QStringLiteral("00000005")};
    window.statuses.clear();
    EXPECT_EQ(run.GetOrsaStatus(), 5) << "any state but waiting and acquiring ends the polling";
}

// The recorder may wait for its trigger as long as it takes: the polling goes
// on until the recorder leaves waiting and acquiring, an hour of waiting on
// the pauses' clock and thousands of reads too; a status that could not be
// read counts as waiting.
TEST_F(FastScopeRunTest, ThePollingWaitsForTheRecorderAsLongAsItTakes)
{
    qint64 now = 0;
    run.clock = [&now] { return now += 1000; }; // each look at the clock a second on
    constexpr int kWaitingReads = 7000;
    int reads = 0;
    link.onRead = [&](qint16 index, qint16 subindex) {
        if (index != 50 || subindex != 5) return;
        ++reads;
        if (reads % 1000 == 500)
            link.objects.erase({50, 5}); // now and then no answer
        else
            link.objects[{50, 5}] = reads <= kWaitingReads ? QStringLiteral("00000001") : QStringLiteral("00000002");
    };
    EXPECT_EQ(run.GetOrsaStatus(), 2);
    EXPECT_EQ(reads, kWaitingReads + 1);
    EXPECT_GT(now, 60 * 60 * 1000);
    EXPECT_FALSE(recorder.gScopeStatusPolling);
    ASSERT_EQ(window.statuses.size(), std::size_t(kWaitingReads + 1));
    EXPECT_EQ(window.statuses[499], 0) << "an unread status is shown as waiting";
    EXPECT_EQ(window.statuses.back(), 2);
}

TEST_F(FastScopeRunTest, PollingFailures)
{
    // The test's own bound: a poll the lost link does not end fails here within seconds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    statuses = {QStringLiteral("00000000")};
    link.onRead = [this, giveUp](qint16, qint16) {
        if (std::chrono::steady_clock::now() > giveUp) throw GuiError(5, QStringLiteral("the poll has no end"));
        link.objects[{50, 5}] = QStringLiteral("00000000");
        test.state.gConnectionKind = 0; // the connection test lost the drive
    };
    EXPECT_EQ(run.GetOrsaStatus(), pollresult::kNoLink);
    EXPECT_FALSE(recorder.gScopeStatusPolling);
    link.writes.clear();
    EXPECT_EQ(run.GetOrsaStatus(), pollresult::kNoLink);
    EXPECT_TRUE(link.writes.empty()) << "offline nothing is written";

    test.state.gConnectionKind = 4;
    link.answerWrites = false;
    EXPECT_EQ(run.GetOrsaStatus(), pollresult::kStopFailed);
    EXPECT_EQ(link.writes.size(), 1u);

    // A run-time error in the polling: its box comes with the polling ended.
    link.answerWrites = true;
    link.onRead = [](qint16, qint16) { throw GuiError(6, QStringLiteral("Overflow")); };
    std::vector<bool> pollingWhileShown;
    test.messages.whileShown = [&](const auto&) { pollingWhileShown.push_back(recorder.gScopeStatusPolling); };
    EXPECT_EQ(run.GetOrsaStatus(), pollresult::kError);
    ASSERT_EQ(pollingWhileShown.size(), 1u);
    EXPECT_TRUE(test.messages.shown.back().text.startsWith(QStringLiteral("Error in GetOrsaStatus ModuleAufzFastScope")))
        << test.messages.shown.back().text.toStdString();
    EXPECT_FALSE(pollingWhileShown[0]);
    EXPECT_FALSE(recorder.gScopeStatusPolling);
}

TEST_F(FastScopeRunTest, StatusReadOnce)
{
    link.objects[{50, 5}] = QStringLiteral("00000003");
    EXPECT_EQ(run.testGetOrsaStatus(), 3);
    EXPECT_EQ(recorder.gFastScope.Status.wert, 3);
    link.objects.erase({50, 5});
    EXPECT_EQ(run.testGetOrsaStatus(), kStatusUnknown);
    EXPECT_EQ(window.statuses, (std::vector<int>{3, -1}));
    // Stopped with no serial upload: a recording starts, and nothing uploads.
    link.objects[{50, 5}] = QStringLiteral("00000003");
    EXPECT_FALSE(run.testRunORSA());
    link.objects[{50, 5}] = QStringLiteral("00000001");
    link.writes.clear();
    EXPECT_FALSE(run.testRunORSA());
    EXPECT_TRUE(link.writes.empty()) << "acquiring: nothing is started";
}

} // namespace
} // namespace qoma::gui
