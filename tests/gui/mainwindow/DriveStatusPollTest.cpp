// The main window's status poll against the simulated drive: the status box
// for a table of drive states, access holders, command interfaces, stop
// faults and positions; a lost status word or stop fault disconnects; values
// outside the tables show blanks without an error; a disconnect while a read
// waits ends the refresh without another access; the operation panel, IO and
// capture windows get their timers.
#include "DriveFixture.h"
#include "mainwindow/DriveStatusPoll.h"
#include "support/ManualPollTimer.h"

#include "qoma/sim/DriveStateMachine.h"

#include <QDir>
#include <QFile>

namespace qoma::guitest {
namespace {

using namespace gui;
using namespace sim::drivestate;

class OperationPanelDouble : public OperationPanelStatus {
public:
    bool modeTabsVisible() const override { return tabsVisible; }
    void DialogeEnable(bool setFlag, bool refresh) override
    {
        EXPECT_TRUE(setFlag && refresh);
        ++enables;
    }
    PollTimer& IstwerteTimer() override { return timer; }
    bool bHideAfterLoad() const override { return hideAfterLoadFlag; }
    void hideAfterLoad() override
    {
        hideAfterLoadFlag = false;
        ++hides;
    }
    bool tabsVisible = false;
    bool hideAfterLoadFlag = false;
    int enables = 0;
    int hides = 0;
    ManualPollTimer timer;
};

class CaptureDouble : public CaptureWindowStatus {
public:
    bool isVisible() const override { return visible; }
    PollTimer& pollTimer() override { return timer; }
    void UpdateCaptureComboBoxes() override { ++comboUpdates; }
    bool visible = false;
    int comboUpdates = 0;
    ManualPollTimer timer;
};

class DriveStatusPollTest : public DriveFixture {
protected:
    DriveStatusPollTest() : poll(test.state, statusWord)
    {
        poll.setDrive(&list, &access);
        poll.disconnect = [this](bool linkLost) {
            disconnects.push_back(linkLost);
            test.state.gConnectionKind = connectionkind::kOffline;
        };
        QFile errcodes(QDir(test.state.programFolder).filePath(QStringLiteral("errcodes.ini")));
        EXPECT_TRUE(errcodes.open(QIODevice::WriteOnly));
        errcodes.write("[Errortext]\r\nEA305=A305: Following error\r\n");
    }

