// The status box's drive commands against the simulated drive: taking and
// giving back exclusive command access with the confirmation given and
// refused, the power switch, Stop, fault Reset after a fault set on the
// drive, and the handshakes that do not come (the wait after taking access
// bounded, the one before giving it back ended by the drive or the link; the
// switches showing the drive's real state).
#include "DriveFixture.h"
#include "core/services/MessageService.h"
#include "core/services/SafetyConfirmation.h"
#include "mainwindow/CommandSwitches.h"
#include "mainwindow/DriveStatusPoll.h"

#include "qoma/sim/DriveStateMachine.h"

#include <QElapsedTimer>

namespace qoma::guitest {
namespace {

using namespace gui;
using namespace sim::drivestate;

class ConfirmationDouble : public SafetyConfirmation {
public:
    bool confirmSafety() override
    {
        ++shown;
        return answer;
    }
    bool answer = true;
    int shown = 0;
};

class CommandSwitchesTest : public DriveFixture {
protected:
    CommandSwitchesTest() : poll(test.state, statusWord), switches(test.state, poll)
    {
        poll.setDrive(&list, &access);
        switches.setDrive(&list, &access);
        switches.setConfirmation(&confirmation);
        // Short enough for a test, long enough for any answer of the in-process drive.
        switches.handshakeTimeoutMilliseconds = 300;
        switches.powerStageSwitched = [this](bool on) { powerNotes.push_back(on); };
        sinceStart.start();
        access.onAccess = [this](qint16, qint16) { ownBound(); };
        poll.StatusAktualisieren();
    }
    // The test's own bound: a wait that lost its bound or its end finds the
    // link closed and the motor at rest after a few seconds, which ends it,
    // and the test fails.
    void ownBound()
    {
        if (sinceStart.elapsed() < kOwnBoundMilliseconds) return;
        ownBoundHit = true;
        test.state.gConnectionKind = connectionkind::kOffline;
        script({});
    }
    void TearDown() override { EXPECT_FALSE(ownBoundHit) << "a wait for the drive ran past its bound"; }

    std::uint32_t driveState() { return drive.read(kStdIndex, kStatusWordSub).value & kStateMask; }
    bool driveExclusive() { return drive.read(kMandIndex, kAccessExclusiveSub).value == 1; }
    // The writes of one object since the log was cleared, in order.
    std::vector<std::uint32_t> writesOf(std::uint16_t index, std::uint16_t subindex)
    {
        std::vector<std::uint32_t> values;
        for (const auto& r : drive.accessLog())
            if (r.kind == sim::AccessKind::Write && r.index == index && r.subindex == subindex) values.push_back(r.value);
        return values;
    }
    void takeAccess()
    {
        switches.ActiveOption_Click(1);
        ASSERT_TRUE(poll.bExclusiveAccess);
    }

