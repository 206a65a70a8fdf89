// The Parameter, Functions and Diagnostic menus' commands through their
// hooks, as a table: what each entry opens or calls and which question it
// asks first; the operating modes' node-guarding warning, the IO window's
// choice, the motion-sequence command without records, the recording window
// without its chart; and entries whose windows are missing keep waiting.
#include "DriveFixture.h"
#include "core/services/MessageService.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/MenuEntries.h"
#include "mainwindow/ProtocolChoice.h"
#include "mainwindow/WindowCommands.h"
#include "support/TestSettings.h"

#include <QStringList>

namespace qoma::guitest {
namespace {

using namespace gui;

// Runs the menu entries' commands with every window replaced by a stub that writes a line into
// calls. The constructor loads the main window's logic, fills the hooks and only then installs the
// commands. A test calls main.menuCommand with an entry's name, and the command asks its question,
// answered from test.messages.answers, before it reaches the hooks. The tests then compare the
// recorded calls, the questions shown and the flags in test.state. A test that needs other
// parameters or fewer hooks builds its own WindowCommands beside the fixture's.
class WindowCommandsTest : public DriveFixture {
protected:
    WindowCommandsTest() : main(test.state, protocol), commands(test.state, main, list)
    {
        TestSettings::clear();
        main.setDrive(&list, &access);
        main.MDIForm_Load();
        // A reference, so the assignments below land in commands itself; filling a copy would
        // leave install() without them.
        WindowCommands::Hooks& h = commands.hooks;
        // The closure keeps only the pointer, not the text, so log() must be given string
        // literals, which live as long as the program.
        const auto log = [this](const char* what) { return [this, what] { calls << QLatin1String(what); }; };
        h.aktualisiereAlles = log("aktualisiereAlles");
        h.openParameterWindow = log("open frmParameter");
        h.paraSend = log("paraSend");
        h.paraReceive = log("paraReceive");
        h.paraSendAll = log("paraSendAll");
        h.paraReceiveAll = log("paraReceiveAll");
        h.paraSaveEeprom = log("paraSaveEeprom");
        h.WerkseintellungenZuruck = log("WerkseintellungenZuruck");
        h.ParaReset = log("ParaReset");
        h.ParaControlReset = log("ParaControlReset");
        h.openOperationPanel = log("open frmOperation");
        // One of the two hooks that return a value. It reads the member when it runs, so a test
        // can change the outcome after the constructor has finished.
        h.openRecordingWindow = [this] {
            calls << "open frmAufzeichnung";
            return recordingWindowLoads;
        };
        h.openIoWindow = log("open frmIO");
        h.openIoFlexWindow = log("open frmIOflex");
        h.showEncoderPositionWindow = log("show frmEncoderPositionSet");
        h.openCaptureWindow = log("open frmCapture");
        h.openMotionSequenceEditor = [this] {
            calls << "open frmSatzbearbeitung";
            return records;
        };
        h.unloadMotionSequenceEditor = log("unload frmSatzbearbeitung");
        h.openDeviceInfo = log("open frmDeviceInfo");
        h.openErrorMemory = log("open frmFehlerspeicher");
        h.clearErrorMemory = log("FehlerspeicherLoeschen");
        h.openObjectAccess = log("open frmObjAccess");
        // Logs both edges of the busy state as separate words, so a test can see which calls lie
        // between them.
        h.setBusyCursor = [this](bool busy) { calls << (busy ? "hourglass" : "default pointer"); };
        // Must follow the assignments above: an entry whose hooks are still empty at this point
        // gets no command.
        commands.install();
    }

