// The parameter window's transfers and drive memory commands against the
// simulated drive: a group and all groups sent and loaded, the EEPROM save
// (done after a delay, never done and given up, declined), names the list
// does not know, the three resets, a write the
// drive refuses, and the motor type a parameter file brings.
#include "ParamWindowFixture.h"
#include "paramwindow/AbortErrorsLogic.h"
#include "params/ModuleParameter.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RefusedWrites.h"

#include "core/ErrorTexts.h"
#include "core/ValueConversions.h"

#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

namespace qoma::guitest {
namespace {

using namespace gui;
using std::chrono::milliseconds;

class ParameterCommandsTest : public ParamWindowFixture {
protected:
    // A writable, persistent parameter of the group shown (other than
    // besides, and matching more), edited by one.
    parameter& editOneShown(const parameter* besides = nullptr, const std::function<bool(const parameter&)>& more = {})
    {
        for (int row = 0; row < logic.model().rowCount(); ++row) {
            parameter* p = logic.model().parameterAt(row);
            if (p != besides && (!more || more(*p)) && p->isWritable && p->isPersistent && p->darstmodus != darst::kValueList &&
                p->darstmodus != darst::kBitList && p->wertGeraet + 1 <= p->wertMax) {
                EXPECT_TRUE(logic.model().setData(logic.model().index(row, ParameterTableModel::kValue),
                                                  QString::number(p->wertGeraet + 1)));
                return *p;
            }
        }
        ADD_FAILURE() << "no editable parameter shown";
        static parameter none;
        return none;
    }
    void select(const char* group)
    {
        const int node = nodeOf(QString::fromLatin1(group));
        ASSERT_GT(node, 0) << group;
        logic.tvwGruppen_NodeClick(node);
    }
    std::uint32_t driveValue(const parameter& p)
    {
        return drive.value(static_cast<std::uint16_t>(p.Index), static_cast<std::uint16_t>(p.subindex)).value_or(0xDEAD);
    }
    // A fake clock that moves 100 ms at every look. Should the poll lose its
    // bound, the drive stops answering after some seconds of real time, so
    // the save ends by itself (and the test fails) instead of running on.
    Util::MillisecondClock fastClock()
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        return [this, giveUp, now = qint64(0)]() mutable {
            if (std::chrono::steady_clock::now() > giveUp) stopAnswering();
            return now += 100;
        };
    }
    // The same for a poll on the real clock: a timer in the poll's pump.
    void stopAnsweringAfterSeconds(int seconds)
    {
        QTimer::singleShot(std::chrono::seconds(seconds), &watchdog, [this] { stopAnswering(); });
    }
    void stopAnswering()
    {
        sim::FaultSwitches dead;
        dead.deadAfterAnswers = 0;
        drive.setFaults(dead);
    }
    // The user's disconnect, as it comes in the middle of a wait.
    void disconnectInTheWait()
    {
        QTimer::singleShot(0, &watchdog, [this] {
            link.releaseDevice();
            test.state.gConnectionKind = connectionkind::kOffline;
        });
    }
    bool written(std::uint16_t index, std::uint16_t subindex)
    {
        for (const auto& r : drive.accessLog())
            if (r.kind == sim::AccessKind::Write && r.index == index && r.subindex == subindex) return true;
        return false;
    }
    QObject watchdog;
};

TEST_F(ParameterCommandsTest, SendAGroupThenAllAndReadThemBack)
{
    connectDrive();
    logic.aktualisiereAlles();
    select("Motion");
    parameter& motion = editOneShown();
    const double wanted = motion.wertUser;
    logic.sendButton_Click();
    EXPECT_EQ(static_cast<double>(static_cast<qint32>(driveValue(motion))), wanted);
    EXPECT_EQ(motion.wertGeraet, wanted);
    EXPECT_TRUE(logic.commands().bNotAllParamInEprom);
    EXPECT_TRUE(logic.state().eepromWarning);

    // All: an edit in another group is sent from "All parameter".
    select("Control");
    parameter& control = editOneShown();
    logic.tvwGruppen_NodeClick(2);
    logic.sendButton_Click();
    EXPECT_EQ(static_cast<double>(static_cast<qint32>(driveValue(control))), control.wertUser);
    EXPECT_EQ(control.wertGeraet, control.wertUser);
    EXPECT_EQ(logic.tree().node(nodeOf(QStringLiteral("Control"))).picture, picture::kClosed);

    // Loaded back: the drive's value replaces an edit.
    select("Motion");
    motion.wertUser = motion.wertGeraet + 1;
    drive.write(static_cast<std::uint16_t>(motion.Index), static_cast<std::uint16_t>(motion.subindex), 42);
    logic.receiveButton_Click();
    EXPECT_EQ(motion.wertUser, 42);
    EXPECT_EQ(motion.wertGeraet, 42);
    const int row = logic.model().rowOf(&motion);
    ASSERT_GE(row, 0);
    EXPECT_EQ(logic.model().data(logic.model().index(row, ParameterTableModel::kValue)).toString(),
              motion.getValueAsString());
    drive.write(static_cast<std::uint16_t>(control.Index), static_cast<std::uint16_t>(control.subindex), 7);
    logic.receiveAllButton_Click();
    EXPECT_EQ(control.wertGeraet, 7);
}

TEST_F(ParameterCommandsTest, SendOfNothingChangedWritesNothingAndKeepsTheFlag)
{
    connectDrive();
    logic.aktualisiereAlles();
    select("Motion");
    drive.clearAccessLog();
    logic.sendButton_Click();
    for (const auto& r : drive.accessLog()) EXPECT_NE(r.kind, sim::AccessKind::Write);
    EXPECT_FALSE(logic.commands().bNotAllParamInEprom);
    EXPECT_FALSE(logic.state().eepromWarning);
}

TEST_F(ParameterCommandsTest, EepromSaveEndsWhenTheDriveSaysSo)
{
    connectDrive(milliseconds(300));
    logic.aktualisiereAlles();
    select("Motion");
    editOneShown();
    logic.sendButton_Click();
    test.messages.answers = {answer::kYes};
    drive.clearAccessLog();
    logic.eepromSaveButton_Click();
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("Do you want to save configuration to EEPROM?"));
    EXPECT_EQ(test.messages.shown[0].buttons, MessageButtons::YesNo);
    // Polled until the drive read 0: several reads at 50 ms of drive time each.
    int reads = 0;
    for (const auto& r : drive.accessLog())
        if (r.kind == sim::AccessKind::Read && r.index == 60 && r.subindex == 1) ++reads;
    EXPECT_GE(reads, 5);
    EXPECT_EQ(drive.value(60, 1), 0u);
    EXPECT_FALSE(logic.commands().bNotAllParamInEprom);
    EXPECT_FALSE(logic.state().eepromWarning);
}

