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
#include "MenuArtefacts.h"
#include "support/Artefacts.h"
#include "support/RecordingChildDouble.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;
using qoma::guitest::TestSettings;
using qoma::guitest::saveArtefact;

// The design's size (13000 x 10000 twips), as far as the screen of the
// window holds it: a window is never larger than its screen.
QSize designSizeOnTheScreen(const QWidget& window)
{
    // The frame geometry includes title bar and borders, the size does not, so the difference is
    // what the decoration takes from the screen.
    const QSize frame = window.frameGeometry().size() - window.size();
    const QSize room = window.screen()->availableGeometry().size() - frame;
    // The order decides on small screens: the design size is first cut to the room, then raised to
    // the minimum, so the minimum wins. With a room 560 pixels high, the design's roughly 667
    // become 560, unless the window's minimum height is larger.
    return QSize(twipsToPixels(13000), twipsToPixels(10000)).boundedTo(room).expandedTo(window.minimumSize());
}

// Holds a main window with its logic on a fresh test state. The members are destroyed in reverse
// order, so the window goes before the logic it refers to, and the logic before protocol and
// state. Tests call load() themselves, because several have to prepare flags or settings first.
class MainForm : public testing::Test {
protected:
    // Clears the settings once per test and not in load(), so a second load() finds what the first
    // one stored.
    void SetUp() override { TestSettings::clear(); }

