// The plain main window's logic without its form: load, status text and
// caption, the error list's bound, menu states and the hooks to the form.
#include "core/ProtocolSetting.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/ProtocolChoice.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

class MainLogic : public ::testing::Test {
protected:
    MainLogic()
    {
        TestSettings::clear();
        logic.onChange = [this] { ++changes; };
        test.state.gMainForm = &logic;
    }

    TestState test;
    ProtocolChoice protocol;
    MainWindowLogic logic{test.state, protocol};
    int changes = 0;
};

TEST_F(MainLogic, LoadReadsTheProtocolAndLoadsTheProgressHidden)
{
    Util::saveProtocolName(test.state, QStringLiteral("ModbusTCP"));
    logic.MDIForm_Load();
    EXPECT_EQ(protocol.protocolName(), "ModbusTCP");
    EXPECT_EQ(logic.statusPanelText(), "Offline   ");
    EXPECT_TRUE(logic.frmPrgrss().isLoaded());
    EXPECT_FALSE(logic.progress().state().visible);
    EXPECT_EQ(logic.TestConectTimer().interval(), 2000);
    EXPECT_EQ(logic.StatusTimer().interval(), 1000);
    EXPECT_GT(changes, 0);
}

TEST_F(MainLogic, ErrorListKeeps101EntriesAndCaptionNamesTheFile)
{
    for (int i = 1; i <= 150; ++i) logic.displayAbortError(QStringLiteral("E%1").arg(i));
    ASSERT_EQ(logic.ErrorList().size(), 101);
    EXPECT_EQ(logic.ErrorList().first(), "E50");
    EXPECT_EQ(logic.state().errorPanelText, "E150");
    logic.setTheIfxPathname(QStringLiteral("/home/tech/axis.qrx"));
    EXPECT_EQ(logic.state().caption, "QOMA - [/home/tech/axis.qrx]");
    EXPECT_EQ(test.state.gParameterFileName, "/home/tech/axis.qrx");
}

TEST_F(MainLogic, WithoutConnectCommandsTheMenusStayOffAndADisconnectGoesOffline)
{
    logic.aktualisiereMenu();
    EXPECT_FALSE(logic.state().menus.entries.value("mnuConnectRS485"));
    EXPECT_FALSE(logic.state().menus.entries.value("mnuDisconnect"));
    EXPECT_FALSE(logic.state().menus.buttons.value("Connect"));
    test.state.gConnectionKind = 4;
    logic.TestConectTimer().start();
    logic.VerbindungTrennen(false);
    EXPECT_EQ(test.state.gConnectionKind, 0);
    EXPECT_FALSE(logic.TestConectTimer().isActive());
}

TEST_F(MainLogic, WhatOnlyTheFormCanDoGoesThroughItsHooks)
{
    int shows = 0, relays = 0, closes = 0;
    logic.form.show = [&] { ++shows; };
    logic.form.showRelayWindow = [&] { ++relays; };
    logic.form.closeChildWindows = [&] { ++closes; };
    logic.form.activeChildName = [] { return QStringLiteral("frmParameter"); };
    logic.Show();
    logic.activateMsgBox();
    logic.MDIForm_Load();
    logic.unloadAll(false);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(logic.state().shown);
    EXPECT_EQ(relays, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(logic.frmPrgrss().isLoaded());
    EXPECT_EQ(logic.ActiveForm(), "frmParameter");
    logic.form = {};
    EXPECT_EQ(logic.ActiveForm(), QString());
}

// The component's manager as far as the load uses it: its log start recorded
// and answered as the test says.
class RecordingManager : public ProtocolChoice {
public:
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
        bool loads;
    };
    // 0x80040802: the log file could not be opened; the load goes on without it.
    for (const Case c : {Case{0, true}, Case{0x80040802, true}, Case{0x80040001, false}}) {
        TestSettings::clear();
        TestState test;
        test.state.programFolder = QStringLiteral("/opt/qoma");
        RecordingManager manager;
        manager.answer = {c.code, QStringLiteral("data path refused")};
        MainWindowLogic logic(test.state, manager);
        test.state.gMainForm = &logic;
        logic.MDIForm_Load();
        EXPECT_EQ(manager.calls, QStringList{QStringLiteral("/opt/qoma|Applikation.log")});
        EXPECT_EQ(logic.frmPrgrss().isLoaded(), c.loads) << std::hex << c.code;
        if (c.loads) {
            EXPECT_TRUE(test.messages.shown.empty());
        } else {
            ASSERT_EQ(test.messages.shown.size(), 1u);
            EXPECT_EQ(test.messages.shown[0].text, "Error in frmMain MDIForm_Load\n80040001\ndata path refused");
        }
    }
}

} // namespace
} // namespace qoma::guitest
