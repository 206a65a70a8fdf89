// The guard thread on its own, with a poll and a pause of the test's: the
// periods it waits and the polls it makes, without waiting in real time.
#include "NodeGuard.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace rtutest {
namespace {

using namespace std::chrono_literals;
using rtulink::NodeGuard;

// Polls the guard makes, answered from a count; pauses return at once.
class GuardRecorder {
public:
    explicit GuardRecorder(int answeredPolls) : answeredPolls_(answeredPolls) {}

    NodeGuard::Poll poll()
    {
        return [this](std::uint16_t slave, std::uint16_t guardRegister) {
            std::lock_guard lock(mutex_);
            polls_.push_back({slave, guardRegister});
            return static_cast<int>(polls_.size()) <= answeredPolls_;
        };
    }
    NodeGuard::Pause pause()
    {
        return [this](std::chrono::milliseconds period) {
            std::lock_guard lock(mutex_);
            periods_.push_back(period);
            // The guard may not poll before its pause has passed.
            pausedBeforePoll_ = pausedBeforePoll_ && periods_.size() == polls_.size() + 1;
        };
    }
    struct Seen {
        std::vector<std::pair<std::uint16_t, std::uint16_t>> polls;
        std::vector<std::chrono::milliseconds> periods;
        bool pausedBeforePoll;
    };
    Seen seen()
    {
        std::lock_guard lock(mutex_);
        return {polls_, periods_, pausedBeforePoll_};
    }

private:
    const int answeredPolls_;
    std::mutex mutex_;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> polls_;
    std::vector<std::chrono::milliseconds> periods_;
    bool pausedBeforePoll_ = true;
};

TEST(GuardThreadTest, PollsEveryHalfIntervalAndNoMoreAfterALoss)
{
    GuardRecorder recorder(3);
    NodeGuard guard(recorder.poll(), recorder.pause());
    ASSERT_TRUE(guard.start(7, 0x1606, 300));
    ASSERT_TRUE(waitUntil([&] { return guard.state() == NodeGuard::State::Lost; }));
    EXPECT_TRUE(guard.blocks(7));
    EXPECT_TRUE(guard.blocks(248));
    EXPECT_FALSE(guard.blocks(8));
    const auto ended = guard.stop();
    EXPECT_EQ(ended.state, NodeGuard::State::Lost);
    EXPECT_EQ(ended.slave, 7);
    EXPECT_EQ(ended.guardRegister, 0x1606);

    // Three answered polls and the one that failed, each after half the
    // interval; nothing after the failure, though the pause returns at once.
    const auto seen = recorder.seen();
    EXPECT_EQ(seen.polls, (std::vector<std::pair<std::uint16_t, std::uint16_t>>(4, {7, 0x1606})));
    EXPECT_EQ(seen.periods, std::vector<std::chrono::milliseconds>(4, 150ms));
    EXPECT_TRUE(seen.pausedBeforePoll);
    EXPECT_FALSE(guard.blocks(7));
}

TEST(GuardThreadTest, StopOfARunningGuardTellsWhatItGuarded)
{
    GuardRecorder recorder(1000000);
    NodeGuard guard(recorder.poll(), recorder.pause());
    ASSERT_TRUE(guard.start(248, 0x1606, 40));
    const auto ended = guard.stop();
    EXPECT_EQ(ended.state, NodeGuard::State::Running);
    EXPECT_EQ(ended.slave, 248);
    EXPECT_EQ(ended.guardRegister, 0x1606);
    EXPECT_EQ(guard.state(), NodeGuard::State::Idle);
    EXPECT_EQ(guard.stop().state, NodeGuard::State::Idle);
}

// The stop request lets the thread finish its round: at most one more poll,
// then it ends without blocking anybody; nothing waits for it.
TEST(GuardThreadTest, AStopRequestEndsTheThreadAfterItsRound)
{
    GuardRecorder recorder(1000000);
    NodeGuard guard(recorder.poll(), recorder.pause());
    ASSERT_TRUE(guard.start(5, 0x1606, 40));
    ASSERT_TRUE(waitUntil([&] { return recorder.seen().polls.size() >= 2; }));
    guard.requestStop();
    const std::size_t pollsAtTheRequest = recorder.seen().polls.size();
    ASSERT_TRUE(waitUntil([&] { return guard.state() != NodeGuard::State::Running; }));
    EXPECT_EQ(guard.state(), NodeGuard::State::Idle);
    EXPECT_FALSE(guard.blocks(5));
    EXPECT_LE(recorder.seen().polls.size(), pollsAtTheRequest + 1);
}

// A round whose poll fails after the request still counts as a loss.
TEST(GuardThreadTest, ALossInTheLastRoundBlocksTheSlave)
{
    GuardRecorder recorder(0);
    // The pause waits for the request, so the one poll comes after it.
    std::atomic<bool> requested{false};
    NodeGuard guard(recorder.poll(), [&](std::chrono::milliseconds) { waitUntil([&] { return requested.load(); }); });
    ASSERT_TRUE(guard.start(5, 0x1606, 40));
    guard.requestStop();
    requested = true;
    ASSERT_TRUE(waitUntil([&] { return guard.state() != NodeGuard::State::Running; }));
    EXPECT_EQ(guard.state(), NodeGuard::State::Lost);
    EXPECT_TRUE(guard.blocks(5));
}

} // namespace
} // namespace rtutest
