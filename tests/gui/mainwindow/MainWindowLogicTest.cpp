// The main window's logic without its form: load, placement and toolbar
// setting, the close request, status text and caption, the error panel and
// list, the Connect button, the commands of windows not there yet, menu
// states and the hooks to the form.
#include "core/ProtocolSetting.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/ProtocolChoice.h"
#include "mainwindow/MainWindowStrings.h"
#include "core/StringIds.h"

#include <QSettings>
#include "support/TestSettings.h"
#include "support/RowNames.h"
#include "support/TestState.h"

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;
using qoma::test::PrintTo;

// Each test drives the logic through its event handlers and reads the result back from its state,
// its hooks and the recorded messages, with no form built. The fixture gives every test a fresh
// program state, protocol choice and logic, wired together by reference, so a test may change the
// state or the protocol and call the next handler. Most values appear only after the load, which
// is why many tests call it first. Stored settings outlive a logic object, and the tests that
// build a second or third one rely on that to imitate a restart.
class MainLogic : public ::testing::Test {
protected:
    MainLogic()
    {
        // The members, the logic included, are already built when this runs. Clearing here is
        // still early enough because the stored values the tests check are read by the load, not
        // by the constructor.
        TestSettings::clear();
        logic.onChange = [this] { ++changes; };
        test.state.gMainForm = &logic;
    }

    TestState test;
    ProtocolChoice protocol;
    // Declared after the state and the protocol because it is built from both. The reverse order
    // of destruction also lets it go before them.
    MainWindowLogic logic{test.state, protocol};
    int changes = 0;
};

TEST_F(MainLogic, LoadReadsTheProtocolAndLoadsTheProgressHidden)
{
    // Saved before the load, so the name can reach the protocol object only by being read from the
    // settings.
    Util::saveProtocolName(test.state, QStringLiteral("ModbusTCP"));
    logic.MDIForm_Load();
    EXPECT_EQ(protocol.protocolName(), "ModbusTCP");
    // No status procedure ran: the panel's design text.
    EXPECT_EQ(logic.statusPanelText(), "Not connected");
    EXPECT_TRUE(logic.frmPrgrss().isLoaded());
    EXPECT_FALSE(logic.progress().state().visible);
    EXPECT_EQ(logic.TestConectTimer().interval(), 2000);
    EXPECT_EQ(logic.StatusTimer().interval(), 1000);
    EXPECT_GT(changes, 0);
}

TEST_F(MainLogic, ErrorListKeeps101EntriesAndCaptionNamesTheFile)
{
    // No load has run, so the list starts empty. Of E1 to E150 the newest 101 stay, which leaves
    // E50 at the front, since 150 - 50 + 1 = 101.
    for (int i = 1; i <= 150; ++i) logic.displayAbortError(QStringLiteral("E%1").arg(i));
    ASSERT_EQ(logic.ErrorList().size(), 101);
    EXPECT_EQ(logic.ErrorList().first(), "E50");
    EXPECT_EQ(logic.state().errorPanelText, "E150");
    logic.setTheIfxPathname(QStringLiteral("/home/tech/axis.qrx"));
    EXPECT_EQ(logic.state().caption, "QOMA - [/home/tech/axis.qrx]");
    // Setting the path also writes it to the shared program state, not just to the caption.
    EXPECT_EQ(test.state.gParameterFileName, "/home/tech/axis.qrx");
}

TEST_F(MainLogic, WithoutConnectCommandsTheMenusStayOffAndADisconnectGoesOffline)
{
    // The state is offline, where the connect entries would otherwise be on. They stay off here
    // because the fixture sets no connect commands.
    logic.aktualisiereMenu();
    EXPECT_FALSE(logic.state().menus.entries.value("mnuConnectRS485"));
    EXPECT_FALSE(logic.state().menus.entries.value("mnuDisconnect"));
    EXPECT_FALSE(logic.state().menus.buttons.value("Connect"));
    // Any kind other than 0 counts as connected. With the timer started by hand as well, the
    // disconnect has both a connection and a running connection test to end.
    test.state.gConnectionKind = 4;
    logic.TestConectTimer().start();
    logic.VerbindungTrennen(false);
    EXPECT_EQ(test.state.gConnectionKind, 0);
    EXPECT_FALSE(logic.TestConectTimer().isActive());
}

