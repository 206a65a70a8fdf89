#include "SimDriveFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace rtutest {
namespace {

using namespace std::chrono_literals;
using qoma::sim::AccessKind;
using qoma::sim::AccessRecord;
using qoma::sim::FaultSwitches;

constexpr std::uint16_t kGuardRegister = reg(22, 6); // 5644
constexpr std::uint32_t kIntervalMs = 20;
constexpr auto kWait = 10s;
const std::string kBlocked = "ERRDLL: Nodeguard error, no communication possible";
const std::string kActive = "ERRDLL: Nodeguard activiation failed,Thread was active before request";

class NodeGuardTest : public SimDriveTest {
protected:
    bool guardPolls(std::size_t count)
    {
        return drive_.waitForLog(
            [count](const auto& log) {
                std::size_t polls = 0;
                for (const auto& r : log) polls += r.kind == AccessKind::Read && r.index == 22 && r.subindex == 6;
                return polls >= count;
            },
            kWait);
    }
    std::string readText(std::uint16_t slave)
    {
        std::uint32_t word = 0;
        std::uint16_t diagnostic = 0;
        return textOf(mbReadObj(slave, reg(1, 1), 2, &word, &diagnostic));
    }
    // Tries a new guard until the last one's thread has ended.
    bool startsOnceTheThreadEnded()
    {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        std::uint16_t diagnostic = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto text = textOf(mbGuardStart(kSlave, kGuardRegister, kIntervalMs, &diagnostic));
            if (text.empty()) return true;
            if (text != kActive) return false;
        }
        return false;
    }
    // Polls the guarded slave until the guard has noticed the loss.
    bool waitUntilBlocked(std::uint16_t slave)
    {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < deadline)
            if (readText(slave) == kBlocked) return true;
        return false;
    }
};

TEST_F(NodeGuardTest, StartWritesIntervalPollsAndStopWritesZero)
{
    std::uint16_t diagnostic = 0xFFFF;
    ASSERT_EQ(mbGuardStart(kSlave, kGuardRegister, kIntervalMs, &diagnostic), nullptr);
    EXPECT_EQ(diagnostic, 0);
    EXPECT_EQ(drive_.value(22, 6), kIntervalMs);
    ASSERT_TRUE(guardPolls(2));
    EXPECT_EQ(textOf(mbGuardStart(kSlave, kGuardRegister, kIntervalMs, &diagnostic)), kActive);
    EXPECT_EQ(mbGuardStop(), nullptr);
    EXPECT_EQ(drive_.value(22, 6), 0u);
    // The thread ends after its round; then a new guard starts.
    EXPECT_TRUE(startsOnceTheThreadEnded());
    EXPECT_EQ(mbGuardStop(), nullptr);
}

// The stop does not wait for the thread: until it has ended after its
// current pause (here half a minute) a new guard is refused.
TEST_F(NodeGuardTest, AStartRightAfterTheStopFindsTheThreadStillThere)
{
    std::uint16_t diagnostic = 0;
    ASSERT_EQ(mbGuardStart(kSlave, kGuardRegister, 60000, &diagnostic), nullptr);
    EXPECT_EQ(mbGuardStop(), nullptr);
    EXPECT_EQ(drive_.value(22, 6), 0u);
    EXPECT_EQ(textOf(mbGuardStart(kSlave, kGuardRegister, kIntervalMs, &diagnostic)), kActive);
    EXPECT_EQ(drive_.value(22, 6), 0u) << "a refused start writes nothing";
}

TEST_F(NodeGuardTest, GuardsTheCommonAddress)
{
    std::uint16_t diagnostic = 0xFFFF;
    ASSERT_EQ(mbGuardStart(248, kGuardRegister, kIntervalMs, &diagnostic), nullptr);
    EXPECT_EQ(drive_.value(22, 6), kIntervalMs);
    ASSERT_TRUE(guardPolls(2));
    EXPECT_EQ(mbGuardStop(), nullptr);
    EXPECT_EQ(drive_.value(22, 6), 0u);
}

// The stop writes 0 and lets the thread end after its round: at most the one
// poll of that round follows the write, and nothing writes after it.
TEST_F(NodeGuardTest, StopWritesZeroAndTheThreadEndsAfterItsRound)
{
    std::uint16_t diagnostic = 0;
    ASSERT_EQ(mbGuardStart(kSlave, kGuardRegister, kIntervalMs, &diagnostic), nullptr);
    ASSERT_TRUE(guardPolls(1));
    EXPECT_EQ(mbGuardStop(), nullptr);
    drive_.clearAccessLog();
    ASSERT_TRUE(startsOnceTheThreadEnded());
    const auto log = drive_.accessLog();
    const auto restart = std::find(log.begin(), log.end(), AccessRecord{AccessKind::Write, 22, 6, kIntervalMs, 0});
    ASSERT_NE(restart, log.end());
    EXPECT_LE(std::count_if(log.begin(), restart, [](const AccessRecord& r) { return r.index == 22; }), 1);
    EXPECT_EQ(mbGuardStop(), nullptr);
}

