// The position-capture window's logic against the simulated drive: units
// found by name, rows placed, a unit configured, started, triggered by a
// scripted input edge, its position and count read, stopped; and the mended
// faults (a missing name leaves the member empty instead of bound to the
// parameter looked up before; a value outside a list shows no entry and the
// refresh goes on; a refresh writes nothing back).
#include "io/CaptureLogic.h"
#include "io/IoDriveFixture.h"
#include "support/ManualPollTimer.h"

namespace qoma::guitest {
namespace {

using namespace gui;
using namespace std::chrono_literals;

class CaptureTest : public ::testing::Test, public IoDriveFixture {
protected:
    explicit CaptureTest(const QString& sample = kServoSample) : IoDriveFixture(sample) {}
    bool load()
    {
        window.activeFormName = [this] { return active; };
        return window.Form_Load();
    }
    const CaptureLogic::Row& row(int n) const { return window.state().rows.at(static_cast<std::size_t>(n - 1)); }
    std::size_t writesSent()
    {
        std::size_t count = 0;
        for (const auto& r : drive.accessLog())
            if (r.kind == sim::AccessKind::Write) ++count;
        return count;
    }

    QString active = QStringLiteral("frmCapture");
    ManualPollTimer timer;
    CaptureLogic window{test.state, list, timer};
};

TEST_F(CaptureTest, LoadBuildsARowPerUnitUnderTheStatus)
{
    ASSERT_TRUE(load());
    EXPECT_TRUE(test.state.gUseCapture);
    ASSERT_EQ(window.state().rows.size(), 2u);
    // The design captions, German as designed.
    EXPECT_EQ(row(1).caption, QStringLiteral("Einheit - CAP1"));
    EXPECT_EQ(row(2).caption, QStringLiteral("Einheit - CAP2"));
    EXPECT_EQ(window.state().caption, QStringLiteral("Schnelle Positionserfassung"));
    EXPECT_EQ(window.state().statusCaption, QStringLiteral("Status"));
    EXPECT_EQ(row(1).top, 1655);
    EXPECT_EQ(row(2).top, 3310);
    EXPECT_EQ(window.state().innerHeight, 5125);
    EXPECT_EQ(row(1).configEntries, QStringList({"Rising edge", "Falling edge", "Both edges"}));
    EXPECT_EQ(row(2).switchEntries, QStringList({"Capture Stop", "Capture once", "Capture continuous"}));
    EXPECT_EQ(row(1).configIndex, 0);
    EXPECT_EQ(row(1).switchIndex, 0);
    EXPECT_EQ(row(1).unit, QStringLiteral("usr"));
    EXPECT_EQ(row(1).counterValue, QStringLiteral("0"));
}

TEST_F(CaptureTest, AUnitCapturesThePositionOnAScriptedEdge)
{
    digital->setInputScript({{100ms, 0x0000}, {100000ms, 0x0004}});
    hold("MONC_PACTUSR", static_cast<std::uint32_t>(-5000));
    ASSERT_TRUE(load());
    window.ucCaptureArray_UCComboCapConfReturn(1, 0);
    window.ucCaptureArray_UCComboCapStrReturn(1, 1);
    EXPECT_EQ(object("CAPT_CAP1ACTIVATE"), 1u);
    EXPECT_EQ(row(1).switchIndex, 1);
    now += 150ms; // input 2 rises
    window.UpdateCapture();
    EXPECT_EQ(row(1).positionValue, QStringLiteral("-5000"));
    EXPECT_EQ(row(1).counterValue, QStringLiteral("1"));
    EXPECT_EQ(window.state().statusValue, QStringLiteral("1"));
    EXPECT_EQ(row(2).counterValue, QStringLiteral("0"));
    // Started once, the unit stopped itself.
    window.UpdateCaptureComboBoxes();
    EXPECT_EQ(row(1).switchIndex, 0);
    // Continuous, then stopped by the user.
    window.ucCaptureArray_UCComboCapStrReturn(1, 2);
    EXPECT_EQ(row(1).switchIndex, 2);
    window.ucCaptureArray_UCComboCapStrReturn(1, 0);
    EXPECT_EQ(object("CAPT_CAP1ACTIVATE"), 0u);
}

TEST_F(CaptureTest, ChoosingTheThirdEntryWritesTwoAndRereadsEveryList)
{
    ASSERT_TRUE(load());
    setObject("CAPT_CAP2ACTIVATE", 1);
    window.ucCaptureArray_UCComboCapConfReturn(2, 2);
    EXPECT_EQ(object("CAPT_CAP2CONFIG"), 2u);
    EXPECT_EQ(row(2).configIndex, 2);
    EXPECT_EQ(row(2).switchIndex, 1);
}

TEST_F(CaptureTest, ARefreshWritesNothingAndAValueOutsideTheListShowsNoEntry)
{
    ASSERT_TRUE(load());
    hold("CAPT_CAP1CONFIG", 5);
    setObject("CAPT_CAP2ACTIVATE", 2);
    drive.clearAccessLog();
    window.UpdateCaptureComboBoxes();
    EXPECT_EQ(row(1).configIndex, -1);
    // The refresh went on to the next unit, without an error box.
    EXPECT_EQ(row(2).switchIndex, 2);
    EXPECT_TRUE(test.messages.shown.empty());
    EXPECT_EQ(writesSent(), 0u);
}

TEST_F(CaptureTest, ListsFollowTheDriveOnEveryTickOnlyWhileAnotherWindowIsActive)
{
    ASSERT_TRUE(load());
    window.TimerCapture_Timer();
    setObject("CAPT_CAP1CONFIG", 1);
    window.TimerCapture_Timer();
    EXPECT_EQ(row(1).configIndex, 0);
    active = QStringLiteral("frmParameter");
    window.TimerCapture_Timer();
    EXPECT_EQ(row(1).configIndex, 1);
    setObject("CAPT_CAP1CONFIG", 2);
    window.TimerCapture_Timer();
    EXPECT_EQ(row(1).configIndex, 2);
    active = QStringLiteral("frmCapture");
    setObject("CAPT_CAP1CONFIG", 0);
    window.TimerCapture_Timer();
    EXPECT_EQ(row(1).configIndex, 0);
    setObject("CAPT_CAP1CONFIG", 1);
    window.TimerCapture_Timer();
    EXPECT_EQ(row(1).configIndex, 0);
}

TEST_F(CaptureTest, DiscoveryStopsAtTheFirstMissingUnit)
{
    forget("CAPT_CAP2CONFIG");
    ASSERT_TRUE(load());
    EXPECT_EQ(window.units().gCaptCount, 1);
    forget("CAPT_CAP1CONFIG");
    ASSERT_TRUE(load());
    EXPECT_EQ(window.units().gCaptCount, 0);
    EXPECT_EQ(window.state().innerHeight, 1815);
    forget("CAPT_CAPSTATUS");
    EXPECT_FALSE(load());
    EXPECT_FALSE(test.state.gUseCapture);
}

class IncompleteUnitTest : public CaptureTest {
protected:
    IncompleteUnitTest() : CaptureTest(kCompactSample) {}
};

TEST_F(IncompleteUnitTest, MissingNamesLeaveTheirMembersEmpty)
{
    ASSERT_TRUE(load());
    ASSERT_EQ(window.units().gCaptCount, 1);
    ASSERT_GT(window.units().gCaptParamListe.size(), 1u);
    const CaptParam& unit = window.units().gCaptParamListe[1];
    EXPECT_NE(unit.mCaptConfig, nullptr);
    EXPECT_EQ(unit.mCaptPosition, nullptr);
    EXPECT_EQ(unit.mCaptCounter, nullptr);
    EXPECT_EQ(unit.mCaptActive, nullptr);
    EXPECT_TRUE(row(1).switchEntries.isEmpty());
    // A start/stop choice has nothing to write: the configuration stays.
    setObject("CAPT_CAP1CONFIG", 1);
    drive.clearAccessLog();
    window.ucCaptureArray_UCComboCapStrReturn(1, 0);
    EXPECT_EQ(writesSent(), 0u);
    EXPECT_EQ(object("CAPT_CAP1CONFIG"), 1u);
    window.UpdateCapture();
    EXPECT_TRUE(row(1).positionValue.isEmpty());
}

} // namespace
} // namespace qoma::guitest