// A drive that never reads 0: the poll ends at its bound, which the
// parameter error report tells (no box), and the parameters still count as
// not saved (the warning stays).
TEST_F(ParameterCommandsTest, EepromSaveThatNeverEndsEndsAtTheBoundAsNotSaved)
{
    connectDrive(std::nullopt);
    logic.aktualisiereAlles();
    select("Motion");
    editOneShown();
    logic.sendButton_Click();
    // The bound passes without waiting.
    logic.commands().clock = fastClock();
    logic.commands().eepromLimitMilliseconds = 2000;
    test.messages.answers = {answer::kYes};
    window.errors.clear();
    EXPECT_EQ(logic.paraSaveEeprom(), EepromSave::TimedOut);
    EXPECT_EQ(test.messages.shown.size(), 1u);
    ASSERT_EQ(window.errors.size(), 1);
    EXPECT_EQ(window.errors[0], Util::parameterErrorLine(test.state, 60, 1, QStringLiteral("Timeout after 2 seconds")));
    EXPECT_TRUE(logic.commands().bNotAllParamInEprom);
    logic.eepromSaveButton_Click(); // answered No: nothing changes
    EXPECT_TRUE(logic.state().eepromWarning);
}

// A link that ends in the poll (an own serial link lets events run in its
// reads): the answers of the parameter list offline are no confirmation.
TEST_F(ParameterCommandsTest, EepromSaveEndsAsNotSavedWhenTheConnectionEndsInTheWait)
{
    connectDrive(std::nullopt);
    logic.aktualisiereAlles();
    select("Motion");
    editOneShown();
    logic.sendButton_Click();
    ASSERT_TRUE(logic.state().eepromWarning);
    // Offline the list answers PARAM_STORE with its own value: no answer of the drive.
    const parameter& store = param("PARAM_STORE");
    ASSERT_EQ(store.wertUser, 0);
    Util::MillisecondClock fast = fastClock();
    int looks = 0;
    logic.commands().clock = [&]() {
        if (++looks == 5) {
            link.releaseDevice();
            test.state.gConnectionKind = connectionkind::kOffline;
        }
        return fast();
    };
    test.messages.answers = {answer::kYes};
    logic.eepromSaveButton_Click();
    EXPECT_GE(looks, 5);
    EXPECT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(logic.commands().bNotAllParamInEprom);
    EXPECT_TRUE(logic.state().eepromWarning);
}