TEST_F(MainLogic, WhatOnlyTheFormCanDoGoesThroughItsHooks)
{
    int shows = 0, relays = 0;
    logic.form.show = [&] { ++shows; };
    logic.form.showRelayWindow = [&] { ++relays; };
    logic.form.activeChildName = [] { return QStringLiteral("frmParameter"); };
    logic.Show();
    logic.activateMsgBox();
    logic.MDIForm_Load();
    // The load just before has loaded the progress window, so finding it unloaded below is the
    // work of this call.
    logic.unloadAll(false);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(logic.state().shown);
    EXPECT_EQ(relays, 1);
    EXPECT_FALSE(logic.frmPrgrss().isLoaded());
    EXPECT_EQ(logic.ActiveForm(), "frmParameter");
    // Replaces all hooks with empty ones. Asking for the active form must then give an empty name
    // instead of calling a hook that is not set.
    logic.form = {};
    EXPECT_EQ(logic.ActiveForm(), QString());
}

// unloadAll unloads the windows one by one in their given order, the
// progress window in its place among them; the program's end goes on with
// the windows kept across connections, and then every child window left,
// and the help window goes last.
TEST_F(MainLogic, UnloadAllUnloadsTheWindowsInTheirOrder)
{
    // Listed alphabetically, so the order recorded below comes from the logic's successive passes
    // and not from this list.
    const QStringList forms = {
        "frmAbortErrors", "frmAufzTabelle", "frmAufzeichnung", "frmCapture", "frmConfirm", "frmDeviceInfo",
        "frmEncoderPositionSet", "frmFehlerspeicher", "frmGdbActual", "frmIO", "frmIOflex", "frmLogin",
        "frmObjAccess", "frmOperation", "frmParameter", "frmProgress", "frmSatzbearbeitung", "frmVerbindCAN",
        "frmVerbindPBDP", "frmVerbindSer"};
    QStringList order;
    // The logic hands over a predicate for each pass, and the hook notes the names it accepts. Two
    // windows in one pass would be noted as "a+b" and a pass without a match as an empty string,
    // so the comparison also proves that each pass takes exactly one window.
    logic.form.closeChildWindows = [&](const std::function<bool(const QString&)>& unloads) {
        QStringList passed;
        for (const QString& form : forms)
            if (unloads(form)) passed << form;
        order << passed.join(u'+');
    };
    logic.MDIForm_Load();
    ASSERT_TRUE(logic.frmPrgrss().isLoaded());
    int helpClosed = 0;
    // Noted in the same list as the windows, so its position relative to them is checked too.
    logic.programEnds = [&] {
        order << QStringLiteral("help");
        ++helpClosed;
    };
    // The connection windows, the parameter window and the recording windows are missing here
    // because an unload that does not end the program leaves them open.
    const QStringList driveWindows = {"frmDeviceInfo", "frmFehlerspeicher", "frmCapture", "frmIOflex", "frmIO",
                                      "frmEncoderPositionSet", "frmObjAccess", "frmOperation", "frmConfirm",
                                      "frmLogin", "frmGdbActual", "frmSatzbearbeitung"};
    logic.unloadAll(false);
    EXPECT_EQ(order, driveWindows);
    EXPECT_FALSE(logic.frmPrgrss().isLoaded());
    EXPECT_EQ(helpClosed, 0);

    order.clear();
    // The first unload took the progress window away. It has to be loaded again, or the checks on
    // when it disappears would have nothing to observe.
    logic.progress().load();
    // The progress window between the operation panel and the confirmation.
    logic.form.closeChildWindows = [&](const std::function<bool(const QString&)>& unloads) {
        QStringList passed;
        for (const QString& form : forms)
            if (unloads(form)) passed << form;
        // The progress window is not closed through this hook, so its place is pinned from both
        // sides: still loaded while the operation panel goes, gone when the confirmation's turn
        // comes.
        if (passed == QStringList{"frmOperation"}) {
            EXPECT_TRUE(logic.frmPrgrss().isLoaded());
        }
        if (passed == QStringList{"frmConfirm"}) {
            EXPECT_FALSE(logic.frmPrgrss().isLoaded());
        }
        // The closing pass accepts every name. It is noted as "all" when all 20 names pass, which
        // keeps the expected list short.
        order << (passed.size() == forms.size() ? QStringLiteral("all") : passed.join(u'+'));
    };
    // Ending the program runs the same passes as before and then those for the kept windows, so
    // the expected list is the first one with an ending added.
    logic.MDIForm_Unload(Placement{1500, 600, 9000, 7000}, false);
    // Without a recording window of its own the logic has none to unload.
    const QStringList atTheEnd = {"frmParameter", "frmVerbindSer", "frmVerbindCAN", "frmVerbindPBDP", "all", "help"};
    EXPECT_EQ(order, driveWindows + atTheEnd);
}