    // Builds logic and window anew and runs the load. It may be called again to imitate another
    // start of the program; references from the earlier call are invalid from then on.
    frmMain& load()
    {
        // The old window refers to the old logic, so it must go first; the next line would
        // otherwise destroy the logic under a living window.
        window.reset();
        logic = std::make_unique<MainWindowLogic>(t.state, protocol);
        window = std::make_unique<frmMain>(t.state, *logic);
        // On a repeated load the state still points at the logic just destroyed, so the pointer is
        // renewed before the load runs.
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
    // The ampersand marks the mnemonic letter and is part of the text that text() returns.
    EXPECT_EQ(main.menuBar()->actions().value(0)->text(), "&File");
    EXPECT_EQ(main.findChild<QAction*>(QStringLiteral("mnuFileExit"))->text(), "&Exit");
    // The status box has no caption of its own.
    EXPECT_EQ(main.findChild<QDockWidget*>(QStringLiteral("StatusBox"))->windowTitle(), QString());
    EXPECT_EQ(main.logic().statusPanelText(), "Not connected");
    EXPECT_TRUE(t.state.gWaitCursorEnabled);
    EXPECT_TRUE(t.state.gProgressActive);
    // Loaded and visible are separate things here: the progress window must exist after the load
    // without being shown.
    EXPECT_TRUE(main.logic().frmPrgrss().isLoaded());
    EXPECT_FALSE(main.progressForm().isVisible());
    // The load sets the interval of 2000 ms but does not start this timer.
    EXPECT_EQ(main.logic().TestConectTimer().interval(), 2000);
    EXPECT_FALSE(main.logic().TestConectTimer().isActive());
    EXPECT_EQ(main.logic().StatusTimer().interval(), 1000);
    EXPECT_EQ(t.state.gCommunicationManager, &protocol);
    ASSERT_EQ(t.debugLines.size(), 1);
    EXPECT_EQ(t.debugLines[0], "QOMA: VersionInfo: QOMA.exe(---)\r\n");
}

TEST_F(MainForm, ProtocolFromTheSettingsOrTheAutomaticConnect)
{
    // Stored before the window exists, since the load is what reads the name.
    Util::saveProtocolName(t.state, QStringLiteral("CanOpen_UVO"));
    load();
    EXPECT_EQ(protocol.protocolName(), "CanOpen_UVO");

    // The second load has both sources, the stored CanOpen_UVO and the automatic ModbusTCP, and
    // the automatic one must win.
    t.state.gAutoConnect = true;
    t.state.gAutoProtocol = QStringLiteral("ModbusTCP");
    frmMain& main = load();
    EXPECT_EQ(protocol.protocolName(), "ModbusTCP");
    EXPECT_TRUE(main.logic().statusPanelText().contains("ModbusTCP"));
    // The automatic connect's protocol is not the user's choice: the stored
    // one stays, and the load leaves the Connect button's picture as it was.
    EXPECT_EQ(Util::loadProtocolName(t.state), "CanOpen_UVO");
    EXPECT_TRUE(main.logic().state().connectIcon.isEmpty()) << main.logic().state().connectIcon.toStdString();

    // gAutoConnect is still set here. A name that differs from the automatic one is stored all the
    // same once the button is updated.
    protocol.setProtocolName(QStringLiteral("DeviceNetCan"));
    main.logic().updateConnectButton();
    EXPECT_EQ(Util::loadProtocolName(t.state), "DeviceNetCan");
}

TEST_F(MainForm, StatusTextAndCaption)
{
    frmMain& main = load();
    main.logic().showStatus(QStringLiteral("Connected"));
    main.logic().showStatusAdd(QStringLiteral(" to drive 1"));
    // The three blanks at the end come from the logic, not from either argument, so the comparison
    // has to include them.
    EXPECT_EQ(main.logic().statusPanelText(), "Connected to drive 1   ");
    main.logic().setTheIfxPathname(QStringLiteral("/home/tech/axis.qrx"));
    EXPECT_EQ(main.windowTitle(), "QOMA - [/home/tech/axis.qrx]");
    EXPECT_EQ(t.state.gParameterFileName, "/home/tech/axis.qrx");
    // An empty path takes the bracketed part out of the caption again, brackets included.
    main.logic().setTheIfxPathname(QString());
    EXPECT_EQ(main.windowTitle(), "QOMA");
}

TEST_F(MainForm, ErrorListKeepsTheNewest101Entries)
{
    frmMain& main = load();
    // Numbered entries show which ones were dropped: of 150 the newest 101 remain, so the first is
    // 150 - 101 + 1 = 50.
    for (int i = 1; i <= 150; ++i) main.logic().displayAbortError(QStringLiteral("Parameter (%1:1)  error").arg(i));
    const QStringList entries = main.logic().ErrorList();
    ASSERT_EQ(entries.size(), 101);
    EXPECT_EQ(entries.first(), "Parameter (50:1)  error");
    EXPECT_EQ(entries.last(), "Parameter (150:1)  error");
    EXPECT_EQ(main.errorPanelText(), "Parameter (150:1)  error");
    auto* list = main.findChild<QListWidget*>(QStringLiteral("ErrorList"));
    // Adding entries must not leave one selected in the list.
    EXPECT_TRUE(list->selectedItems().isEmpty());
}

TEST_F(MainForm, RelayedMessageWindowIsOwnedByTheMainWindow)
{
    frmMain& main = load();
    main.show();
    t.state.gConnectionKind = 4;
    QWidget* owner = nullptr;
    // showMessage returns only after the window has closed, so the click is queued beforehand and
    // runs inside the window's own event loop.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(t.state.gMsgRelayOpen);
        auto* open = qobject_cast<frmError*>(QApplication::activeModalWidget());
        ASSERT_NE(open, nullptr);
        // Kept in a local outside the lambda, because the message window is closed by the time the
        // owner is compared.
        owner = open->parentWidget();
        QTest::mouseClick(open->cmdYes, Qt::LeftButton);
    });
    // The result follows from the button clicked in the lambda: cmdYes gives kYes.
    EXPECT_EQ(Util::showMessage(t.state, QStringLiteral("Reset the fault?"), QString(), 1), answer::kYes);
    EXPECT_EQ(owner, &main);
    EXPECT_TRUE(main.logic().TestConectTimer().isActive());
}

TEST_F(MainForm, KeyboardTabOrderAndQuit)
{
    frmMain& main = load();
    main.show();
    main.activateWindow();
    // Keyboard focus exists only in the active window; without this wait focusWidget() could be
    // null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    auto* area = main.findChild<QMdiArea*>(QStringLiteral("mdiArea"));
    auto* list = main.findChild<QListWidget*>(QStringLiteral("ErrorList"));
    area->setFocus();
    // Fixes the starting point, since the two Tab steps below are counted from the area.
    ASSERT_EQ(QApplication::focusWidget(), area);
    // From the child windows' area into the status box: its Stop button
    // (usable with or without a drive), then the error list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), main.findChild<QPushButton*>(QStringLiteral("StopButton")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), list) << QApplication::focusWidget()->objectName().toStdString();
    // Exit has to do more than hide the window: the progress window loaded at the start must be
    // unloaded too.
    main.findChild<QAction*>(QStringLiteral("mnuFileExit"))->trigger();
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(main.logic().frmPrgrss().isLoaded());
}