// A save command the drive refuses saves nothing: the drive's 0 of no save
// running is no confirmation, and the parameters still count as not saved.
TEST_F(ParameterCommandsTest, ASaveCommandTheDriveRefusesIsNoSave)
{
    connectDrive();
    logic.aktualisiereAlles();
    select("Motion");
    editOneShown();
    logic.sendButton_Click();
    drive.addBehaviour(std::make_shared<sim::RefusedWrites>(std::set<std::pair<std::uint16_t, std::uint16_t>>{{60, 1}}));
    test.messages.answers = {answer::kYes};
    EXPECT_EQ(logic.paraSaveEeprom(), EepromSave::Refused);
    EXPECT_TRUE(logic.commands().bNotAllParamInEprom);
}

// The poll reads without a pause and lets no window events run: a timer due
// during the save runs after it.
TEST_F(ParameterCommandsTest, TheSavesPollLetsNoWindowEventsRun)
{
    connectDrive(milliseconds(300));
    logic.aktualisiereAlles();
    bool polling = false;
    bool ranInThePoll = false, ran = false;
    test.messages.answers = {answer::kYes};
    test.messages.whileShown = [&](const ShownMessage&) {
        QTimer::singleShot(0, &watchdog, [&] {
            ran = true;
            ranInThePoll = polling;
        });
        polling = true;
    };
    drive.clearAccessLog();
    EXPECT_EQ(logic.paraSaveEeprom(), EepromSave::Saved);
    polling = false;
    EXPECT_FALSE(ranInThePoll);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }));
    EXPECT_EQ(drive.value(60, 1), 0u);
}

// Every send that wrote something leaves the warning that the EEPROM does
// not hold it yet: a group, "All parameter" by the send button, and Send all.
TEST_F(ParameterCommandsTest, EverySendThatWroteRaisesTheEepromWarning)
{
    struct Row {
        const char* name;
        std::function<void()> send;
    };
    const Row rows[] = {
        {"group", [this] { logic.sendButton_Click(); }},
        {"all parameter node",
         [this] {
             logic.tvwGruppen_NodeClick(ParameterTree::kAllNode);
             logic.sendButton_Click();
         }},
        {"send all", [this] { logic.sendAllButton_Click(); }},
        {"send all from the menu", [this] { logic.paraSendAll(); }},
    };
    connectDrive();
    logic.aktualisiereAlles();
    for (const Row& row : rows) {
        select("Motion");
        logic.commands().bNotAllParamInEprom = false;
        editOneShown();
        row.send();
        EXPECT_TRUE(logic.commands().bNotAllParamInEprom) << row.name;
    }
}

// The link lost at one object's write: the write fails, and the main
// window's lost-link handling has left the connection meanwhile.
class LinkLostAtWrite : public sim::DriveBehaviour {
public:
    LinkLostAtWrite(std::pair<std::uint16_t, std::uint16_t> object, std::function<void()> lose)
        : object_(object), lose_(std::move(lose))
    {
    }
    void defineObjects(sim::ObjectDictionary&) override {}
    std::optional<sim::WriteRefusal> checkWrite(const sim::ObjectDictionary&, std::uint16_t index,
                                                std::uint16_t subindex, std::uint32_t) override
    {
        if (std::pair{index, subindex} != object_) return std::nullopt;
        lose_();
        return sim::WriteRefusal{sim::diag::kIllegalValue, sim::diag::kObjectReadOnly};
    }

private:
    std::pair<std::uint16_t, std::uint16_t> object_;
    std::function<void()> lose_;
};