    // The order of these three matters: members are built in the order of declaration, main takes
    // protocol and commands takes main.
    ProtocolChoice protocol;
    MainWindowLogic main;
    WindowCommands commands;
    QStringList calls;
    // These two are the results of the hooks that return something. The defaults stand for a
    // recording window that loads and a motion sequence with three records.
    bool recordingWindowLoads = true;
    int records = 3;
};

TEST_F(WindowCommandsTest, EachEntryOpensItsWindowOrCallsItsProcedure)
{
    // One menu command with the answer its question gets and the exact hook calls expected. The 0
    // for "no question" works only as long as neither answer constant is 0.
    struct Row {
        const char* entry;
        int answer; // for the question, 0: none asked
        QStringList calls;
    };
    // Entries with a question appear twice: OK must run the procedure, Cancel must leave calls
    // empty. For the two parameter resets the order counts too: the reset comes first, then
    // paraReceiveAll between "hourglass" and "default pointer".
    const Row rows[] = {
        {menu::kParaFenster, 0, {"aktualisiereAlles", "open frmParameter"}},
        {menu::kParaSendGruppe, 0, {"paraSend"}},
        {menu::kParaReceiveGruppe, 0, {"paraReceive"}},
        {menu::kParaSendAll, 0, {"paraSendAll"}},
        {menu::kParaReceiveAll, 0, {"paraReceiveAll"}},
        {menu::kParaEeprom, 0, {"paraSaveEeprom"}},
        {menu::kWerkseinstellungen, answer::kOk, {"WerkseintellungenZuruck"}},
        {menu::kWerkseinstellungen, answer::kCancel, {}},
        {menu::kParaReset, answer::kOk, {"ParaReset", "hourglass", "paraReceiveAll", "default pointer"}},
        {menu::kParaReset, answer::kCancel, {}},
        {menu::kCtrlParaReset, answer::kOk, {"ParaControlReset", "hourglass", "paraReceiveAll", "default pointer"}},
        {menu::kCtrlParaReset, answer::kCancel, {}},
        {menu::kAufzeichnung, 0, {"open frmAufzeichnung"}},
        {menu::kEncoderPositionSet, 0, {"show frmEncoderPositionSet"}},
        {menu::kCapture, 0, {"open frmCapture"}},
        {menu::kDataset, 0, {"open frmSatzbearbeitung"}},
        {menu::kFktDeviceInfo, 0, {"open frmDeviceInfo"}},
        {menu::kFktFehlerspeicher, 0, {"open frmFehlerspeicher"}},
        {menu::kFktFehlerspeicherLoeschen, 0, {"FehlerspeicherLoeschen"}},
        {menu::kFktObjAccess, 0, {"open frmObjAccess"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        // Both records grow from row to row. Without clearing, the second row would find
        // "aktualisiereAlles" and "open frmParameter" in front of its own "paraSend".
        calls.clear();
        test.messages.shown.clear();
        // Assigned, not appended, so an answer left unused by one row cannot serve the next.
        if (row.answer) test.messages.answers = {row.answer};
        main.menuCommand(QLatin1String(row.entry));
        EXPECT_EQ(calls, row.calls);
        EXPECT_EQ(test.messages.shown.size(), row.answer ? 1u : 0u);
        // EXPECT_EQ goes on after a failure, so the size is tested again before shown[0] is read.
        if (row.answer && !test.messages.shown.empty()) {
            EXPECT_EQ(test.messages.shown[0].title, "WARNING");
            EXPECT_EQ(test.messages.shown[0].buttons, MessageButtons::OkCancel);
        }
    }
    // The flags are read once, after the whole table. The kDataset row ran with three records, so
    // its entry has to be visible still.
    EXPECT_TRUE(test.state.gUseCapture);
    EXPECT_FALSE(test.state.gNoMotionSequence);
    EXPECT_TRUE(main.state().datasetVisible);
}

TEST_F(WindowCommandsTest, QuestionsCarryTheirTexts)
{
    const std::pair<const char*, const char*> rows[] = {
        {menu::kWerkseinstellungen,
         "Resets all device parameters to factory settings.\r\n\r\nThe unit must then be switched off and on again!"
         "\r\n\r\nDo you really want to reset all device parameters to their factory settings?"},
        {menu::kParaReset, "User parameter are set to saved user parameter.\r\n\r\nParameter values will be uploaded "
                           "after calculation.\r\n\r\nContinue?"},
        {menu::kCtrlParaReset, "Calculates suitable initial values for all controller loops.\r\n\r\nParameter values "
                               "will be uploaded after calculation.\r\n\r\nPlease confirm with <OK> to start."},
    };
    for (const auto& [entry, text] : rows) {
        test.messages.shown.clear();
        // Cancel is enough here, because the text is recorded before the answer takes effect, and
        // no hook runs.
        test.messages.answers = {answer::kCancel};
        main.menuCommand(QLatin1String(entry));
        ASSERT_EQ(test.messages.shown.size(), 1u) << entry;
        EXPECT_EQ(test.messages.shown[0].text, text);
    }
}

// The stubbed hook only logs its name, so it cannot be what sets the connection kind to offline.
TEST_F(WindowCommandsTest, FactorySettingsEndDisconnected)
{
    test.messages.answers = {answer::kOk};
    main.menuCommand(QLatin1String(menu::kWerkseinstellungen));
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
}

TEST_F(WindowCommandsTest, OperatingModesWarnWithoutNodeGuarding)
{
    // The first two fields are the state before the command, answer is what the relayed window
    // leaves behind, and the last two are the expected outcome.
    struct Row {
        bool guarded;
        qint16 kind;
        int answer;
        bool asked;
        bool opens;
    };
    // With guarding on, or on Profibus, the window opens unasked and answer stays 0. Unguarded
    // Modbus asks: 6 opens the window, Cancel does not.
    const Row rows[] = {
        {true, connectionkind::kModbus, 0, false, true},
        {false, connectionkind::kProfibus, 0, false, true},
        {false, connectionkind::kModbus, 6, true, true},
        {false, connectionkind::kModbus, answer::kCancel, true, false},
    };
    // The question goes through the relayed message window while connected.
    int relayShown = 0;
    // The stub counts and returns at once. The answer the command finds is therefore the one the
    // loop put into gMsgRelayAnswer beforehand.
    main.form.showRelayWindow = [&] { ++relayShown; };
    // Points the shared state at this fixture's logic; the last line of the test takes it back.
    test.state.gMainForm = &main;
    for (const Row& row : rows) {
        calls.clear();
        relayShown = 0;
        test.state.gNodeGuarding = row.guarded;
        test.state.gConnectionKind = row.kind;
        test.state.gMsgRelayAnswer = row.answer;
        main.menuCommand(QLatin1String(menu::kFktBetriebsarten));
        EXPECT_EQ(relayShown == 1, row.asked) << row.kind << row.guarded;
        if (row.asked) {
            EXPECT_EQ(test.state.gMsgRelayTitle, "Node guarding");
            // Compared with the logic's own text, so the wording is not repeated here.
            EXPECT_EQ(test.state.gMsgRelayPrompt, main.nodeGuardWarning());
            EXPECT_EQ(test.state.gMsgRelayMode, 1);
        }
        // Asks for this one call only; other hooks the entry may reach do not matter.
        EXPECT_EQ(calls.contains("open frmOperation"), row.opens) << row.kind << row.guarded << row.answer;
    }
    test.state.gMainForm = nullptr;
}

TEST_F(WindowCommandsTest, IoWindowByTheDrivesFeatures)
{
    // The servo sample has IO_DINAVAIL and IO_DOUTAVAIL: the flexible window.
    main.menuCommand(QLatin1String(menu::kIo));
    EXPECT_EQ(calls, QStringList{"open frmIOflex"});
    EXPECT_TRUE(test.state.gUseIoFlex);

    // A second parameter list that has IO_DINAVAIL but no IO_DOUTAVAIL, so only half of the
    // condition for the flexible window is met.
    ParaListe inputsOnly(ParameterContext{&test.state, nullptr});
    // The parser returns a value when it has something to report; an empty result means that the
    // text was read.
    ASSERT_FALSE(parseGdb("#QOMA#\r\n[ParameterData]\r\n20,1,IO_DINAVAIL,Din,0,UINT16,0,0,0,,,0,0,0x2014,1,0\r\n",
                          inputsOnly)
                     .has_value());
    // Shares main and the logging hooks with the fixture's commands, so its calls land in the same
    // list; only the parameters differ.
    WindowCommands fixed(test.state, main, inputsOnly);
    fixed.hooks = commands.hooks;
    calls.clear();
    // Called directly, since install() was not run for this object and the menu entry still leads
    // to the fixture's commands.
    fixed.mnuIO_Click();
    EXPECT_EQ(calls, QStringList{"open frmIO"});
    // The first half left the flag true, so this also proves that the command sets it back.
    EXPECT_FALSE(test.state.gUseIoFlex);
}

TEST_F(WindowCommandsTest, MotionSequenceWithoutRecordsHidesItself)
{
    // Made visible first, so that the false at the end comes from the command.
    main.setDatasetVisible(true);
    records = 0;
    main.menuCommand(QLatin1String(menu::kDataset));
    // The record count is the result of opening the editor, so the window is opened first and
    // unloaded again when the count is 0.
    EXPECT_EQ(calls, (QStringList{"open frmSatzbearbeitung", "unload frmSatzbearbeitung"}));
    EXPECT_TRUE(test.state.gNoMotionSequence);
    EXPECT_FALSE(main.state().datasetVisible);
}

TEST_F(WindowCommandsTest, RecordingWindowWithoutItsChartSaysHowToRepair)
{
    recordingWindowLoads = false;
    main.menuCommand(QLatin1String(menu::kAufzeichnung));
    ASSERT_EQ(test.messages.shown.size(), 1u);
    // Compares only the first line; the repair instructions after it may change without breaking
    // the test.
    EXPECT_TRUE(test.messages.shown[0].text.startsWith("QOMA is not compatible with the library 'iplotLibrary.ocx'.\r\n"));
}

TEST_F(WindowCommandsTest, EntriesWithoutTheirWindowsKeepWaiting)
{
    // A fresh logic is needed, because the fixture's has already been given its commands.
    ProtocolChoice otherProtocol;
    MainWindowLogic other(test.state, otherProtocol);
    WindowCommands partial(test.state, other, list);
    partial.hooks.openDeviceInfo = [] {};
    partial.hooks.ParaReset = [] {}; // without paraReceiveAll it cannot run
    partial.install();
    // Covers three cases: an entry with its only hook set, one with a hook missing out of several,
    // and one with none. Only the first may leave the waiting list.
    const QStringList waiting = other.entriesWithoutCommand();
    EXPECT_FALSE(waiting.contains(menu::kFktDeviceInfo));
    EXPECT_TRUE(waiting.contains(menu::kParaReset));
    EXPECT_TRUE(waiting.contains(menu::kFktObjAccess));
}

} // namespace
} // namespace qoma::guitest