    static constexpr qint64 kOwnBoundMilliseconds = 5000;
    QElapsedTimer sinceStart;
    bool ownBoundHit = false;
    QString statusWord;
    DriveStatusPoll poll;
    CommandSwitches switches;
    ConfirmationDouble confirmation;
    std::vector<bool> powerNotes;
};

TEST_F(CommandSwitchesTest, TakeAccessWithTheConfirmationGivenOrRefused)
{
    confirmation.answer = false;
    drive.clearAccessLog();
    switches.ActiveOption_Click(1);
    EXPECT_EQ(confirmation.shown, 1);
    EXPECT_EQ(writesOf(kMandIndex, kAccessExclusiveSub), (std::vector<std::uint32_t>{1, 0}));
    EXPECT_TRUE(writesOf(kStdIndex, kControlWordSub).empty());
    EXPECT_FALSE(driveExclusive());
    EXPECT_FALSE(poll.box().commandOn);

    confirmation.answer = true;
    drive.clearAccessLog();
    switches.ActiveOption_Click(1);
    EXPECT_EQ(confirmation.shown, 2);
    EXPECT_EQ(writesOf(kMandIndex, kAccessExclusiveSub), std::vector<std::uint32_t>{1});
    EXPECT_EQ(writesOf(kStdIndex, kControlWordSub), std::vector<std::uint32_t>{32});
    EXPECT_TRUE(driveExclusive());
    EXPECT_TRUE(poll.box().commandOn);
    EXPECT_TRUE(poll.box().powerSwitchEnabled);
    EXPECT_EQ(poll.box().accessText, "Exclusive QOMA");

    // Already exclusive: nothing is written, nothing asked.
    drive.clearAccessLog();
    switches.ActiveOption_Click(1);
    EXPECT_EQ(confirmation.shown, 2);
    EXPECT_TRUE(writesOf(kMandIndex, kAccessExclusiveSub).empty());
}

TEST_F(CommandSwitchesTest, RefusedAccessWriteAsksNothing)
{
    sim::HandshakeScript s;
    s.refuseAccess = true;
    script(s);
    drive.clearAccessLog();
    switches.ActiveOption_Click(1);
    EXPECT_EQ(confirmation.shown, 0);
    EXPECT_TRUE(writesOf(kStdIndex, kControlWordSub).empty());
    EXPECT_FALSE(poll.box().commandOn);
}

TEST_F(CommandSwitchesTest, DeveloperModeTakesAndGivesBackWithoutQuestions)
{
    test.state.gDeveloperMode = true;
    takeAccess();
    EXPECT_EQ(confirmation.shown, 0);
    switches.ActiveOption_Click(0);
    EXPECT_TRUE(test.messages.shown.empty());
    EXPECT_FALSE(driveExclusive());
    EXPECT_FALSE(poll.bExclusiveAccess);
}

TEST_F(CommandSwitchesTest, GiveBackAccessAsksAndSwitchesThePowerOffFirst)
{
    takeAccess();
    switches.EnableOption_Click(1);
    ASSERT_EQ(driveState(), kOperationEnabled);

    // Cancel: nothing written, the release counts as refused.
    test.messages.answers = {answer::kCancel};
    drive.clearAccessLog();
    switches.ActiveOption_Click(0);
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].title, "WARNING\r\n");
    EXPECT_TRUE(test.messages.shown[0].text.startsWith("WARNING\r\nUNINTENDED EQUIPMENT OPERATION\r\n\r\n"));
    EXPECT_FALSE(test.state.gReleaseConfirmed);
    EXPECT_TRUE(writesOf(kMandIndex, kAccessExclusiveSub).empty());
    EXPECT_TRUE(writesOf(kStdIndex, kControlWordSub).empty());
    EXPECT_TRUE(driveExclusive());

    // OK: power off (1), then 4 and 64, the wait, then access given back.
    test.messages.answers = {answer::kOk};
    drive.clearAccessLog();
    switches.ActiveOption_Click(0);
    EXPECT_TRUE(test.state.gReleaseConfirmed);
    EXPECT_EQ(writesOf(kStdIndex, kControlWordSub), (std::vector<std::uint32_t>{1, 4, 64}));
    EXPECT_EQ(writesOf(kMandIndex, kAccessExclusiveSub), std::vector<std::uint32_t>{0});
    EXPECT_FALSE(driveExclusive());
    EXPECT_EQ(driveState(), kReadyToSwitchOn);
    EXPECT_FALSE(poll.box().commandOn);
    EXPECT_FALSE(poll.box().powerSwitchEnabled);
    EXPECT_FALSE(switches.EnableActive);
}