// The component's manager as far as the load uses it: its log start recorded
// and answered as the test says.
class RecordingManager : public ProtocolChoice {
public:
    // Takes the place of the real log start, so no log file is opened and the test decides how the
    // start turns out.
    ComponentFailure startComponentLog(const QString& dataPath, const QString& logFileName) override
    {
        calls << dataPath + u'|' + logFileName;
        return answer;
    }
    QStringList calls;
    ComponentFailure answer;
};

TEST(MainLogicLoad, GivesTheComponentItsDataPathAndLogFile)
{
    struct Case {
        quint32 code;
        // Whether the load runs on to its progress window, which serves below as the sign that it
        // was not broken off.
        bool loads;
    };
    // 0x80040802: the log file could not be opened; the load goes on without it.
    for (const Case c : {Case{0, true}, Case{0x80040802, true}, Case{0x80040001, false}}) {
        // Every case starts from empty settings and its own state, so no message or placement
        // carries over from the case before.
        TestSettings::clear();
        TestState test;
        test.state.programFolder = QStringLiteral("/opt/qoma");
        RecordingManager manager;
        // The text is the same in all cases, even with code 0. Whether the load goes on must
        // therefore depend on the code alone.
        manager.answer = {c.code, QStringLiteral("data path refused")};
        MainWindowLogic logic(test.state, manager);
        test.state.gMainForm = &logic;
        logic.MDIForm_Load();
        EXPECT_EQ(manager.calls, QStringList{QStringLiteral("/opt/qoma|Applikation.log")});
        // The code is streamed in hexadecimal so that a failure names its case.
        EXPECT_EQ(logic.frmPrgrss().isLoaded(), c.loads) << std::hex << c.code;
        if (c.loads) {
            EXPECT_TRUE(test.messages.shown.empty());
        } else {
            // Stops the test here unless there is exactly one message, because the next line reads
            // the first element. The message gives the code in hexadecimal without a prefix, on a
            // line of its own.
            ASSERT_EQ(test.messages.shown.size(), 1u);
            EXPECT_EQ(test.messages.shown[0].text, "Error in frmMain MDIForm_Load\n80040001\ndata path refused");
        }
    }
}