// Send all stops at the group whose send the lost link ended; what the drive
// took of that group before still waits for the EEPROM, and the warning
// says so.
TEST_F(ParameterCommandsTest, WritesBeforeALinkLostInTheMiddleOfAGroupStillRaiseTheEepromWarning)
{
    connectDrive();
    logic.aktualisiereAlles();
    // No other group has an edit; rows in the group's order: the first edit
    // is sent before the second. Neither of the two objects sent as a pair.
    select("Motion");
    const auto single = [](const parameter& p) { return p.Index != 38; };
    parameter& taken = editOneShown(nullptr, single);
    parameter& lost = editOneShown(&taken, single);
    drive.addBehaviour(std::make_shared<LinkLostAtWrite>(
        std::pair{static_cast<std::uint16_t>(lost.Index), static_cast<std::uint16_t>(lost.subindex)},
        [this] { test.state.gConnectionKind = connectionkind::kOffline; }));
    logic.sendAllButton_Click();
    EXPECT_EQ(static_cast<double>(static_cast<qint32>(driveValue(taken))), taken.wertUser);
    EXPECT_NE(lost.wertUser, lost.wertGeraet);
    EXPECT_TRUE(logic.commands().bNotAllParamInEprom);
    EXPECT_TRUE(logic.state().eepromWarning);
}

TEST_F(ParameterCommandsTest, EepromSaveDeclinedWritesNothing)
{
    connectDrive();
    logic.aktualisiereAlles();
    drive.clearAccessLog();
    test.messages.answers = {answer::kNo};
    EXPECT_EQ(logic.paraSaveEeprom(), EepromSave::Declined);
    EXPECT_TRUE(drive.accessLog().empty());
}

TEST_F(ParameterCommandsTest, UnknownNameWritesNothingAndSaysWhich)
{
    connectDrive();
    logic.aktualisiereAlles();
    // The file of another drive type might lack the memory objects.
    for (const char* name : {"PARAM_STORE", "PARAM_DEFAULTS", "PARAM_PARUSERRESET", "PARAM_CTRLRES"})
        ASSERT_EQ(list.internNameListe.remove(QString::fromLatin1(name).toCaseFolded()), 1) << name;
    drive.clearAccessLog();
    test.messages.answers = {answer::kYes};
    EXPECT_EQ(logic.paraSaveEeprom(), EepromSave::UnknownName);
    EXPECT_FALSE(logic.ParaReset());
    EXPECT_FALSE(logic.ParaControlReset());
    // Only the current following's own send reaches the drive.
    for (const auto& r : drive.accessLog())
        EXPECT_FALSE(r.kind == sim::AccessKind::Write && r.index != 29) << r.index << "." << r.subindex;
    ASSERT_EQ(test.messages.shown.size(), 4u);
    EXPECT_EQ(test.messages.shown[1].text, QStringLiteral("Unknown parameter PARAM_STORE"));
    EXPECT_EQ(test.messages.shown[2].text, QStringLiteral("Unknown parameter PARAM_PARUSERRESET"));
}

// The menu asks before each reset (the main window's commands); here each
// reset reaches the drive's object of its own and nothing else.
TEST_F(ParameterCommandsTest, EachResetWritesItsOwnCommandObject)
{
    connectDrive();
    logic.aktualisiereAlles();
    struct Row {
        const char* name;
        std::function<void()> reset;
        std::uint16_t subindex;
    };
    const Row rows[] = {
        {"factory", [this] { logic.WerkseintellungenZuruck(); }, 2},
        {"user", [this] { EXPECT_TRUE(logic.ParaReset()); }, 4},
        {"controller", [this] { EXPECT_TRUE(logic.ParaControlReset()); }, 5},
    };
    for (const Row& row : rows) {
        drive.clearAccessLog();
        row.reset();
        for (const Row& other : rows)
            EXPECT_EQ(written(60, other.subindex), other.subindex == row.subindex) << row.name << " " << other.name;
    }
}

// The factory settings: the write, then the short delay of five passes,
// then the window goes out of sight.
TEST_F(ParameterCommandsTest, FactorySettingsWaitFivePassesAfterTheWriteThenHideTheWindow)
{
    connectDrive();
    logic.showNormal();
    drive.clearAccessLog();
    std::vector<qint32> delays;
    logic.commands().delayLoop = [&](qint32 passes) {
        EXPECT_TRUE(written(60, 2)) << "the delay comes after the write";
        EXPECT_TRUE(logic.state().visible) << "the window goes after the delay";
        delays.push_back(passes);
    };
    logic.WerkseintellungenZuruck();
    EXPECT_EQ(delays, std::vector<qint32>{5});
    EXPECT_FALSE(logic.state().visible);
}