TEST_F(CommandSwitchesTest, PowerSwitchStopAndFaultReset)
{
    takeAccess();
    switches.EnableOption_Click(1);
    EXPECT_EQ(driveState(), kOperationEnabled);
    EXPECT_TRUE(switches.EnableActive);
    EXPECT_TRUE(poll.box().powerOn);
    EXPECT_EQ(poll.box().lamp, PowerLamp::Enabled);

    switches.StopButton_Click();
    EXPECT_EQ(driveState(), kQuickStopActive);
    EXPECT_EQ(poll.box().stateText, "[7] Quick Stop     ");

    switches.EnableOption_Click(0);
    EXPECT_EQ(driveState(), kReadyToSwitchOn);
    EXPECT_FALSE(switches.EnableActive);
    EXPECT_FALSE(poll.box().powerOn);
    EXPECT_EQ(powerNotes, (std::vector<bool>{true, false}));

    drive.locked([&](sim::ObjectDictionary& objects) { handles.stateMachine->raiseFault(objects, 0xA305); });
    poll.StatusAktualisieren();
    EXPECT_EQ(poll.box().lamp, PowerLamp::Fault);
    EXPECT_TRUE(poll.box().stopFaultShown);
    EXPECT_TRUE(poll.box().faultResetEnabled);
    switches.FaultResetButton_Click();
    EXPECT_EQ(driveState(), kReadyToSwitchOn);
    EXPECT_EQ(poll.box().lamp, PowerLamp::Disabled);
    EXPECT_FALSE(poll.box().stopFaultShown);
}

TEST_F(CommandSwitchesTest, RefusedSwitchOnLeavesThePowerOff)
{
    takeAccess();
    sim::HandshakeScript s;
    s.refuseSwitchOn = true;
    script(s);
    drive.clearAccessLog();
    switches.EnableOption_Click(1);
    EXPECT_EQ(writesOf(kStdIndex, kControlWordSub), std::vector<std::uint32_t>{2});
    EXPECT_FALSE(switches.EnableActive);
    EXPECT_TRUE(powerNotes.empty());
    EXPECT_FALSE(poll.box().powerOn);
}

// Taking access waits for the motor at rest within a bound: nothing else
// would end it. Giving access back waits as long as the drive does not
// report the motor at rest, past that bound, and gives access back then.
TEST_F(CommandSwitchesTest, TheWaitAfterTakingIsBoundedTheOneBeforeGivingBackWaitsForTheDrive)
{
    sim::HandshakeScript s;
    s.modeStatusNeverAtRest = true;
    script(s);
    switches.ActiveOption_Click(1);
    // The switch shows what the drive reports: access was taken.
    EXPECT_TRUE(poll.box().commandOn);
    EXPECT_TRUE(test.messages.shown.empty());

    s = {};
    s.statusWordNeverAtRest = true;
    script(s);
    test.messages.answers = {answer::kOk};
    drive.clearAccessLog();
    // The drive reports the motor at rest only once the bound of the other
    // wait has passed twice.
    QElapsedTimer waiting;
    waiting.start();
    std::size_t atRestFrom = 0;
    access.onAccess = [&](qint16, qint16) {
        if (atRestFrom || waiting.elapsed() < 2 * switches.handshakeTimeoutMilliseconds) return;
        atRestFrom = drive.accessLog().size();
        script({});
    };
    switches.ActiveOption_Click(0);
    ASSERT_NE(atRestFrom, 0u);
    // Access given back after the drive reported the motor at rest.
    std::size_t givenBackAt = 0;
    const auto log = drive.accessLog();
    for (std::size_t i = 0; i < log.size(); ++i)
        if (log[i].kind == sim::AccessKind::Write && log[i].index == kMandIndex && log[i].subindex == kAccessExclusiveSub)
            givenBackAt = i;
    EXPECT_GT(givenBackAt, atRestFrom);
    EXPECT_FALSE(driveExclusive());
    EXPECT_FALSE(poll.box().commandOn);
}

TEST_F(CommandSwitchesTest, LinkClosedDuringTheWaitEndsIt)
{
    takeAccess();
    sim::HandshakeScript s;
    s.statusWordNeverAtRest = true;
    script(s);
    test.messages.answers = {answer::kOk};
    access.onAccess = [this](qint16 index, qint16 subindex) {
        if (index == kStdIndex && subindex == kStatusWordSub) test.state.gConnectionKind = 0;
        ownBound();
    };
    switches.ActiveOption_Click(0);
    // Ended without a word, and by the closed link (the test's own bound not reached).
    EXPECT_EQ(test.messages.shown.size(), 1u);
}

} // namespace
} // namespace qoma::guitest