TEST_F(MainForm, RendersForReview)
{
    frmMain& main = load();
    main.logic().displayAbortError(QStringLiteral("Motor.CURRENT (11:1)  0x0021 E0021: Object does not exist"));
    main.logic().displayAbortError(QStringLiteral("Parameter (22:10)  0x0000 ERRDLL:got no response   65535"));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Compared through the helper and not with the plain design size, so the test also holds on a
    // screen that is too small for it.
    EXPECT_EQ(main.size(), designSizeOnTheScreen(main));
    // An empty result would mean that no picture was saved.
    EXPECT_FALSE(qoma::guitest::saveArtefact(main, QStringLiteral("frmMain-plain")).isEmpty());
}

TEST_F(MainForm, MenusAndToolbarOfflineAndTheToolbarSwitch)
{
    frmMain& main = load();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_EQ(main.entry("mnuParaFenster")->text(), "Open parameter window...");
    EXPECT_EQ(main.entry("mnuParaFenster")->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_EQ(main.button("Operation")->toolTip(), "Operating modes...");
    // These entries stay visible but disabled while there is no drive; the motion sequence entry
    // and its button, checked below, are hidden instead.
    for (const char* off : {"mnuFileSave", "mnuFileSaveAs", "mnuParaFenster", "mnuFktBetriebsarten", "mnuDisconnect",
                            "mnuEditUndo", "mnuHelpContents", "mnuHelpOnDevice", "mnuFktFehlerspeicher"})
        EXPECT_FALSE(main.entry(off)->isEnabled()) << off;
    // Without connect commands the connection entries stay off.
    EXPECT_FALSE(main.entry("mnuConnectRS485")->isEnabled());
    for (const char* on : {"mnuFileOpen", "mnuFileExport", "mnuFileExit", "mnuHelpAbout", "mnuViewToolbar"})
        EXPECT_TRUE(main.entry(on)->isEnabled()) << on;
    EXPECT_TRUE(main.button("Load")->isEnabled());
    EXPECT_FALSE(main.button("Parameter")->isEnabled());
    EXPECT_FALSE(main.entry("mnuDataset")->isVisible());
    EXPECT_FALSE(main.button("Dataset")->isVisible());
    // The tooltip names the protocol in force, here the one that applies with empty settings.
    EXPECT_EQ(main.button("Connect")->toolTip(), "ModbusRS485-Connection...");
    auto* label = main.findChild<QLabel*>("StatusEnableLabel");
    EXPECT_EQ(label->text(), "POWER DISABLED");
    EXPECT_FALSE(label->isEnabled());
    saveArtefact(main, QStringLiteral("frmMain-offline"));
    qoma::guitest::saveMenuArtefacts(*main.menuBar(), QStringLiteral("frmMain-offline"));

    auto* toolbar = main.findChild<QToolBar*>("tbToolBar");
    // One trigger changes the toolbar and the entry's check mark together; the second trigger must
    // bring the toolbar back.
    main.entry("mnuViewToolbar")->trigger();
    EXPECT_FALSE(toolbar->isVisible());
    EXPECT_FALSE(main.entry("mnuViewToolbar")->isChecked());
    saveArtefact(main, QStringLiteral("frmMain-no-toolbar"));
    main.entry("mnuViewToolbar")->trigger();
    EXPECT_TRUE(toolbar->isVisible());
    // Arranging with no child window does nothing.
    for (const char* arrange : {"mnuWindowCascade", "mnuWindowTileHorizontal", "mnuWindowTileVertical",
                                "mnuWindowArrangeIcons"})
        main.entry(arrange)->trigger();
    EXPECT_TRUE(main.mdiArea().subWindowList().isEmpty());
}

TEST_F(MainForm, WindowMenuListsTheChildWindowsAndArrangesThem)
{
    frmMain& main = load();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QWidget* first = new QWidget;
    first->setWindowTitle(QStringLiteral("Parameter"));
    QWidget* second = new QWidget;
    second->setWindowTitle(QStringLiteral("Operating modes"));
    // The area puts each widget into a frame of its own; the frames are what gets listed,
    // activated and arranged below.
    QMdiSubWindow* a = main.mdiArea().addSubWindow(first);
    QMdiSubWindow* b = main.mdiArea().addSubWindow(second);
    a->show();
    b->show();
    // A window loaded hidden (as the error memory is) is not listed.
    QWidget* hidden = new QWidget;
    hidden->setWindowTitle(QStringLiteral("Error memory"));
    main.mdiArea().addSubWindow(hidden)->hide();
    // The second window is made active so that choosing the first from the menu is a real change.
    main.mdiArea().setActiveSubWindow(b);
    auto* windowMenu = main.menuBar()->findChild<QMenu*>(QStringLiteral("mnuWindow"));
    for (int round = 0; round < 2; ++round) {
        // Sent by hand, this makes the menu renew its window list without opening a popup that
        // would wait for input.
        emit windowMenu->aboutToShow();
        QStringList listed;
        // The entries for windows are told apart by being checkable and having no object name,
        // whereas the menu's fixed entries are found by theirs.
        for (QAction* action : windowMenu->actions())
            if (action->isCheckable() && action->objectName().isEmpty()) listed << action->text();
        // Listed once however often the menu opens.
        EXPECT_EQ(listed, (QStringList{"&1 Parameter", "&2 Operating modes"}));
    }
    // The window entries stand last in the menu, so with two of them size - 2 is "&1 Parameter",
    // that is a.
    windowMenu->actions().at(windowMenu->actions().size() - 2)->trigger();
    EXPECT_EQ(main.mdiArea().activeSubWindow(), a);
    main.entry("mnuWindowTileHorizontal")->trigger();
    EXPECT_EQ(a->geometry().left(), b->geometry().left());
    // QRect's bottom() is top + height - 1, so touching windows still pass: with a height of 300
    // the upper one ends at 299 and the lower one starts at 300.
    EXPECT_LT(a->geometry().bottom(), b->geometry().top());
    main.entry("mnuWindowTileVertical")->trigger();
    EXPECT_EQ(a->geometry().top(), b->geometry().top());
    EXPECT_LT(a->geometry().right(), b->geometry().left());
    saveArtefact(main, QStringLiteral("frmMain-tiled"));
    main.entry("mnuWindowCascade")->trigger();
    EXPECT_NE(a->geometry().topLeft(), b->geometry().topLeft());

    // Arrange icons: the minimised windows side by side along the area's bottom edge.
    QWidget* third = new QWidget;
    third->setWindowTitle(QStringLiteral("Device info"));
    QMdiSubWindow* c = main.mdiArea().addSubWindow(third);
    c->show();
    for (QMdiSubWindow* child : {a, c}) child->showMinimized();
    // Puts a to the right of c on purpose. The arranged row still begins with a, so the windows'
    // horizontal position does not decide the order.
    a->move(120, 40);
    c->move(10, 90);
    const QRect before = b->geometry();
    main.entry("mnuWindowArrangeIcons")->trigger();
    // Child geometries are relative to the area's viewport, so the edge is taken from there and
    // not from the area's frame.
    const int bottom = main.mdiArea().viewport()->rect().bottom();
    EXPECT_EQ(a->geometry().bottom(), bottom);
    EXPECT_EQ(c->geometry().bottom(), bottom);
    EXPECT_EQ(a->geometry().left(), 0);
    // right() is the last column inside the window, so + 1 means that the icons touch without a
    // gap.
    EXPECT_EQ(c->geometry().left(), a->geometry().right() + 1);
    EXPECT_TRUE(a->isMinimized() && c->isMinimized());
    // A window that is not minimised stays where it was.
    EXPECT_EQ(b->geometry(), before);
    saveArtefact(main, QStringLiteral("frmMain-icons-arranged"));
}

// A child window that shows again after it was left partly outside the area,
// to its left or above it, shows whole inside, at the area's edge.
TEST_F(MainForm, AChildWindowLeftOfOrAboveTheAreaShowsWholeInside)
{
    frmMain& main = load();
    // Large enough that a child of 200 x 150 fits at each expected position, so only the left and
    // top edges come into play.
    main.resize(900, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    struct Row {
        const char* name;
        QPoint left;
        QPoint shown;
    };
    // Each axis is corrected by itself: {-40, 30} becomes {0, 30}, the y inside the area stays,
    // and only the last row moves in both.
    const Row rows[] = {
        {"left of the area", {-40, 30}, {0, 30}},
        {"above the area", {30, -25}, {30, 0}},
        {"left of and above it", {-40, -25}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* form = new QWidget;
        form->setWindowTitle(QString::fromLatin1(row.name));
        QMdiSubWindow* frame = main.mdiArea().addSubWindow(form);
        frame->resize(200, 150);
        frame->show();
        // Lets the first show finish, so that it cannot move the window after the test has placed
        // it outside.
        QCoreApplication::processEvents();
        frame->move(row.left);
        frame->hide();
        frame->show();
        // The correction may come only after show() has returned, so the test waits up to two
        // seconds for the position to change.
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->pos() != row.left; }, 2000)) << "stays outside the area";
        EXPECT_EQ(frame->pos(), row.shown);
        EXPECT_EQ(frame->size(), QSize(200, 150));
        // Takes the form inside with it, so the next row starts without an earlier child in the
        // area.
        delete frame;
    }
}