TEST_F(MainLogic, PlacementIsRestoredAtTheNextStartUnlessClosedMinimised)
{
    logic.MDIForm_Load();
    // No stored placement: the design defaults.
    EXPECT_EQ(logic.state().placement, (Placement{1000, 1000, 13000, 10000}));
    // The second argument says whether the window was minimised. False stores this placement for
    // the next start.
    logic.MDIForm_Unload(Placement{1500, 600, 9000, 7000}, false);
    {
        // Shares only the state, the protocol and the settings with the fixture's logic, so the
        // placement it shows must have come from the store.
        MainWindowLogic second(test.state, protocol);
        second.MDIForm_Load();
        EXPECT_EQ(second.state().placement, (Placement{1500, 600, 9000, 7000}));
        // Closed minimised: the last normal placement stays stored.
        second.MDIForm_Unload(Placement{0, 0, 2400, 500}, true);
    }
    // Had the minimised close been stored, this start would show 2400 and 500 instead of 9000 and
    // 7000.
    MainWindowLogic third(test.state, protocol);
    third.MDIForm_Load();
    EXPECT_EQ(third.state().placement, (Placement{1500, 600, 9000, 7000}));
    // Points the shared state back to the fixture's logic, which outlives the local ones.
    test.state.gMainForm = &logic;
}

TEST_F(MainLogic, ToolbarShownHiddenAndRemembered)
{
    logic.MDIForm_Load();
    EXPECT_TRUE(logic.state().toolbarVisible);
    // No unload follows in this test, so the setting must be stored by the click itself and not
    // when the window closes.
    logic.mnuViewToolbar_Click();
    EXPECT_FALSE(logic.state().toolbarVisible);
    MainWindowLogic next(test.state, protocol);
    next.MDIForm_Load();
    EXPECT_FALSE(next.state().toolbarVisible);
    // Toggles back from the stored hidden state, which shows that both values are remembered and
    // not just the hidden one.
    next.mnuViewToolbar_Click();
    MainWindowLogic last(test.state, protocol);
    last.MDIForm_Load();
    EXPECT_TRUE(last.state().toolbarVisible);
    test.state.gMainForm = &logic;
}

// One state at the close request and what must follow from it. The first columns are set before
// the request, the last three are expected after it.
struct CloseRow {
    const char* name;
    bool noForcing;
    // The connection kind at the request. 0 is offline and 4 stands for a live connection.
    qint16 kind;
    int forcingAnswer;        // 0: no question expected
    bool resetClearsForcing;  // the IO window's reset clears the forcing
    // The last status word as text. "00004000" is taken as standstill, "00000000" as a running
    // motor, and an empty text means that none was read.
    const char* statusWord;
    bool refused;
    bool questionAsked;
    // Whether the request itself ends the connection. A close can be allowed without it, as in the
    // row where forcing is reset at standstill and the kind stays 4.
    bool disconnected;
};

// Forcing leads to a question only while connected. After OK the close needs two things: the reset
// must have cleared the forcing, and the status word must show standstill. The last three rows
// each lack one of them and are refused.
const CloseRow kCloseRows[] = {
    {"OfflineCloses", true, 0, 0, false, "", false, false, false},
    {"OfflineWithForcingFlagCloses", false, 0, 0, false, "", false, false, false},
    {"ConnectedDisconnectsAndCloses", true, 4, 0, false, "", false, false, true},
    {"ForcedAnswerCancelStaysUp", false, 4, answer::kCancel, true, "00004000", true, true, false},
    {"ForcedAnswerOkResetAtStandstillClosesWithoutADisconnect", false, 4, answer::kOk, true, "00004000", false, true,
     false},
    {"ForcedAnswerOkForcingStaysRefused", false, 4, answer::kOk, false, "00004000", true, true, false},
    {"ForcedResetButMotorRunsRefused", false, 4, answer::kOk, true, "00000000", true, true, false},
    {"ForcedResetStatusUnreadRefused", false, 4, answer::kOk, true, "", true, true, false},
};

class CloseRequest : public MainLogic, public ::testing::WithParamInterface<CloseRow> {};