TEST_F(ParameterCommandsTest, ControllerResetSendsTheCurrentFollowingDefaultFirst)
{
    connectDrive();
    parameter* currFol = list.getParameterByName(QStringLiteral("CTRL1_CURRFOL"));
    ASSERT_NE(currFol, nullptr);
    currFol->wertDefault = 120;
    drive.clearAccessLog();
    EXPECT_TRUE(logic.ParaControlReset());
    const auto log = drive.accessLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].index, 29);
    EXPECT_EQ(log[0].value, 120u);
    EXPECT_EQ(log.back().index, 60);
    EXPECT_EQ(log.back().subindex, 5);
}

TEST_F(ParameterCommandsTest, WriteTheDriveRefusesStaysAnUnsentEdit)
{
    connectDrive();
    logic.aktualisiereAlles();
    select("Motion");
    parameter& p = editOneShown();
    drive.addBehaviour(std::make_shared<sim::RefusedWrites>(std::set<std::pair<std::uint16_t, std::uint16_t>>{
        {static_cast<std::uint16_t>(p.Index), static_cast<std::uint16_t>(p.subindex)}}));
    const std::uint32_t before = driveValue(p);
    logic.sendButton_Click();
    EXPECT_EQ(driveValue(p), before);
    EXPECT_NE(p.wertUser, p.wertGeraet);
    EXPECT_FALSE(window.errors.isEmpty());
    // The send was tried: the warning rises whatever the drive answered,
    // on every send road alike.
    EXPECT_TRUE(logic.commands().bNotAllParamInEprom);
    EXPECT_TRUE(logic.state().eepromWarning);
    for (const auto& send : std::vector<std::function<void()>>{[&] { logic.sendAllButton_Click(); },
                                                              [&] { logic.paraSendAll(); }}) {
        logic.commands().bNotAllParamInEprom = false;
        send();
        EXPECT_TRUE(logic.commands().bNotAllParamInEprom);
    }
}

TEST_F(ParameterCommandsTest, MotorTypeFromAFileIsSentWhileConfigurationIsLocked)
{
    connectDrive();
    parameter* motor = list.getParameterByName(QStringLiteral("DEVICE_MOTTYPE"));
    ASSERT_NE(motor, nullptr);
    // A drive without a motor type yet.
    drive.define(5, 13, {0, 4, sim::Access::ReadWrite});
    motor->wertGeraet = motor->wertUser = 0;
    ASSERT_TRUE(ModuleParameter::uebernehmeMotorTyp(true, *motor, 1001));
    window.enableActive = true;
    logic.aktualisiereAlles();
    const auto group = motor->gruppe;
    ASSERT_NE(group, nullptr);
    select(group->name.toLatin1().constData());
    const int row = logic.model().rowOf(motor);
    ASSERT_GE(row, 0);
    EXPECT_FALSE(logic.model().isEditable(*motor));
    logic.sendButton_Click();
    EXPECT_EQ(drive.value(5, 13), 1001u);
    // Once sent, the refill clears the mark.
    EXPECT_FALSE(motor->isConfigBlue);
}

TEST(AbortErrors, KeepsTheNewest101AndClearEmptiesThePanelToo)
{
    AbortErrorsLogic logic;
    int panelClears = 0;
    logic.clearAbortErrorDisplay = [&panelClears] { ++panelClears; };
    logic.ClearButton1_Click();
    EXPECT_EQ(panelClears, 1);
    for (int i = 0; i < 100; ++i) logic.AddError(QString::number(i));
    logic.AddError(QStringLiteral("100"));
    EXPECT_EQ(logic.entries().size(), 101);
    logic.AddError(QStringLiteral("101"));
    EXPECT_EQ(logic.entries().size(), 101);
    EXPECT_EQ(logic.entries().first(), QStringLiteral("1"));
    EXPECT_EQ(logic.entries().last(), QStringLiteral("101"));
    logic.visible = true;
    EXPECT_TRUE(logic.Form_QueryUnload(true));
    EXPECT_FALSE(logic.visible);
    EXPECT_FALSE(logic.Form_QueryUnload(false));
    logic.ClearButton1_Click();
    EXPECT_TRUE(logic.entries().isEmpty());
    EXPECT_EQ(panelClears, 2);
}

} // namespace
} // namespace qoma::guitest