    QString statusWord;
    DriveStatusPoll poll;
    std::vector<bool> disconnects;
};

TEST_F(DriveStatusPollTest, StatusWordShowsStateLampAndHalt)
{
    struct Row {
        quint32 word;
        PowerLamp lamp;
        const char* enableText;
        const char* stateText;
        bool enabled;
        const char* halt;
    };
    const Row rows[] = {
        {0x27, PowerLamp::Enabled, "POWER ENABLED", "[7] Quick Stop     ", true, "HALT=inactive"},
        {0x108, PowerLamp::Fault, "FAULT", "[8] Fault Active   ", false, "HALT=active"},
        {0x4, PowerLamp::Disabled, "POWER DISABLED", "[4] Rdy Switch On  ", false, "HALT=inactive"},
        {0x4006, PowerLamp::Enabled, "POWER ENABLED", "[6] Op Enable      ", true, "HALT=inactive"},
        {0x9, PowerLamp::Fault, "FAULT", "[9] Fault          ", false, "HALT=inactive"},
        // Bit 31 and a state beyond the table: a blank state, no error.
        {0x8000410F, PowerLamp::Fault, "FAULT", "", false, "HALT=active"},
        {0xA, PowerLamp::Fault, "FAULT", "", false, "HALT=inactive"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        setDriveObject(kStdIndex, kStatusWordSub, row.word);
        poll.StatusAktualisieren();
        EXPECT_EQ(statusWord, QStringLiteral("%1").arg(row.word, 8, 16, QLatin1Char('0')).toUpper());
        EXPECT_EQ(poll.box().lamp, row.lamp);
        EXPECT_EQ(poll.box().enableText, row.enableText);
        EXPECT_EQ(poll.box().stateText, row.stateText);
        EXPECT_EQ(poll.bDeviceEnabled, row.enabled);
        EXPECT_EQ(poll.box().haltText, row.halt);
    }
    EXPECT_TRUE(test.messages.shown.empty());
    EXPECT_TRUE(disconnects.empty());
}

TEST_F(DriveStatusPollTest, AccessHolderAndCommandInterface)
{
    struct Row {
        quint32 info;
        const char* shown;
    };
    const Row rows[] = {
        {0x301, "Exclusive QOMA"}, {0x300, "QOMA"},      {0xA00, "ModbusTCP Ch.00"}, {0x1801, "Exclusive ModbusTCP Ch.14"},
        {0x800, ""},               {0x801, "Exclusive "}, {0x1900, "Webserver"},       {0x1A00, ""},
        {0xFF01, "Exclusive "},
    };
    for (const Row& row : rows) {
        setDriveObject(kMandIndex, kAccessInfoSub, row.info);
        poll.StatusAktualisieren();
        EXPECT_EQ(poll.box().accessText, row.shown) << std::hex << row.info;
    }
    const std::pair<quint32, const char*> interfaces[] = {
        {0, "DEVcmdinterf=undefined"}, {3, "DEVcmdinterf=Modbus"}, {6, "DEVcmdinterf=Ethernet"}, {7, ""}, {0xFFFF, ""}};
    for (const auto& [value, shown] : interfaces) {
        setDriveObject(kDeviceIndex, kActiveDeviceControlSub, value);
        poll.StatusAktualisieren();
        EXPECT_EQ(poll.box().deviceInterfaceText, shown) << value;
    }
    EXPECT_TRUE(test.messages.shown.empty());
}

TEST_F(DriveStatusPollTest, SwitchesFollowTheDrivesCommandAccess)
{
    OperationPanelDouble panel;
    // Touching the panel loads it in the program.
    int touched = 0;
    int maximised = 0;
    poll.setWindows({[&]() -> OperationPanelStatus& {
                         ++touched;
                         return panel;
                     },
                     {}, {}, [&] { ++maximised; }});

    // Not exclusive, before the set-up completed: the panel is left alone, not even loaded.
    poll.StatusAktualisieren();
    EXPECT_EQ(touched, 0);
    EXPECT_FALSE(poll.bExclusiveAccess);
    EXPECT_FALSE(poll.box().commandOn);
    EXPECT_FALSE(poll.box().powerSwitchEnabled);
    EXPECT_FALSE(poll.box().faultResetEnabled);
    EXPECT_TRUE(poll.box().stopEnabled);
    EXPECT_FALSE(panel.timer.isActive());

    // Set up, the panel just loaded: it hides once, the parameter window maximises.
    test.state.gSetupComplete = true;
    panel.hideAfterLoadFlag = true;
    poll.StatusAktualisieren();
    poll.StatusAktualisieren();
    EXPECT_EQ(panel.hides, 1);
    EXPECT_EQ(maximised, 1);
    EXPECT_EQ(panel.enables, 2);
    EXPECT_TRUE(panel.timer.isActive());
    EXPECT_EQ(panel.timer.interval(), DriveStatusPoll::kActualValueMilliseconds);

    // Exclusive and enabled: both switches on, the power switch may be clicked.
    ASSERT_TRUE(drive.write(kMandIndex, kAccessExclusiveSub, 1).ok());
    ASSERT_TRUE(drive.write(kStdIndex, kControlWordSub, kSwitchOn).ok());
    ASSERT_TRUE(drive.write(kStdIndex, kControlWordSub, kEnableOperation).ok());
    panel.enables = 0;
    panel.tabsVisible = true;
    poll.StatusAktualisieren();
    EXPECT_TRUE(poll.bExclusiveAccess);
    EXPECT_TRUE(poll.box().commandOn);
    EXPECT_TRUE(poll.box().powerOn);
    EXPECT_TRUE(poll.box().powerSwitchEnabled);
    EXPECT_TRUE(poll.box().faultResetEnabled);
    EXPECT_EQ(poll.box().accessText, "Exclusive QOMA");
    EXPECT_EQ(panel.enables, 0);
    // Exclusive, power off, the panel's tabs shown: the panel is enabled.
    ASSERT_TRUE(drive.write(kStdIndex, kControlWordSub, kDisable).ok());
    poll.StatusAktualisieren();
    EXPECT_FALSE(poll.box().powerOn);
    EXPECT_EQ(panel.enables, 1);
}

TEST_F(DriveStatusPollTest, StopFaultShowsItsTextUntilReset)
{
    poll.StatusAktualisieren();
    EXPECT_FALSE(poll.box().stopFaultShown);
    drive.locked([&](sim::ObjectDictionary& objects) { handles.stateMachine->raiseFault(objects, 0xA305); });
    poll.StatusAktualisieren();
    EXPECT_TRUE(poll.box().stopFaultShown);
    EXPECT_EQ(poll.box().stopFaultText, "A305: Following error");
    EXPECT_EQ(poll.box().lamp, PowerLamp::Fault);
    ASSERT_TRUE(drive.write(kStdIndex, kControlWordSub, kFaultReset).ok());
    poll.StatusAktualisieren();
    EXPECT_FALSE(poll.box().stopFaultShown);
    EXPECT_TRUE(poll.box().stopFaultText.isEmpty());
}

TEST_F(DriveStatusPollTest, PositionByMotorType)
{
    setDriveObject(kMonitorIndex, kActualPositionSub, 1200);
    setDriveObject(kMonitorIndex, kReferencePositionSub, static_cast<quint32>(-35));
    struct Row {
        quint32 motorType;
        const char* shown;
    };
    const Row rows[] = {{1001, "Pactusr= 1200"}, {99000001, "Prefusr=-35"}, {9900001, "Pactusr= 1200"}};
    for (const Row& row : rows) {
        setDriveObject(5, 13, row.motorType);
        poll.StatusAktualisieren();
        EXPECT_EQ(poll.box().positionText, row.shown) << row.motorType;
    }
}

TEST_F(DriveStatusPollTest, UnansweredStatusWordOrStopFaultDisconnects)
{
    const std::pair<std::uint16_t, const char*> rows[] = {{kStatusWordSub, "Error reading STD.STATUSWORD (28.2)"},
                                                          {kStopFaultSub, "Error reading STD.STOPFAULT(28.5)"}};
    for (const auto& [sub, said] : rows) {
        disconnects.clear();
        test.state.gConnectionKind = connectionkind::kModbus;
        access.onAccess = [this, sub = sub](qint16 index, qint16 subindex) {
            if (index == kStdIndex && subindex == sub) {
                sim::FaultSwitches faults;
                faults.exceptionCode = 2;
                drive.setFaults(faults);
            }
        };
        poll.StatusAktualisieren();
        drive.setFaults({});
        access.onAccess = nullptr;
        EXPECT_EQ(disconnects, std::vector<bool>{true}) << said;
        EXPECT_TRUE(debugSaid(QStringLiteral("QOMA->frmMain.StatusAktualisieren(): ") + said)) << said;
    }
    // Offline: only the drive state's text is cleared, the other labels keep
    // the last drive's texts; nothing is read.
    test.state.gConnectionKind = connectionkind::kModbus;
    poll.StatusAktualisieren();
    const StatusBox before = poll.box();
    ASSERT_FALSE(before.stateText.isEmpty());
    ASSERT_NE(before.positionText, QStringLiteral("_p_usr=0"));
    test.state.gConnectionKind = connectionkind::kOffline;
    drive.clearAccessLog();
    poll.StatusAktualisieren();
    EXPECT_TRUE(poll.box().stateText.isEmpty());
    EXPECT_EQ(poll.box().accessText, before.accessText);
    EXPECT_EQ(poll.box().deviceInterfaceText, before.deviceInterfaceText);
    EXPECT_EQ(poll.box().positionText, before.positionText);
    EXPECT_EQ(poll.box().haltText, before.haltText);
    EXPECT_EQ(poll.box().enableText, before.enableText);
    EXPECT_EQ(drive.accessCount(), 0u);
}

// A read the link turned away (another exchange was running) says nothing of
// the link: the tick ends and the link stays up, at the status word as at the
// stop fault.
TEST_F(DriveStatusPollTest, RefusedStatusReadEndsTheTickWithoutDisconnect)
{
    for (const std::uint16_t sub : {kStatusWordSub, kStopFaultSub}) {
        SCOPED_TRACE(sub);
        disconnects.clear();
        test.state.gConnectionKind = connectionkind::kModbus;
        access.onAccess = [this, sub](qint16 index, qint16 subindex) {
            if (index == kStdIndex && subindex == sub) access.refuseAccesses = true;
        };
        poll.StatusAktualisieren();
        access.refuseAccesses = false;
        access.onAccess = nullptr;
        EXPECT_TRUE(disconnects.empty());
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
        // The next tick reads the drive again.
        drive.clearAccessLog();
        poll.StatusAktualisieren();
        EXPECT_GT(drive.accessCount(), 0u);
        EXPECT_TRUE(disconnects.empty());
    }
}

TEST_F(DriveStatusPollTest, DisconnectWhileAReadWaitsLetsTheRefreshGoOn)
{
    // The link closes while the access holder is read (a disconnect run by
    // the events a waiting read lets in): the refresh goes on to its end, its
    // later reads on the device link's offline road, and takes no lost link.
    access.onAccess = [this](qint16 index, qint16 subindex) {
        if (index == kMandIndex && subindex == kAccessInfoSub) test.state.gConnectionKind = connectionkind::kOffline;
    };
    drive.clearAccessLog();
    poll.StatusAktualisieren();
    bool stopFaultRead = false;
    for (const auto& access : drive.accessLog())
        stopFaultRead = stopFaultRead || (access.index == kStdIndex && access.subindex == kStopFaultSub);
    EXPECT_TRUE(stopFaultRead);
    EXPECT_TRUE(disconnects.empty());
}

TEST_F(DriveStatusPollTest, WindowTimersRunWhileTheirWindowsShow)
{
    CaptureDouble io;
    CaptureDouble capture;
    poll.setWindows({{}, [&]() -> PolledWindowStatus& { return io; }, [&]() -> CaptureWindowStatus& { return capture; }, {}});
    // Neither window in use: untouched.
    poll.StatusAktualisieren();
    EXPECT_FALSE(io.timer.isActive());
    EXPECT_EQ(capture.comboUpdates, 0);

    test.state.gUseIoFlex = true;
    test.state.gUseCapture = true;
    io.visible = capture.visible = true;
    poll.StatusAktualisieren();
    EXPECT_TRUE(io.timer.isActive());
    EXPECT_EQ(io.timer.interval(), DriveStatusPoll::kWindowPollMilliseconds);
    EXPECT_TRUE(capture.timer.isActive());
    EXPECT_EQ(capture.comboUpdates, 0);

    io.visible = capture.visible = false;
    poll.StatusAktualisieren();
    EXPECT_FALSE(io.timer.isActive());
    EXPECT_FALSE(capture.timer.isActive());
    EXPECT_EQ(capture.comboUpdates, 1);
}

} // namespace
} // namespace qoma::guitest