TEST_P(CloseRequest, AsksAndRefusesAsTheStateSays)
{
    const CloseRow& row = GetParam();
    logic.MDIForm_Load();
    // Drops whatever the load may have shown, so the count below covers the close request alone.
    test.messages.shown.clear();
    test.state.gNoForcing = row.noForcing;
    test.state.gConnectionKind = row.kind;
    logic.statusWordString = QString::fromLatin1(row.statusWord);
    // Queued only where a question is expected, so the remaining rows leave no answer unused.
    if (row.forcingAnswer) test.messages.answers.push_back(row.forcingAnswer);
    int resets = 0, panels = 0;
    // Stands in for the IO window. Leaving the flag unchanged in some rows plays a reset that did
    // not take effect, which the logic can notice only by looking at the flag again.
    logic.closing.resetForcing = [&] {
        ++resets;
        if (row.resetClearsForcing) test.state.gNoForcing = true;
    };
    logic.closing.showOperationPanel = [&] { ++panels; };

    // True means that the window stays open.
    EXPECT_EQ(logic.MDIForm_QueryUnload(), row.refused);
    // Ends the test on a different count, since the lines below read the first message.
    ASSERT_EQ(test.messages.shown.size(), row.questionAsked ? 1u : 0u);
    if (row.questionAsked) {
        EXPECT_EQ(test.messages.shown[0].title, "WARNING");
        EXPECT_EQ(test.messages.shown[0].text, test.state.str(str::kForceActive));
        EXPECT_EQ(test.messages.shown[0].buttons, MessageButtons::OkCancel);
        EXPECT_EQ(resets, row.forcingAnswer == answer::kOk ? 1 : 0);
    }
    // Without connect commands a disconnect records offline.
    EXPECT_EQ(test.state.gConnectionKind == 0, row.kind == 0 || row.disconnected);
    // The operation panel is expected whenever a connection remains without a standstill status.
    // With kind 4, "00000000" and an empty text both bring it up, while "00004000" does not, even
    // if the close is refused. QByteArray makes this a comparison of the text and not of two
    // pointers.
    const bool motorRuns = row.kind != 0 && !row.disconnected && QByteArray(row.statusWord) != "00004000";
    EXPECT_EQ(panels, motorRuns ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, CloseRequest, ::testing::ValuesIn(kCloseRows), test::RowName());

TEST_F(MainLogic, CommandsOfWindowsNotThereSayItInTheStatusLine)
{
    logic.MDIForm_Load();
    logic.menuCommand(QStringLiteral("mnuFktBetriebsarten"));
    // The line consists of the notice, the entry's own text and the three spaces that a status
    // text is given at its end.
    EXPECT_EQ(logic.statusPanelText(), test.state.str(str::kNotAvailableYet) + "Operating modes   ");
    logic.menuCommand(QStringLiteral("mnuParaFenster"));
    EXPECT_EQ(logic.statusPanelText(), test.state.str(str::kNotAvailableYet) + "Open parameter window   ");
    EXPECT_TRUE(logic.entriesWithoutCommand().contains("mnuParaFenster"));
    int opened = 0;
    // Once a command is registered, the entry runs it and leaves the list of waiting entries.
    // Other entries are not touched.
    logic.setCommand(QStringLiteral("mnuParaFenster"), [&] { ++opened; });
    logic.menuCommand(QStringLiteral("mnuParaFenster"));
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(logic.entriesWithoutCommand().contains("mnuParaFenster"));
    // Entries the logic serves itself are never waiting.
    EXPECT_FALSE(logic.entriesWithoutCommand().contains("mnuDisconnect"));
    EXPECT_FALSE(logic.entriesWithoutCommand().contains("mnuHelpAbout"));
}

struct ButtonRow {
    const char* name;
    const char* protocol;
    const char* icon;
    QString toolTip;
    // Whether the refresh of the button also writes the protocol name to the settings.
    bool stored;
};

// The last two rows mark the limits. "lt" has a picture but no tool tip and is still stored, while
// "modbustcp" differs from a known name only in case and changes neither the button nor the store.
const ButtonRow kButtonRows[] = {
    {"ModbusRS485", "ModbusRS485", "ModbusRS485", "ModbusRS485-Connection...", true},
    {"DeviceNetCan", "DeviceNetCan", "DeviceNetCan", "DeviceNetCan-Connection...", true},
    {"CanOpen_PYR", "CanOpen_PYR", "CanOpen_PYR", "CANopen_PYR-Connection...", true},
    {"CanOpen_UVO", "CanOpen_UVO", "CanOpen_UVO", "CANopen_UVO-Connection...", true},
    {"TarvelinRS485", "TarvelinRS485", "TarvelinRS485", "TarvelinRS485-Connection...", true},
    {"ModbusTCPFixedGermanText", "ModbusTCP", "ModbusTCP", "ModbusTCP-Verbindung...", true},
    {"PictureWithoutToolTip", "lt", "lt", "", true},
    {"UnknownNameKeepsTheButton", "modbustcp", "ModbusRS485", "ModbusRS485-Connection...", false},
};

class ConnectButton : public MainLogic, public ::testing::WithParamInterface<ButtonRow> {};

TEST_P(ConnectButton, PictureAndToolTipByProtocolAndTheNameStored)
{
    const ButtonRow& row = GetParam();
    // No stored name: the load chooses ModbusRS485 and shows it.
    logic.MDIForm_Load();
    EXPECT_EQ(logic.state().connectIcon, "ModbusRS485");
    // A marker that is no protocol name. If it is still there at the end, the refresh stored
    // nothing.
    Util::saveProtocolName(test.state, QStringLiteral("before"));
    protocol.setProtocolName(QString::fromLatin1(row.protocol));
    logic.updateConnectButton();
    EXPECT_EQ(logic.state().connectIcon, QString::fromLatin1(row.icon));
    EXPECT_EQ(logic.state().connectToolTip, row.toolTip);
    EXPECT_EQ(Util::loadProtocolName(test.state), row.stored ? QString::fromLatin1(row.protocol) : "before");
}

INSTANTIATE_TEST_SUITE_P(Table, ConnectButton, ::testing::ValuesIn(kButtonRows), test::RowName());

// The manager's protocol dialog as a script.
class DialogManager : public ProtocolChoice {
public:
    // Returns the prepared answer without opening a dialog. An empty optional plays the cancelled
    // dialog.
    std::optional<QString> selectProtocolInDialog() override
    {
        ++dialogs;
        return answer;
    }
    int dialogs = 0;
    std::optional<QString> answer;
};

struct ChoiceRow {
    const char* name;
    bool developerSwitch;
    bool shiftAlone;
    std::optional<QString> chosen;
    int dialogs;
    const char* protocolAfter;
    bool optionsWindowAsked;
};

// The rows that lead to the options window also carry ModbusTCP as the dialog's answer. If the
// dialog were used there, the protocol would change and the row would fail.
const ChoiceRow kChoiceRows[] = {
    {"SwitchAndShiftOpenTheComponentsDialog", true, true, QStringLiteral("ModbusTCP"), 1, "ModbusTCP", false},
    {"DialogCancelledChangesNothing", true, true, std::nullopt, 1, "ModbusRS485", false},
    {"SwitchWithoutShiftOpensTheOptionsWindow", true, false, QStringLiteral("ModbusTCP"), 0, "ModbusRS485", true},
    {"ShiftWithoutSwitchOpensTheOptionsWindow", false, true, QStringLiteral("ModbusTCP"), 0, "ModbusRS485", true},
};

class ConnectionChoice : public ::testing::TestWithParam<ChoiceRow> {};

TEST_P(ConnectionChoice, ComponentDialogOnlyWithTheSwitchAndShift)
{
    const ChoiceRow& row = GetParam();
    TestSettings::clear();
    TestState test;
    DialogManager manager;
    manager.answer = row.chosen;
    MainWindowLogic logic(test.state, manager);
    test.state.gMainForm = &logic;
    logic.MDIForm_Load();
    int optionsWindows = 0;
    logic.setCommand(QStringLiteral("mnuConnectionOptions"), [&] { ++optionsWindows; });
    test.state.gComponentProtocolDialog = row.developerSwitch;
    // The Shift state arrives with the mouse press, ahead of the click, so the logic has to keep
    // it until the command runs.
    logic.tbToolBar_MouseDown(row.shiftAlone);
    logic.mnuConnectionOptions_Click();
    EXPECT_EQ(manager.dialogs, row.dialogs);
    EXPECT_EQ(optionsWindows, row.optionsWindowAsked ? 1 : 0);
    EXPECT_EQ(manager.protocolName(), row.protocolAfter);
    // The button must follow the choice at once, without another load.
    EXPECT_EQ(logic.state().connectIcon, row.protocolAfter);
    // The Shift press counts once.
    logic.mnuConnectionOptions_Click();
    // No mouse press comes before this second click. A Shift state that was kept would open the
    // dialog again and raise the first row's count to 2.
    EXPECT_EQ(manager.dialogs, row.dialogs);
}

INSTANTIATE_TEST_SUITE_P(Table, ConnectionChoice, ::testing::ValuesIn(kChoiceRows), test::RowName());

TEST_F(MainLogic, ErrorPanelStartsWithTheHintAndClearsByDoubleClick)
{
    logic.MDIForm_Load();
    const QString hint = test.state.str(str::kUseDoubleClickToClear);
    EXPECT_EQ(logic.state().errorPanelText, hint);
    EXPECT_TRUE(logic.state().errorPictureShown);
    // The load reports the hint like an error, so it also becomes the list's first entry.
    EXPECT_EQ(logic.ErrorList(), QStringList{hint});
    // A panel whose text differs leaves it; the error panel's text clears it.
    logic.sbStatusBar_PanelDblClick(logic.statusPanelText());
    EXPECT_TRUE(logic.state().errorPictureShown);
    logic.sbStatusBar_PanelDblClick(hint);
    EXPECT_EQ(logic.state().errorPanelText, QString());
    EXPECT_FALSE(logic.state().errorPictureShown);
    // The double click empties the panel and hides the picture but leaves the list alone. Only the
    // list's own clear command empties that.
    EXPECT_EQ(logic.ErrorList(), QStringList{hint});
    logic.displayAbortError(QStringLiteral("E1"));
    logic.ClearListe_Click();
    EXPECT_TRUE(logic.ErrorList().isEmpty());
    EXPECT_FALSE(logic.state().errorPictureShown);
}

TEST_F(MainLogic, StatusLineDiagnosisAndSaveEntry)
{
    EXPECT_EQ(logic.statusPanelText(), "Not connected");
    logic.showStatus(QStringLiteral("A"));
    EXPECT_EQ(logic.statusPanelText(), "A   ");
    // The three closing spaces of "A   " are removed before B is added and then put back, giving
    // "AB   ". The diagnosis text follows after them.
    logic.showStatusAdd(QStringLiteral("B"));
    logic.showStatusDiag(QStringLiteral("D"));
    EXPECT_EQ(logic.statusPanelText(), "AB   D");
    logic.setTheIfxPathname(QStringLiteral("F.qrx"));
    EXPECT_TRUE(logic.state().fileSaveEnabled);
    EXPECT_EQ(logic.state().caption, "QOMA - [F.qrx]");
    // An empty path means that no file is open: the save entry goes off and the caption loses its
    // brackets.
    logic.setTheIfxPathname(QString());
    EXPECT_FALSE(logic.state().fileSaveEnabled);
    EXPECT_EQ(logic.state().caption, "QOMA");
}

TEST_F(MainLogic, NodeGuardWarningHasSixLines)
{
    logic.MDIForm_Load();
    const QStringList lines = logic.nodeGuardWarning().split(u'\n');
    ASSERT_EQ(lines.size(), 7); // six lines, each ended by a line feed
    EXPECT_EQ(lines[0], "ATTENTION! ");
    EXPECT_EQ(lines[1], " ");
    EXPECT_EQ(lines[4], " ");
    EXPECT_EQ(lines[5], " Open the operating modes Window?");
    EXPECT_EQ(lines[6], QString());
}

} // namespace
} // namespace qoma::guitest