// A menu entry's shortcut runs the entry also while a text field of a child
// window has the focus, the keys the field would take itself included; a
// disabled entry ("Redo") leaves its key to the field.
TEST_F(MainForm, MenuShortcutsRunTheirEntriesBeforeAChildsTextField)
{
    frmMain& main = load();
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    auto* field = new QLineEdit(QStringLiteral("typed"));
    main.mdiArea().addSubWindow(field)->show();
    field->setFocus();
    // With the whole text selected, a cut or paste done by the field itself would change "typed"
    // and be noticed below.
    field->selectAll();
    QStringList ran;
    // Replaces the four commands with recorders. The entry pointer is captured by value, because
    // the loop variable ends with each pass.
    for (const char* entry : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste", "mnuFileOpen"})
        logic->setCommand(QLatin1String(entry), [&ran, entry] { ran << QLatin1String(entry); });
    struct Row {
        Qt::Key key;
        const char* entry;
    };
    for (const Row& row : {Row{Qt::Key_X, "mnuEditCut"}, Row{Qt::Key_C, "mnuEditCopy"}, Row{Qt::Key_V, "mnuEditPaste"},
                           Row{Qt::Key_O, "mnuFileOpen"}}) {
        SCOPED_TRACE(row.entry);
        ran.clear();
        QTest::keyClick(field, row.key, Qt::ControlModifier);
        EXPECT_EQ(ran, QStringList{QLatin1String(row.entry)});
        EXPECT_EQ(field->text(), QStringLiteral("typed"));
    }
    ran.clear();
    // Typing over the selection gives the field something to undo, so that Ctrl+Z has a visible
    // effect in it.
    QTest::keyClicks(field, QStringLiteral("!"));
    ASSERT_EQ(field->text(), QStringLiteral("!"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(ran.isEmpty());
    // The old text can only be back through the field's own undo, since none of the recorded
    // commands ran.
    EXPECT_EQ(field->text(), QStringLiteral("typed"));
}

TEST_F(MainForm, AConnectionChangeKeepsTheParameterWindowTheEndUnloadsAll)
{
    frmMain& main = load();
    main.show();
    // Stands in for a real child window. The name goes on the inner widget, and delete-on-close
    // lets a closed one disappear from the area's list.
    const auto child = [&main](const char* name) {
        auto* form = new QWidget;
        form->setObjectName(QLatin1String(name));
        form->setAttribute(Qt::WA_DeleteOnClose);
        main.mdiArea().addSubWindow(form)->show();
    };
    child("frmParameter");
    child("frmOperation");
    child("frmAufzeichnung");
    // Collects the names of the children still open, sorted so that the order of the windows in
    // the area does not matter.
    const auto open = [&main] {
        QStringList names;
        for (QMdiSubWindow* w : main.mdiArea().subWindowList()) names << w->widget()->objectName();
        names.sort();
        return names;
    };
    main.logic().unloadAll(false);
    // Of the three only frmOperation is closed; the recording window stays open as well as the
    // parameter window.
    EXPECT_EQ(open(), (QStringList{"frmAufzeichnung", "frmParameter"}));
    main.logic().MDIForm_Unload(main.logic().state().placement, false);
    // A closed widget is deleted later, by an event that needs an event loop or this explicit
    // call. Without it the closed children could still be in the list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open().isEmpty());
}

TEST_F(MainForm, ShrinkingLeavesRoomForAMaximisedRecordingWindow)
{
    frmMain& main = load();
    qoma::guitest::RecordingChildDouble scope;
    scope.isMaximised = true;
    // Whole pixels: tab strip 28 x 600, toolbar 34, borders 20 high and 7 wide.
    scope.windowSizes = {420, 9000, 510, 300, 105};
    // The logic gets the address of a local, so it is taken back at the end of the test, before
    // the double goes out of scope and the window is destroyed.
    main.logic().setRecordingWindow(&scope);
    main.showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The first resize took the bars as they stood then.
    EXPECT_EQ(scope.minWidth, 9000 + 2 * 105);
    // Only a lower bound: the known parts add up to 840 + 510 + 600 = 1950 twips, and the status
    // bar's height depends on the style.
    EXPECT_GT(scope.minHeight, 2 * 420 + 510 + 2 * 300 + pixelsToTwips(main.statusBar()->height()));
    const QSize room(twipsToPixels(int(scope.minWidth)), twipsToPixels(int(scope.minHeight)));
    // Makes sure that the window's own layout would allow less than the room; otherwise the
    // refusal below could come from Qt and prove nothing.
    ASSERT_TRUE(main.minimumSizeHint().width() < room.width() && main.minimumSizeHint().height() < room.height());
    const int layoutsBefore = scope.layouts;
    main.resize(room.width() - 100, room.height() - 50);
    // The size is put right while events are handled, so a few rounds are allowed; the bound of 20
    // ends the loop if it never happens.
    for (int i = 0; i < 20 && main.size() != room; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(main.size(), room);
    EXPECT_GT(scope.layouts, layoutsBefore);
    // With the recording window in the normal state the main window may be small.
    scope.isMaximised = false;
    // Aims 100 by 50 pixels below the room but not under what the layout accepts, as Qt itself
    // would stop the resize there.
    const QSize small = (room - QSize(100, 50)).expandedTo(main.minimumSizeHint());
    ASSERT_LT(small.width(), room.width());
    main.resize(small);
    for (int i = 0; i < 20 && main.size() != small; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(main.size(), small);
    main.logic().setRecordingWindow(nullptr);
}

TEST_F(MainForm, DoubleClickOnTheErrorPanelClearsIt)
{
    frmMain& main = load();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.logic().displayAbortError(QStringLiteral("Motor.CURRENT (11:1)  E0021"));
    auto* panel1 = main.findChild<QLabel*>("StatusPanel1");
    // The first panel must ignore the double click, so the error text has to survive it; only the
    // second panel reacts.
    QTest::mouseDClick(panel1, Qt::LeftButton);
    EXPECT_EQ(main.errorPanelText(), "Motor.CURRENT (11:1)  E0021");
    QTest::mouseDClick(main.findChild<QLabel*>("StatusPanel2"), Qt::LeftButton);
    EXPECT_EQ(main.errorPanelText(), QString());
    EXPECT_TRUE(main.findChild<QLabel*>("StatusPanel2Icon")->pixmap().isNull());
    // The list has a button of its own; this click empties it, whatever the panel shows.
    QTest::mouseClick(main.findChild<QPushButton*>("ClearListe"), Qt::LeftButton);
    EXPECT_EQ(main.findChild<QListWidget*>("ErrorList")->count(), 0);
}

TEST_F(MainForm, HiddenDeveloperSwitchesMirrorTheirFlags)
{
    // Set before load(), because the check boxes take their state from the flags then. The two
    // start with opposite values, so both directions are covered.
    t.state.gUseComponent = false;
    t.state.gForceComDialog = true;
    frmMain& main = load();
    auto* withComponent = main.findChild<QCheckBox*>("checkWithNexolink");
    auto* forceDialog = main.findChild<QCheckBox*>("checkForceComParameterDialog");
    main.show();
    // The window is already shown, so the box is invisible by itself and not just because its
    // parent is.
    EXPECT_FALSE(withComponent->isVisible());
    EXPECT_FALSE(withComponent->isChecked());
    EXPECT_TRUE(forceDialog->isChecked());
    // Setting a switch from code runs its click handler.
    withComponent->setChecked(true);
    forceDialog->setChecked(false);
    EXPECT_TRUE(t.state.gUseComponent);
    EXPECT_FALSE(t.state.gForceComDialog);
}

TEST_F(MainForm, WindowsNotThereAnswerInTheStatusLine)
{
    frmMain& main = load();
    t.state.gConnectionKind = 4;
    // Enables the entries for the connected state. trigger() does nothing on a disabled action, so
    // the loop depends on this call.
    main.logic().aktualisiereMenu();
    for (const char* entry : {"mnuFktBetriebsarten", "mnuAufzeichnung", "mnuIO", "mnuFktDeviceInfo",
                              "mnuFktFehlerspeicher", "mnuFktObjAccess", "mnuParaFenster"}) {
        ASSERT_TRUE(main.entry(entry)->isEnabled()) << entry;
        main.entry(entry)->trigger();
        EXPECT_TRUE(main.findChild<QLabel*>("StatusPanel1")->text().startsWith("Not available yet: ")) << entry;
        // Emptied so that the next entry cannot pass with the message of the one before.
        main.logic().showStatus(QString());
    }
    // The toolbar's Scope button runs the recording entry's command.
    main.button("Scope")->trigger();
    EXPECT_EQ(main.logic().statusPanelText(), "Not available yet: Record/Tuning   ");
    t.state.gConnectionKind = 0;
}

TEST_F(MainForm, PlacementRestoredAcrossTwoStartsAndACloseTheLogicRefuses)
{
    frmMain& first = load();
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    EXPECT_EQ(first.size(), designSizeOnTheScreen(first));
    first.resize(700, 500);
    first.move(40, 30);
    // Read back, since the window system may place the window elsewhere than asked; the second
    // start is compared with the real position.
    const QPoint at = first.pos();
    // A forced signal with Cancel keeps the window open.
    t.state.gConnectionKind = 4;
    // With a connection and this flag off, closing asks first. The queued Cancel makes close()
    // return false, and the window stays.
    t.state.gNoForcing = false;
    t.messages.answers.push_back(answer::kCancel);
    EXPECT_FALSE(first.close());
    EXPECT_TRUE(first.isVisible());
    // Without a connection the same close goes through, although no answer is queued any more.
    t.state.gConnectionKind = 0;
    EXPECT_TRUE(first.close());

    // Destroys the first window, so first must not be used from here on. The placement it stored
    // on closing is still in the settings.
    frmMain& second = load();
    EXPECT_EQ(second.size(), QSize(700, 500));
    EXPECT_EQ(second.pos(), at);
}

TEST_F(MainForm, AboutBoxShowsTheVersionsAndClosesWithOk)
{
    // The same steps as load(), written out because this window needs a third argument, the
    // function that supplies the component's version.
    window.reset();
    logic = std::make_unique<MainWindowLogic>(t.state, protocol);
    window = std::make_unique<frmMain>(t.state, *logic, [] { return QStringLiteral("3.2.1"); });
    t.state.gMainForm = logic.get();
    logic->MDIForm_Load();
    window->show();
    QString title, version, component;
    QWidget* owner = nullptr;
    // Queued before the entry is triggered, because the modal box holds the test there until the
    // Return key closes it. The texts are copied out, as the box is closed when they are compared.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        owner = about->parentWidget();
        title = about->lblTitle->text();
        version = about->lblVersion->text();
        component = about->lblVersionNexolink->text();
        saveArtefact(*about, QStringLiteral("frmAbout"));
        QTest::keyClick(about, Qt::Key_Return);
    });
    window->entry("mnuHelpAbout")->trigger();
    EXPECT_EQ(owner, window.get());
    EXPECT_EQ(title, "TARVELIN Commissioning Tool");
    EXPECT_EQ(version, "---");
    EXPECT_EQ(component, "Nexolinke Version: 3.2.1");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Without a component version the design text stays.
    frmAbout bare(t.state, QString(), window.get());
    EXPECT_EQ(bare.lblVersionNexolink->text(), "Version Nexolink");
    EXPECT_EQ(bare.windowTitle(), "TARVELIN");
}

} // namespace