// A caller that reads without pause from a slow drive. Each of its reads
// outlasts the guard's pause many times over, so the guard is waiting whenever
// the caller lets go of the line, and goes next: never two of the caller's
// reads in a row.
TEST_F(NodeGuardTest, GuardTakesItsTurnBetweenABusyCallersReads)
{
    std::uint16_t diagnostic = 0;
    ASSERT_EQ(mbGuardStart(kSlave, kGuardRegister, kIntervalMs, &diagnostic), nullptr);
    FaultSwitches faults;
    faults.lateAnswer = std::chrono::milliseconds(5 * kIntervalMs);
    drive_.setFaults(faults);
    std::atomic<bool> stop{false};
    std::thread caller([&] {
        while (!stop) EXPECT_EQ(readText(kSlave), "");
    });
    drive_.clearAccessLog();
    const bool polled = guardPolls(8);
    stop = true;
    caller.join();
    ASSERT_TRUE(polled);

    // Between the first and the last poll of the guard.
    const auto log = drive_.accessLog();
    const auto isPoll = [](const AccessRecord& r) { return r.index == 22 && r.subindex == 6; };
    const auto first = std::find_if(log.begin(), log.end(), isPoll);
    const auto last = std::find_if(log.rbegin(), log.rend(), isPoll).base();
    int callerReads = 0;
    int longestRun = 0;
    for (auto r = first; r != last; ++r) {
        callerReads = isPoll(*r) ? 0 : callerReads + 1;
        longestRun = std::max(longestRun, callerReads);
    }
    EXPECT_EQ(longestRun, 1);
}

TEST_F(NodeGuardTest, RefusalsWriteNothing)
{
    std::uint16_t diagnostic = 0xFFFF;
    EXPECT_EQ(textOf(mbGuardStart(249, kGuardRegister, kIntervalMs, &diagnostic)), "ERRDLL:wrong address received. ");
    EXPECT_EQ(textOf(mbGuardStart(0, kGuardRegister, kIntervalMs, &diagnostic)), "ERRDLL:wrong address received. ");
    EXPECT_EQ(diagnostic, 0);
    EXPECT_EQ(mbGuardStop(), nullptr);
    EXPECT_TRUE(drive_.accessLog().empty());
    // A guard write the drive refuses starts nothing and blocks nobody.
    FaultSwitches faults;
    faults.exceptionCode = 2;
    faults.exceptionDiagnostic = 0x21;
    drive_.setFaults(faults);
    EXPECT_EQ(textOf(mbGuardStart(kSlave, kGuardRegister, kIntervalMs, &diagnostic)),
              "E0021: Object does not exist EXCEPTIONCODE:2");
    drive_.setFaults({});
    EXPECT_EQ(readText(kSlave), "");
    EXPECT_EQ(readText(248), "");
}

TEST_F(NodeGuardTest, LostSlaveStaysBlockedUntilThePortIsOpenedAgain)
{
    constexpr std::uint16_t kGuarded = 5;
    startDrive(kGuarded);
    ASSERT_EQ(mbOpen(kCom, 38400, 0), nullptr);
    shortenTimeouts();
    std::uint16_t diagnostic = 0;
    ASSERT_EQ(mbGuardStart(kGuarded, kGuardRegister, kIntervalMs, &diagnostic), nullptr);
    ASSERT_TRUE(guardPolls(1));
    FaultSwitches faults;
    faults.noAnswer = true;
    drive_.setFaults(faults);
    ASSERT_TRUE(waitUntilBlocked(kGuarded));
    drive_.setFaults({});
    // The lost drive stays blocked although it answers again; so does the
    // common address; other slaves are still sent to (this drive ignores them).
    EXPECT_EQ(readText(kGuarded), kBlocked);
    EXPECT_EQ(readText(248), kBlocked);
    EXPECT_EQ(readText(1), "ERRDLL:got no response   65535");
    char reply[64];
    EXPECT_EQ(textOf(mbDirect("050300010001", reply, sizeof reply, 1)), kBlocked);
    // The stop writes nothing to the lost drive and leaves the block; the
    // port opened again lifts it.
    drive_.clearAccessLog();
    EXPECT_EQ(mbGuardStop(), nullptr);
    EXPECT_TRUE(drive_.accessLog().empty());
    EXPECT_EQ(readText(kGuarded), kBlocked);
    ASSERT_EQ(mbOpen(kCom, 38400, 0), nullptr);
    EXPECT_EQ(readText(kGuarded), "");
}

TEST_F(NodeGuardTest, OpenEndsARunningGuardAndClearsItsState)
{
    std::uint16_t diagnostic = 0;
    ASSERT_EQ(mbGuardStart(kSlave, kGuardRegister, kIntervalMs, &diagnostic), nullptr);
    ASSERT_TRUE(guardPolls(1));
    ASSERT_EQ(mbOpen(kCom, 38400, 0), nullptr);
    // Only one guard can have been running; a new one starts.
    EXPECT_EQ(mbGuardStart(kSlave, kGuardRegister, kIntervalMs, &diagnostic), nullptr);
    // Closing the port under a running guard makes its next poll fail.
    EXPECT_EQ(mbClose(), nullptr);
    ASSERT_EQ(mbOpen(kCom, 38400, 0), nullptr);
    EXPECT_EQ(readText(kSlave), "");
}

} // namespace
} // namespace rtutest
