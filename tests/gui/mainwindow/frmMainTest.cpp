// The main window's form: its load, menus and toolbar, status text, error
// list, caption, the relayed message window and the about box it owns,
// keyboard, placement and its look.
#include "core/MessageRelay.h"
#include "core/ProtocolSetting.h"
#include "core/forms/frmError.h"
#include "core/forms/frmProgress.h"
#include "core/forms/Twips.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/ProtocolChoice.h"
#include "support/Artefacts.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QApplication>
#include <QDockWidget>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;
using qoma::guitest::TestSettings;

class MainForm : public testing::Test {
protected:
    void SetUp() override { TestSettings::clear(); }

    frmMain& load()
    {
        window.reset();
        logic = std::make_unique<MainWindowLogic>(t.state, protocol);
        window = std::make_unique<frmMain>(t.state, *logic);
        t.state.gMainForm = logic.get();
        logic->MDIForm_Load();
        return *window;
    }

    qoma::guitest::TestState t;
    ProtocolChoice protocol;
    std::unique_ptr<MainWindowLogic> logic;
    std::unique_ptr<frmMain> window;
};

TEST_F(MainForm, LoadLocalisesAndLoadsTheProgressWindowHidden)
{
    frmMain& main = load();
    EXPECT_EQ(main.windowTitle(), "QOMA");
    EXPECT_EQ(main.menuBar()->actions().value(0)->text(), "&File");
    EXPECT_EQ(main.findChild<QAction*>(QStringLiteral("mnuFileExit"))->text(), "&Exit");
    EXPECT_EQ(main.findChild<QDockWidget*>(QStringLiteral("StatusBox"))->windowTitle(), "Parameter error");
    EXPECT_EQ(main.logic().statusPanelText(), "Offline   ");
    EXPECT_TRUE(t.state.gWaitCursorEnabled);
    EXPECT_TRUE(t.state.gProgressActive);
    EXPECT_TRUE(main.logic().frmPrgrss().isLoaded());
    EXPECT_FALSE(main.progressForm().isVisible());
    EXPECT_EQ(main.logic().TestConectTimer().interval(), 2000);
    EXPECT_FALSE(main.logic().TestConectTimer().isActive());
    EXPECT_EQ(main.logic().StatusTimer().interval(), 1000);
    EXPECT_EQ(t.state.gCommunicationManager, &protocol);
    ASSERT_EQ(t.debugLines.size(), 1);
    EXPECT_EQ(t.debugLines[0], "QOMA: VersionInfo: QOMA.exe(---)\r\n");
}

TEST_F(MainForm, ProtocolFromTheSettingsOrTheAutomaticConnect)
{
    Util::saveProtocolName(t.state, QStringLiteral("CanOpen_UVO"));
    load();
    EXPECT_EQ(protocol.protocolName(), "CanOpen_UVO");

    t.state.gAutoConnect = true;
    t.state.gAutoProtocol = QStringLiteral("ModbusTCP");
    frmMain& main = load();
    EXPECT_EQ(protocol.protocolName(), "ModbusTCP");
    EXPECT_TRUE(main.logic().statusPanelText().contains("ModbusTCP"));

    protocol.setProtocolName(QStringLiteral("DeviceNetCan"));
    main.logic().updateConnectButton();
    EXPECT_EQ(Util::loadProtocolName(t.state), "DeviceNetCan");
}

TEST_F(MainForm, StatusTextAndCaption)
{
    frmMain& main = load();
    main.logic().showStatus(QStringLiteral("Connected"));
    main.logic().showStatusAdd(QStringLiteral(" to drive 1"));
    EXPECT_EQ(main.logic().statusPanelText(), "Connected to drive 1   ");
    main.logic().setTheIfxPathname(QStringLiteral("/home/tech/axis.qrx"));
    EXPECT_EQ(main.windowTitle(), "QOMA - [/home/tech/axis.qrx]");
    EXPECT_EQ(t.state.gParameterFileName, "/home/tech/axis.qrx");
    main.logic().setTheIfxPathname(QString());
    EXPECT_EQ(main.windowTitle(), "QOMA");
}

TEST_F(MainForm, ErrorListKeepsTheNewest101Entries)
{
    frmMain& main = load();
    for (int i = 1; i <= 150; ++i) main.logic().displayAbortError(QStringLiteral("Parameter (%1:1)  error").arg(i));
    const QStringList entries = main.logic().ErrorList();
    ASSERT_EQ(entries.size(), 101);
    EXPECT_EQ(entries.first(), "Parameter (50:1)  error");
    EXPECT_EQ(entries.last(), "Parameter (150:1)  error");
    EXPECT_EQ(main.errorPanelText(), "Parameter (150:1)  error");
    auto* list = main.findChild<QListWidget*>(QStringLiteral("ErrorList"));
    EXPECT_TRUE(list->selectedItems().isEmpty());
}

TEST_F(MainForm, RelayedMessageWindowIsOwnedByTheMainWindow)
{
    frmMain& main = load();
    main.show();
    t.state.gConnectionKind = 4;
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(t.state.msgRelayWindow, nullptr);
        auto* open = qobject_cast<frmError*>(QApplication::activeModalWidget());
        ASSERT_NE(open, nullptr);
        owner = open->parentWidget();
        QTest::mouseClick(open->cmdYes, Qt::LeftButton);
    });
    EXPECT_EQ(Util::showMessage(t.state, QStringLiteral("Reset the fault?"), QString(), 1), answer::kYes);
    EXPECT_EQ(owner, &main);
    EXPECT_TRUE(main.logic().TestConectTimer().isActive());
}

TEST_F(MainForm, KeyboardTabOrderAndQuit)
{
    frmMain& main = load();
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    auto* area = main.findChild<QMdiArea*>(QStringLiteral("mdiArea"));
    auto* list = main.findChild<QListWidget*>(QStringLiteral("ErrorList"));
    area->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), area);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), list);
    main.findChild<QAction*>(QStringLiteral("mnuFileExit"))->trigger();
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(main.logic().frmPrgrss().isLoaded());
}

TEST_F(MainForm, RendersForReview)
{
    frmMain& main = load();
    main.logic().showStatus(QStringLiteral("Offline"));
    main.logic().displayAbortError(QStringLiteral("Motor.CURRENT (11:1)  0x0021 E0021: Object does not exist"));
    main.logic().displayAbortError(QStringLiteral("Parameter (22:10)  0x0000 ERRDLL:got no response   65535"));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_EQ(main.size(), QSize(twipsToPixels(13000), twipsToPixels(10000)));
    EXPECT_FALSE(qoma::guitest::saveArtefact(main, QStringLiteral("frmMain-plain")).isEmpty());
}

} // namespace
