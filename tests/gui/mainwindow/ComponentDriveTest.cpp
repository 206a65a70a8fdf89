// End to end: the program with its main window connects to the simulated
// drive through the real component (libnexolink.so registered into a
// registration file of the test's own, created by ProgID), over Modbus RTU
// on a pseudo-terminal: the description file matching the drive is loaded,
// every parameter received and compared with the drive's dictionary, one
// written and read back; a drive whose description file is missing fails
// the connect with its message; the drive gone ends the link through the
// component's node-guard event.
#include "ProgramFixture.h"
#include "link/ComponentDrive.h"
#include "link/RegisteredRtuDrive.h"
#include "link/SampleDrive.h"
#include "link/ComponentTexts.h"
#include "mainwindow/MainWindowStrings.h"
#include "mainwindow/StatusBoxStrings.h"
#include "mainwindow/frmMain.h"
#include "paramwindow/ParameterWindowLogic.h"
#include "params/parameter.h"
#include "params/ParameterTableModel.h"
#include "paramwindow/frmParameter.h"
#include "mainwindow/MenuEntries.h"
#include "mainwindow/WindowCommands.h"
#include "io/IoWindows.h"
#include "operation/OperationPanelWindow.h"
#include "sequence/MotionSequenceWindow.h"
#include "sequence/SequenceEditorState.h"
#include "support/Artefacts.h"
#include "support/ModalWindowAnswer.h"
#include "support/ScriptedFileDialogs.h"

#include "core/StringIds.h"
#include "core/ValueConversions.h"
#include "core/services/MessageService.h"
#include "diagnostics/FehlerspeicherLogic.h"
#include "diagnostics/frmDeviceInfo.h"
#include "diagnostics/frmFehlerspeicher.h"
#include "connection/frmObjAccess.h"
#include "recordwindow/RecordWindow.h"
#include "recordwindow/frmAufzeichnung.h"
#include "program/RecordingWiring.h"
#include "program/DiagnosticsWindows.h"
#include "qoma/sim/ErrorMemory.h"
#include "qoma/sim/IoObjects.h"
#include "qoma/sim/DriveBehaviours.h"
#include "qoma/sim/RefusedWrites.h"
#include "qoma/sim/RtuFrontEnd.h"
#include "qoma/sim/TcpFrontEnd.h"

#include "com/qt/QtApartmentPump.h"

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QColor>
#include <QTableView>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

namespace qoma::guitest {
namespace {

using namespace gui;

constexpr int kCom = 7;
constexpr unsigned kBaud = 38400;
constexpr int kLossLimitMilliseconds = 30000;

class ComponentDriveTest : public RegisteredDrive, public ProgramFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(component.registered());
        ASSERT_TRUE(driveFromSampleFile(drive, kServoSample));
        ASSERT_TRUE(connectAtStart(test.state, kCom, kBaud));
    }

    // Connected, the main window shown at a size with room for the children.
    void showConnected()
    {
        ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
        load();
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
        form->resize(1400, 1000);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    struct MenuWindow {
        const char* entry;
        std::function<QWidget*()> window;
    };
    using Frames = QList<QPair<QPointer<QMdiSubWindow>, QSize>>;

    // Each window opened from its menu entry: its frame and the size it has.
    void openFromMenu(std::initializer_list<MenuWindow> rows, Frames& frames)
    {
        for (const MenuWindow& row : rows) {
            form->entry(QLatin1String(row.entry))->trigger();
            settle();
            QWidget* window = row.window();
            ASSERT_NE(window, nullptr) << row.entry;
            auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
            ASSERT_NE(frame, nullptr) << row.entry;
            ASSERT_TRUE(frame->isVisible()) << row.entry;
            frames << qMakePair(QPointer<QMdiSubWindow>(frame), frame->size());
        }
    }
};

TEST_F(ComponentDriveTest, AutomaticConnectReceivesTheDrivesParameters)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    MainWindowLogic& main = load();
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_TRUE(test.state.gParameterListValid);
    EXPECT_EQ(drive.value(1, 10), 3u);
    EXPECT_EQ(test.state.gDatabaseVersion, QStringLiteral("0260"));
    EXPECT_TRUE(main.statusPanelText().startsWith(QStringLiteral("Connected: COM7,#")))
        << main.statusPanelText().toStdString();
    EXPECT_TRUE(main.statusPanelText().contains(QStringLiteral(",0260"))) << main.statusPanelText().toStdString();
    form->show();
    saveArtefact(*form, QStringLiteral("mainwindow-connected-drive"));

    // Every parameter of the file arrived and holds the drive's value.
    ASSERT_GE(list.countAll(), 300);
    int compared = 0;
    for (const auto& p : list.paraAlleGrpListe[0]->ParaListe) {
        const auto value = drive.value(static_cast<std::uint16_t>(p->Index), static_cast<std::uint16_t>(p->subindex));
        ASSERT_TRUE(value) << p->ObjID.toStdString();
        EXPECT_EQ(p->wertGeraet, Util::hexToValue(Util::valueToHex(*value, 8), p->datentyp)) << p->ObjID.toStdString();
        ++compared;
    }
    EXPECT_EQ(compared, list.countAll());

    // One written through the whole road and read back.
    parameter* numerator = list.getParameterByName(QStringLiteral("GEAR_NUMERATOR"));
    ASSERT_NE(numerator, nullptr);
    numerator->setValueAsString(QStringLiteral("-25"));
    ASSERT_TRUE(numerator->sendToDevice());
    EXPECT_EQ(drive.value(38, 3), static_cast<std::uint32_t>(-25));
    numerator->wertUser = 0;
    ASSERT_TRUE(numerator->receiveFromDevice());
    EXPECT_EQ(numerator->wertUser, -25);

    // An edit sent from the parameter window: its EEPROM note shows, whole;
    // only a confirmed save takes it away, not the drive's going.
    ParameterWindowLogic& params = program.parameterWindow();
    numerator->wertUser = -24;
    for (int node = 1; node <= params.tree().count(); ++node)
        if (params.tree().node(node).tag == QStringLiteral("GRUPPE") && params.tree().node(node).key == numerator->grpname) {
            params.tvwGruppen_NodeClick(node);
            break;
        }
    params.sendButton_Click();
    EXPECT_EQ(drive.value(38, 3), static_cast<std::uint32_t>(-24));
    ASSERT_TRUE(params.state().eepromWarning);
    auto* note = program.parameterForm()->findChild<QLabel*>(QStringLiteral("lblNotAllParamInEprom"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_GE(note->width(), note->sizeHint().width()) << note->text().toStdString();

    main.VerbindungTrennen(false);
    EXPECT_TRUE(params.state().eepromWarning);
    EXPECT_TRUE(params.commands().bNotAllParamInEprom);
    EXPECT_EQ(drive.value(1, 10), 0u);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
}

// The command line's automatic connect runs inside the main window's load,
// before the window shows: when it shows, the drive is connected.
TEST_F(ComponentDriveTest, TheStartConnectsAutomaticallyBeforeTheMainWindowShows)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    struct AtShow : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("frmMain") && seen)
                std::exchange(seen, nullptr)();
            return false;
        }
    } atShow;
    std::optional<qint16> kindAtShow;
    std::optional<std::uint32_t> handshakeAtShow;
    atShow.seen = [&] {
        kindAtShow = test.state.gConnectionKind;
        handshakeAtShow = drive.value(1, 10);
    };
    QCoreApplication::instance()->installEventFilter(&atShow);
    const int started = program.start(QStringLiteral("/AUTO /PROTOCOL=ModbusRS485 /CONFIG=") +
                                      QString::fromStdString(component.settingsFolder()));
    QCoreApplication::instance()->removeEventFilter(&atShow);
    ASSERT_EQ(started, 0);
    ASSERT_NE(program.mainForm(), nullptr);
    EXPECT_TRUE(program.mainForm()->isVisible());
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_TRUE(kindAtShow.has_value());
    EXPECT_EQ(*kindAtShow, connectionkind::kModbus);
    EXPECT_EQ(handshakeAtShow, 3u);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_TRUE(program.mainWindow()->statusPanelText().startsWith(QStringLiteral("Connected: COM7,#")))
        << program.mainWindow()->statusPanelText().toStdString();
    program.mainWindow()->VerbindungTrennen(false);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
}

// A drive that holds a signal forced when the program starts with the
// automatic connect: what the connect learnt of it stays after the start, so
// File > Exit asks to reset it, and OK takes it back in the drive before the
// orderly disconnect ends the program.
TEST_F(ComponentDriveTest, TheAutomaticStartKeepsTheForcingTheDriveHoldsForTheQuestionAtExit)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    sim::addDriveBehaviours(drive);
    const sim::op::Address mask = sim::io::kFixedForceMask;
    ASSERT_TRUE(drive.write(mask.index, mask.subindex, 1).ok());
    ASSERT_EQ(program.start(QStringLiteral("/AUTO /PROTOCOL=ModbusRS485 /CONFIG=") +
                            QString::fromStdString(component.settingsFolder())),
              0);
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    ASSERT_TRUE(program.mainForm()->isVisible());
    EXPECT_FALSE(test.state.gNoForcing);

    test.messages.answers = {answer::kOk};
    program.mainForm()->findChild<QAction*>(QStringLiteral("mnuFileExit"))->trigger();
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, test.state.str(3595));
    EXPECT_EQ(drive.value(mask.index, mask.subindex), 0u);
    EXPECT_EQ(drive.value(1, 10), 0u);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_FALSE(program.mainForm()->isVisible());
}

// The component guards the device from its connect on; the program's own
// enable then answers "already guarded", which is no guarding switched off:
// Operating modes opens without the warning.
TEST_F(ComponentDriveTest, OperatingModesOpensWithoutTheWarningWhileTheComponentGuards)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    load();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_TRUE(test.state.gNodeGuarding);
    ASSERT_NE(program.windowCommands(), nullptr);
    // A warning would be the relayed message window: it is cancelled.
    bool warned = false;
    ModalWindowAnswer cancel("frmError", [&warned](QWidget& window) {
        warned = true;
        if (auto* button = window.findChild<QPushButton*>(QStringLiteral("cmdNo"))) button->click();
    });
    program.windowCommands()->mnuFktBetriebsarten_Click();
    EXPECT_FALSE(warned);
}
TEST_F(ComponentDriveTest, StatusPollAndDriveCommandsThroughTheComponent)
{
    using namespace sim::drivestate;
    const auto handles = sim::addDriveBehaviours(drive);
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    MainWindowLogic& main = load();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    main.Show();
    main.StatusAktualisieren();
    const StatusBox& box = main.statusPoll().box();
    EXPECT_EQ(main.statusWordString, QStringLiteral("00004004"));
    EXPECT_EQ(box.enableText, QStringLiteral("POWER DISABLED"));
    EXPECT_EQ(box.accessText, QStringLiteral("QOMA"));
    EXPECT_EQ(box.deviceInterfaceText, QStringLiteral("DEVcmdinterf=Modbus"));

    // Developer mode: access taken and the power stage switched without questions.
    test.state.gDeveloperMode = true;
    main.commandSwitches().ActiveOption_Click(1);
    EXPECT_EQ(drive.value(kMandIndex, kAccessExclusiveSub), 1u);
    EXPECT_EQ(box.accessText, QStringLiteral("Exclusive QOMA"));
    main.commandSwitches().EnableOption_Click(1);
    EXPECT_EQ(drive.value(kStdIndex, kStatusWordSub).value_or(0) & kStateMask, kOperationEnabled);
    EXPECT_TRUE(main.bDeviceEnabled());
    EXPECT_TRUE(main.EnableActive());
    // The power stage on: the parameter window warns that configuration is
    // not sent, and the factory settings are not offered; off, both go back.
    form->show();
    EXPECT_TRUE(program.parameterWindow().state().noConfigurationWarning);
    EXPECT_FALSE(form->entry(QStringLiteral("mnuWerkseintellungen"))->isEnabled());
    main.commandSwitches().EnableOption_Click(0);
    EXPECT_FALSE(main.EnableActive());
    EXPECT_FALSE(program.parameterWindow().state().noConfigurationWarning);
    EXPECT_TRUE(form->entry(QStringLiteral("mnuWerkseintellungen"))->isEnabled());
    main.commandSwitches().EnableOption_Click(1);
    EXPECT_TRUE(program.parameterWindow().state().noConfigurationWarning);

    drive.locked([&](sim::ObjectDictionary& objects) { handles.stateMachine->raiseFault(objects, 0xA305); });
    main.StatusAktualisieren();
    EXPECT_EQ(box.enableText, QStringLiteral("FAULT"));
    EXPECT_TRUE(box.stopFaultShown);
    main.commandSwitches().FaultResetButton_Click();
    EXPECT_FALSE(box.stopFaultShown);

    // The release refused at a disconnect: the link stays up, and so does its
    // connection test; the status poll still reads the drive over it.
    test.state.gDeveloperMode = false;
    main.TestConectTimer().start();
    test.messages.answers = {answer::kCancel};
    main.VerbindungTrennen(false);
    EXPECT_FALSE(test.state.gReleaseConfirmed);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_TRUE(main.TestConectTimer().isActive());
    EXPECT_EQ(drive.value(kMandIndex, kAccessExclusiveSub), 1u);
    test.messages.shown.clear();
    main.StatusAktualisieren();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_TRUE(main.bExclusiveAccess());
    EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
    main.DoDummyRead();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    test.state.gDeveloperMode = true;

    // The disconnect gives back command access first.
    main.VerbindungTrennen(false);
    EXPECT_EQ(drive.value(kMandIndex, kAccessExclusiveSub), 0u);
    EXPECT_EQ(drive.value(1, 10), 0u);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
}

// The power stage switched on and off: the parameter window's group is drawn
// anew each time, so the motor type's cell (a configuration value) shows
// locked while the stage is on and free again once it is off, without
// another group being chosen.
TEST_F(ComponentDriveTest, ThePowerSwitchRedrawsTheParameterWindowsGroup)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    [[maybe_unused]] const auto behaviours = sim::addDriveBehaviours(drive);
    MainWindowLogic& main = load();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    main.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    ParameterWindowLogic& params = program.parameterWindow();
    const parameter* motorType = list.getParameterByName(QStringLiteral("DEVICE_MOTTYPE"));
    ASSERT_NE(motorType, nullptr);
    ASSERT_TRUE(motorType->isConfiguration && motorType->isWritable);
    for (int node = 1; node <= params.tree().count(); ++node)
        if (params.tree().node(node).tag == QStringLiteral("GRUPPE") && params.tree().node(node).key == motorType->grpname) {
            params.tvwGruppen_NodeClick(node);
            break;
        }
    const int row = params.model().rowOf(motorType);
    ASSERT_GE(row, 0);
    auto* grid = program.parameterForm()->findChild<QTableView*>(QStringLiteral("flexGrid"));
    ASSERT_NE(grid, nullptr);
    const auto cell = [grid, row] { return grid->model()->index(row, ParameterTableModel::kValue); };
    grid->scrollTo(cell());
    // Paints of the grid that reach the cell.
    struct Paints : QObject {
        std::function<QRect()> cellRect;
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && static_cast<QPaintEvent*>(event)->region().intersects(cellRect()))
                ++count;
            return false;
        }
    } paints;
    paints.cellRect = [grid, &cell] { return grid->visualRect(cell()); };
    grid->viewport()->installEventFilter(&paints);
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    };
    settle();
    const auto background = [&cell] { return cell().data(Qt::BackgroundRole).value<QColor>(); };
    const QColor free = background();

    test.state.gDeveloperMode = true;
    main.commandSwitches().ActiveOption_Click(1);
    ASSERT_TRUE(main.bExclusiveAccess());
    settle();
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "switched on" : "switched off");
        paints.count = 0;
        main.commandSwitches().EnableOption_Click(on ? 1 : 0);
        ASSERT_EQ(main.EnableActive(), on);
        settle();
        EXPECT_EQ(background() != free, on);
        EXPECT_GT(paints.count, 0) << "the cell keeps the look it had";
    }
    grid->viewport()->removeEventFilter(&paints);
}

TEST_F(ComponentDriveTest, MissingDescriptionFileOffersItsWindowAndCancelFailsTheConnect)
{
    ModalWindowAnswer cancel("frmLoadGdb", "AbortCommand");
    load();
    EXPECT_EQ(cancel.answered, 1);
    EXPECT_TRUE(test.messages.shown.empty());
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_FALSE(link.gFieldbusDevice);
    EXPECT_EQ(drive.value(1, 10), 0u);
}

TEST_F(ComponentDriveTest, AFailedConnectShowsTheComponentsOwnTextAndTheLogIsOpen)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    // The folder "log", as an installed program folder has it.
    ASSERT_TRUE(QDir(test.state.programFolder).mkpath(QStringLiteral("log")));
    rtu->stop(); // the port is there, the drive does not answer
    load();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    ASSERT_EQ(test.messages.shown.size(), 1u);
    const QString text = test.messages.shown[0].text;
    EXPECT_FALSE(text.contains(QStringLiteral("No value found"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("The device did not answer its identification."))) << text.toStdString();
    // The component keeps its log in the folder "log" under the data path.
    EXPECT_TRUE(QFileInfo::exists(test.state.programFolder + QStringLiteral("/log/Applikation.log")));
}

// A program folder without the folder "log": the component cannot open its
// log there, the load passes over it and connects, and no folder is made.
TEST_F(ComponentDriveTest, WithoutTheLogFolderTheLoadGoesOnAndMakesNone)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    const QString logFolder = test.state.programFolder + QStringLiteral("/log");
    ASSERT_FALSE(QFileInfo::exists(logFolder));
    load();
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_TRUE(test.state.gParameterListValid);
    EXPECT_FALSE(QFileInfo::exists(logFolder));
    window->VerbindungTrennen(false);
    EXPECT_EQ(drive.value(1, 10), 0u);
}

// The component's settings file cannot be written (as on a full disk): the
// connect stands, and the component's text for it, naming the file and the
// disk's refusal, is shown once.
TEST_F(ComponentDriveTest, SettingsThatCannotBeSavedAreSaidOnceAndTheConnectStands)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    const std::filesystem::path file = std::filesystem::path(component.settingsFolder()) / "xml" / "LastSettings.xml";
    ASSERT_TRUE(std::filesystem::exists(file));
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    MainWindowLogic& main = load();
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_TRUE(test.state.gParameterListValid);
    EXPECT_EQ(drive.value(1, 10), 3u);
    ASSERT_EQ(test.messages.shown.size(), 1u);
    const QString text = test.messages.shown[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The settings could not be saved. '") + QString::fromStdString(file.string()) +
                                QStringLiteral("': Disk error: ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("read-only"))) << text.toStdString();
    main.VerbindungTrennen(false);
    EXPECT_EQ(test.messages.shown.size(), 1u);
}

// A connect the drive refuses (its handshake 1.10 is not written) leaves no
// values of the last drive on screen: the parameter window goes out of
// sight while the menus say the list is not valid.
TEST_F(ComponentDriveTest, AConnectTheDriveRefusesHidesTheParameterWindow)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    MainWindowLogic& main = load();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    form->show();
    ParameterWindowLogic& params = program.parameterWindow();
    ASSERT_TRUE(params.state().visible);
    main.VerbindungTrennen(false);
    // Offline the last drive's values stay to be read.
    ASSERT_TRUE(params.state().visible);

    drive.addBehaviour(std::make_shared<sim::RefusedWrites>(std::set<std::pair<std::uint16_t, std::uint16_t>>{{1, 10}}));
    test.messages.shown.clear();
    form->entry(QStringLiteral("mnuConnectRS485"))->trigger();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_FALSE(test.state.gParameterListValid);
    ASSERT_FALSE(test.messages.shown.empty());
    EXPECT_EQ(test.messages.shown.back().text, test.state.str(str::kNoConnectionTimeout));
    EXPECT_FALSE(params.state().visible);
    ASSERT_NE(program.parameterForm(), nullptr);
    EXPECT_FALSE(program.parameterForm()->isVisible());
    EXPECT_FALSE(form->entry(QStringLiteral("mnuFileSaveAs"))->isEnabled());
}

TEST_F(ComponentDriveTest, DriveGoneEndsTheLinkThroughTheNodeGuard)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    load();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    rtu->stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return test.state.gConnectionKind == connectionkind::kOffline; },
                                kLossLimitMilliseconds));
    EXPECT_FALSE(link.gFieldbusDevice);
    EXPECT_EQ(drive.value(1, 10), 3u); // nothing was written to a lost drive
}

// The node guard finds the drive gone while this program holds exclusive
// command access: the main window's disconnect runs for a lost link, the
// recording window hidden and the release question asked while the link is
// still up, then the link is closed without a write to the drive.
TEST_F(ComponentDriveTest, TheNodeGuardEndsTheLinkThroughTheMainWindowsDisconnect)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    [[maybe_unused]] const auto behaviours = sim::addDriveBehaviours(drive);
    MainWindowLogic& main = load();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    main.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    test.state.gDeveloperMode = true;
    main.commandSwitches().ActiveOption_Click(1);
    ASSERT_TRUE(main.bExclusiveAccess());
    test.state.gDeveloperMode = false;
    form->entry(QLatin1String(menu::kAufzeichnung))->trigger();
    QWidget* scope = program.recordingWiring().window().subWindow();
    ASSERT_NE(scope, nullptr);
    ASSERT_TRUE(scope->isVisible());

    // The node guard is the one to find the loss: the status poll waits until
    // the question shows, and runs behind it, as in the program.
    main.StatusTimer().stop();
    int questions = 0;
    bool scopeShownAtQuestion = true;
    qint16 kindAtQuestion = connectionkind::kOffline;
    test.messages.whileShown = [&](const ShownMessage& box) {
        if (box.text != test.state.str(str::kReleaseQuestion)) return;
        ++questions;
        scopeShownAtQuestion = scope->isVisible();
        kindAtQuestion = test.state.gConnectionKind;
        main.StatusTimer().start();
    };
    test.messages.answers = {answer::kOk};
    rtu->stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return test.state.gConnectionKind == connectionkind::kOffline; },
                                kLossLimitMilliseconds));
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(scopeShownAtQuestion);
    EXPECT_EQ(kindAtQuestion, connectionkind::kModbus);
    EXPECT_FALSE(link.gFieldbusDevice);
    EXPECT_FALSE(scope->isVisible());
    EXPECT_EQ(drive.value(1, 10), 3u); // nothing was written to a lost drive
    EXPECT_EQ(main.statusPanelText().trimmed(), QStringLiteral("Not connected"));
}

// The node guard finds the link gone while the connect still runs (deep in
// the receive): the connect ends as for a lost link. Nothing more is written
// to the drive (not even the close step an orderly disconnect writes), and
// the status line says "Not connected".
TEST_F(ComponentDriveTest, ALinkLostWhileTheConnectRunsWritesNothingMoreToTheDrive)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    bool lost = false;
    QTimer guard;
    guard.setInterval(5);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (lost || test.state.gConnectionKind != connectionkind::kModbus || !link.gFieldbusDevice) return;
        const auto log = drive.accessLog();
        const auto reads = std::count_if(log.begin(), log.end(),
                                         [](const sim::AccessRecord& r) { return r.kind == sim::AccessKind::Read; });
        if (reads < 60) return;
        lost = true;
        // From here on the log holds only what the program does after the loss.
        drive.clearAccessLog();
        ASSERT_TRUE(link.onNodeGuardTimeout);
        link.onNodeGuardTimeout(0);
    });
    guard.start();
    MainWindowLogic& main = load();
    guard.stop();
    ASSERT_TRUE(lost) << "the connect ended before the guard's event";
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_FALSE(link.gFieldbusDevice);
    EXPECT_FALSE(test.state.gSetupComplete);
    for (const sim::AccessRecord& r : drive.accessLog())
        EXPECT_NE(r.kind, sim::AccessKind::Write) << "written after the loss: " << r.index << '.' << r.subindex;
    EXPECT_EQ(drive.value(1, 10), 3u);
    EXPECT_EQ(main.statusPanelText().trimmed(), QStringLiteral("Not connected"));
}

TEST_F(ComponentDriveTest, ConnectionTestEndsALostLinkAndTheMenuConnectsAgain)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    MainWindowLogic& main = load();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    form->show();
    EXPECT_FALSE(form->entry(QStringLiteral("mnuConnectRS485"))->isEnabled());
    EXPECT_TRUE(form->entry(QStringLiteral("mnuFktBetriebsarten"))->isEnabled());
    // The about box names the component's own version.
    EXPECT_FALSE(managerVersion(link.communicationManager()).value_or(QString()).isEmpty());

    rtu->stop();
    // The connection test's read finds no answer before the guard does.
    main.DoDummyRead();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_FALSE(link.gFieldbusDevice);
    EXPECT_EQ(drive.value(1, 10), 3u); // nothing was written to a lost drive
    EXPECT_TRUE(form->entry(QStringLiteral("mnuConnectRS485"))->isEnabled());
    EXPECT_FALSE(form->entry(QStringLiteral("mnuFktBetriebsarten"))->isEnabled());

    // The drive back on its port: the menu connects again, and disconnects in order.
    plugIn(kCom, kBaud);
    test.messages.shown.clear();
    form->entry(QStringLiteral("mnuConnectRS485"))->trigger();
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_TRUE(main.statusPanelText().startsWith(QStringLiteral("Connected: COM7,#")));
    saveArtefact(*form, QStringLiteral("mainwindow-reconnected-drive"));
    form->entry(QStringLiteral("mnuDisconnect"))->trigger();
    EXPECT_EQ(drive.value(1, 10), 0u);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
}

TEST_F(ComponentDriveTest, TheDiagnosticMenuShowsAndClearsTheDrivesErrorMemory)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    drive.addBehaviour(std::make_shared<sim::ErrorMemory>(sim::ErrorMemory::sampleHistory(3)));
    load();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    form->show();
    ASSERT_TRUE(form->entry(QStringLiteral("mnuFktFehlerspeicher"))->isEnabled());
    form->entry(QStringLiteral("mnuFktFehlerspeicher"))->trigger();
    FehlerspeicherLogic& errorMemory = program.diagnostics().errorMemoryWindow();
    EXPECT_TRUE(errorMemory.state().visible);
    ASSERT_EQ(errorMemory.state().history.size(), 3);
    EXPECT_EQ(errorMemory.state().history[2].position, QStringLiteral("last fault - 2"));
    EXPECT_EQ(program.mainWindow()->ActiveForm(), QStringLiteral("frmFehlerspeicher"));
    saveArtefact(*form, QStringLiteral("mainwindow-error-memory"));

    form->entry(QStringLiteral("mnuFktFehlerspeicherLoeschen"))->trigger();
    EXPECT_EQ(drive.value(sim::ErrorMemory::kAdminIndex, sim::ErrorMemory::kCountSub), 0u);
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    // A disconnect unloads the window; the next opening reads the drive whole.
    form->entry(QStringLiteral("mnuDisconnect"))->trigger();
    EXPECT_FALSE(errorMemory.state().loaded);
    EXPECT_FALSE(form->entry(QStringLiteral("mnuFktFehlerspeicher"))->isEnabled());
}

// The windows of the Functions and IO menus stand in the main window's area:
// each opens from its menu as the current child, with the border its design
// gives; the Window menu lists each under its caption and brings it forward;
// Cascade moves them. The operation panel keeps its place inside the area
// when the disconnect unloads it.
TEST_F(ComponentDriveTest, TheMenusOpenTheirWindowsAsChildrenOfTheMainWindow)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    load();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    form->resize(1400, 1000);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QMdiArea& area = form->mdiArea();
    struct Row {
        const char* entry;
        std::function<QWidget*()> window;
        bool minimiseButton;
        bool fixedSize;
    };
    const Row rows[] = {
        {menu::kFktBetriebsarten, [this] { return program.operationPanel().panelForm(); }, true, true},
        {menu::kIo, [this] { return program.ioWindows().flexForm(); }, true, true},
        {menu::kCapture, [this] { return program.ioWindows().captureForm(); }, false, true},
        // The sample names no sensor type: its entry stays disabled, so the
        // command the entry runs is called.
        {nullptr, [this] { return program.operationPanel().encoderForm(); }, false, true},
        {menu::kDataset, [this] { return program.sequenceWindow().form(); }, true, false},
    };
    QList<QMdiSubWindow*> frames;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry ? row.entry : "encoder position");
        if (row.entry) form->entry(QLatin1String(row.entry))->trigger();
        else program.windowCommands()->hooks.showEncoderPositionWindow();
        QWidget* window = row.window();
        ASSERT_NE(window, nullptr);
        auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(area.subWindowList().contains(frame));
        EXPECT_TRUE(frame->isVisible());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(area.currentSubWindow(), frame);
        EXPECT_EQ(frame->windowTitle(), window->windowTitle());
        EXPECT_EQ(frame->windowFlags().testFlag(Qt::WindowMinimizeButtonHint), row.minimiseButton);
        EXPECT_EQ(frame->windowFlags().testFlag(Qt::WindowMaximizeButtonHint), !row.fixedSize);
        EXPECT_EQ(frame->minimumSize() == frame->maximumSize(), row.fixedSize);
        // The frame shows the whole window.
        EXPECT_TRUE(frame->contentsRect().contains(window->geometry()))
            << window->geometry().width() << "x" << window->geometry().height();
        frames << frame;
        saveArtefact(*frame, QStringLiteral("mainwindow-child-") + window->objectName());
        if (frames.size() == 2) saveArtefact(*form, QStringLiteral("mainwindow-operation-and-io"));
    }

    auto* windowMenu = form->menuBar()->findChild<QMenu*>(QStringLiteral("mnuWindow"));
    ASSERT_NE(windowMenu, nullptr);
    emit windowMenu->aboutToShow();
    QMap<QString, QAction*> listed;
    for (QAction* action : windowMenu->actions())
        if (action->isCheckable() && action->objectName().isEmpty()) listed.insert(action->text().section(u' ', 1), action);
    // The record window's poll stops itself; its getting the focus starts it again.
    PollTimer& recordPoll = *program.sequenceWindow().pollTimer();
    for (QMdiSubWindow* frame : frames) {
        const QString name = frame->widget()->objectName();
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(listed.contains(frame->windowTitle())) << QStringList(listed.keys()).join(u'|').toStdString();
        recordPoll.stop();
        // Chosen, it becomes the current child (the last opened is current now),
        // the one the IO and capture polls take for the active window.
        listed.value(frame->windowTitle())->trigger();
        EXPECT_EQ(area.currentSubWindow(), frame);
        EXPECT_EQ(program.ioWindows().flex().activeFormName(), name);
        EXPECT_EQ(recordPoll.isActive(), name == QStringLiteral("frmSatzbearbeitung"));
    }
    EXPECT_EQ(recordPoll.interval(), 1000);

    for (QMdiSubWindow* frame : frames) frame->move(200, 150);
    form->entry(QLatin1String(menu::kWindowCascade))->trigger();
    QSet<int> lefts;
    for (QMdiSubWindow* frame : frames) {
        EXPECT_NE(frame->pos(), QPoint(200, 150));
        lefts.insert(frame->x());
    }
    EXPECT_EQ(lefts.size(), frames.size());

    QList<QPointer<QMdiSubWindow>> opened(frames.begin(), frames.end());
    frames.front()->move(45, 30);
    // The panel's refreshes (its actual values, its tabs enabled) leave it
    // where the user moved it.
    program.operationPanel().panel().IstwerteTimer_Timer();
    program.operationPanel().DialogeEnable(true, true);
    EXPECT_EQ(frames.front()->pos(), QPoint(45, 30));
    form->entry(QLatin1String(menu::kDisconnect))->trigger();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    const QSettings settings(QStringLiteral("TARVELIN"), test.state.gAppName);
    EXPECT_EQ(settings.value(QStringLiteral("Windows/frmOperation_Left")).toInt(), 45 * 15);
    EXPECT_EQ(settings.value(QStringLiteral("Windows/frmOperation_Top")).toInt(), 30 * 15);
    // Unloaded with it: no frame of theirs stays shown in the area.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QMdiSubWindow>& frame : opened)
        if (frame && frame->isVisible()) ADD_FAILURE() << frame->windowTitle().toStdString();
}

// In the main window at its default placement, each child window its menu
// opens comes up in the normal state, although the parameter window the
// connect showed is maximised, and whole in the area where it fits there; one
// larger than the area keeps its size, and the area scrolls to it. Cascade
// and Tile leave each window whole in the area as well.
TEST_F(ComponentDriveTest, EveryChildWindowOpensWholeInTheArea)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    load();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QMdiArea& area = form->mdiArea();
    ASSERT_NE(program.parameterForm(), nullptr);
    QMdiSubWindow* parameters = program.parameterForm()->subWindow();
    ASSERT_TRUE(parameters->isMaximized());

    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    };
    const auto expectWhole = [&](QMdiSubWindow& frame, const QSize& size) {
        const QRect inside = area.viewport()->rect();
        const QString name = frame.widget()->objectName();
        // Its own size, whatever the area's.
        EXPECT_EQ(frame.size(), size) << name.toStdString();
        if (size.width() <= inside.width() && size.height() <= inside.height()) {
            EXPECT_TRUE(inside.contains(frame.geometry()))
                << name.toStdString() << " at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                << frame.height() << " in " << inside.width() << "x" << inside.height();
            return;
        }
        EXPECT_GE(frame.x(), 0) << name.toStdString();
        EXPECT_GE(frame.y(), 0) << name.toStdString();
        if (size.width() > inside.width()) {
            EXPECT_GT(area.horizontalScrollBar()->maximum(), 0) << name.toStdString();
        }
        if (size.height() > inside.height()) {
            EXPECT_GT(area.verticalScrollBar()->maximum(), 0) << name.toStdString();
        }
    };
    struct Row {
        const char* entry;
        std::function<QWidget*()> window;
    };
    const Row rows[] = {
        {menu::kFktBetriebsarten, [this]() -> QWidget* { return program.operationPanel().panelForm(); }},
        {menu::kIo, [this]() -> QWidget* { return program.ioWindows().flexForm(); }},
        {menu::kCapture, [this]() -> QWidget* { return program.ioWindows().captureForm(); }},
        {menu::kDataset, [this]() -> QWidget* { return program.sequenceWindow().form(); }},
        {menu::kFktFehlerspeicher, [this]() -> QWidget* { return program.diagnostics().errorMemoryForm(); }},
        {menu::kFktDeviceInfo, [this]() -> QWidget* { return program.diagnostics().deviceInfoForm(); }},
        {menu::kFktObjAccess, [this]() -> QWidget* { return program.objectMonitorForm(); }},
        {menu::kAufzeichnung, [this]() -> QWidget* { return program.recordingWiring().window().form(); }},
        // The sample names no sensor type: the command the entry runs.
        {nullptr, [this]() -> QWidget* { return program.operationPanel().encoderForm(); }},
        {menu::kParaFenster, [this]() -> QWidget* { return program.parameterForm(); }},
    };
    QList<QPair<QPointer<QMdiSubWindow>, QSize>> frames;
    QStringList names;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry ? row.entry : "encoder position");
        // Opened while the maximised parameter window is the active one.
        if (row.entry != menu::kParaFenster) {
            parameters->showMaximized();
            area.setActiveSubWindow(parameters);
            settle();
            ASSERT_TRUE(parameters->isMaximized());
        }
        if (row.entry)
            form->entry(QLatin1String(row.entry))->trigger();
        else
            program.windowCommands()->hooks.showEncoderPositionWindow();
        settle();
        QWidget* window = row.window();
        ASSERT_NE(window, nullptr);
        auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(frame->isVisible());
        EXPECT_FALSE(frame->isMaximized());
        frames << qMakePair(QPointer<QMdiSubWindow>(frame), frame->size());
        names << window->objectName();
        expectWhole(*frame, frame->size());
    }
    saveArtefact(*form, QStringLiteral("mainwindow-every-child-default-size"));
    for (const char* arrangement : {menu::kWindowTileHorizontal, menu::kWindowTileVertical, menu::kWindowCascade}) {
        SCOPED_TRACE(arrangement);
        form->entry(QLatin1String(arrangement))->trigger();
        settle();
        for (int i = 0; i < frames.size(); ++i) {
            const auto& [frame, size] = frames[i];
            ASSERT_TRUE(frame) << names[i].toStdString() << " went; connection kind "
                               << test.state.gConnectionKind << ", messages " << test.messages.shown.size();
            // Tiling sizes the sizable ones to their tiles.
            const bool fixed = frame->minimumSize() == frame->maximumSize();
            if (frame->isVisible() && !frame->isMinimized()) expectWhole(*frame, fixed ? size : frame->size());
        }
        if (QLatin1String(arrangement) == QLatin1String(menu::kWindowTileVertical))
            saveArtefact(*form, QStringLiteral("mainwindow-every-child-tiled"));
    }
}

// Cascade keeps each window's size, the parameter window's (which has no
// layout) and the record window's among them; what is stored when they go
// is the place and size each had, not one the arrangement made up.
TEST_F(ComponentDriveTest, CascadeKeepsEachWindowsSizeAndThePlaceStoredIsItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(showConnected());
    Frames frames;
    ASSERT_NO_FATAL_FAILURE(openFromMenu(
        {
            {menu::kParaFenster, [this]() -> QWidget* { return program.parameterForm(); }},
            {menu::kDataset, [this]() -> QWidget* { return program.sequenceWindow().form(); }},
            {menu::kFktBetriebsarten, [this]() -> QWidget* { return program.operationPanel().panelForm(); }},
            {menu::kFktDeviceInfo, [this]() -> QWidget* { return program.diagnostics().deviceInfoForm(); }},
            {menu::kFktObjAccess, [this]() -> QWidget* { return program.objectMonitorForm(); }},
        },
        frames));
    form->entry(QLatin1String(menu::kWindowCascade))->trigger();
    settle();
    QSet<QPair<int, int>> corners;
    for (const auto& [frame, size] : frames) {
        ASSERT_TRUE(frame);
        const std::string name = frame->widget()->objectName().toStdString();
        EXPECT_EQ(frame->size(), size) << name << " " << frame->width() << "x" << frame->height();
        EXPECT_TRUE(frame->isVisible()) << name;
        corners.insert({frame->x(), frame->y()});
    }
    EXPECT_EQ(corners.size(), frames.size());
    saveArtefact(*form, QStringLiteral("mainwindow-cascaded"));

    // Stored as they stand: the record window and the operation panel at the
    // disconnect, the parameter window at the program's end.
    const QRect records = frames[1].first->geometry();
    const QPoint panel = frames[2].first->pos();
    form->entry(QLatin1String(menu::kDisconnect))->trigger();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    const QRect parameters = frames[0].first->geometry();
    form->close();
    ASSERT_FALSE(form->isVisible());
    const QSettings settings(QStringLiteral("TARVELIN"), test.state.gAppName);
    const auto stored = [&settings](const char* window) {
        const QString key = QStringLiteral("Windows/") + QLatin1String(window) + u'_';
        return QRect(settings.value(key + QStringLiteral("Left")).toInt() / 15,
                     settings.value(key + QStringLiteral("Top")).toInt() / 15,
                     settings.value(key + QStringLiteral("Width")).toInt() / 15,
                     settings.value(key + QStringLiteral("Height")).toInt() / 15);
    };
    EXPECT_EQ(stored("frmParameter"), parameters);
    EXPECT_EQ(stored("frmSatzbearbeitung"), records);
    EXPECT_EQ(stored("frmOperation").topLeft(), panel);
}

// Window > Overlapping with a maximised child, chosen from the menu with the
// keyboard: every child ends normal, at the size it had before (the
// maximised one too), stepped by a title bar's height from the area's corner.
TEST_F(ComponentDriveTest, CascadeTurnsAMaximisedChildNormalAtItsOwnSize)
{
    ASSERT_NO_FATAL_FAILURE(showConnected());
    Frames frames;
    ASSERT_NO_FATAL_FAILURE(openFromMenu(
        {
            {menu::kParaFenster, [this]() -> QWidget* { return program.parameterForm(); }},
            {menu::kFktDeviceInfo, [this]() -> QWidget* { return program.diagnostics().deviceInfoForm(); }},
            {menu::kFktObjAccess, [this]() -> QWidget* { return program.objectMonitorForm(); }},
        },
        frames));
    for (const auto& [frame, size] : frames) frame->move(300, 200);
    // The parameter window, the one that can grow, maximised and in front.
    QMdiSubWindow* maximised = frames[0].first;
    form->mdiArea().setActiveSubWindow(maximised);
    maximised->showMaximized();
    settle();
    ASSERT_TRUE(maximised->isMaximized());

    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::keyClick(form, Qt::Key_W, Qt::AltModifier);
    auto* windowMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(windowMenu, nullptr);
    ASSERT_EQ(windowMenu->objectName(), QStringLiteral("mnuWindow"));
    QTest::keyClick(windowMenu, Qt::Key_L);
    settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    const int step = maximised->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, maximised);
    QSet<QPair<int, int>> corners;
    QSet<QPair<int, int>> steps;
    for (int i = 0; i < frames.size(); ++i) {
        const auto& [frame, size] = frames[i];
        ASSERT_TRUE(frame);
        const std::string name = frame->widget()->objectName().toStdString();
        EXPECT_FALSE(frame->isMaximized()) << name;
        EXPECT_FALSE(frame->isMinimized()) << name;
        EXPECT_EQ(frame->size(), size) << name << " " << frame->width() << "x" << frame->height();
        corners.insert({frame->x(), frame->y()});
        steps.insert({i * step, i * step});
    }
    EXPECT_EQ(corners, steps);
    saveArtefact(*form, QStringLiteral("mainwindow-cascaded-from-maximised"));
}

// A kept place far beyond the area: the operation panel opens whole in the
// area, and the place stored when it goes is that one.
TEST_F(ComponentDriveTest, AKeptPlaceBeyondTheAreaOpensTheOperationPanelWhole)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    TestSettings::set("Windows/frmOperation_Left", QStringLiteral("0"));
    TestSettings::set("Windows/frmOperation_Top", QStringLiteral("450000"));
    load();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    // Room for the whole panel.
    form->resize(1200, 900);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->entry(QLatin1String(menu::kFktBetriebsarten))->trigger();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QWidget* panel = program.operationPanel().panelForm();
    ASSERT_NE(panel, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(panel->parentWidget());
    ASSERT_NE(frame, nullptr);
    const QRect inside = form->mdiArea().viewport()->rect();
    ASSERT_LE(frame->height(), inside.height());
    EXPECT_TRUE(inside.contains(frame->geometry()))
        << frame->y() << "+" << frame->height() << " in " << inside.height();
    const QRect shown = frame->geometry();
    form->entry(QLatin1String(menu::kDisconnect))->trigger();
    const QSettings settings(QStringLiteral("TARVELIN"), test.state.gAppName);
    EXPECT_EQ(settings.value(QStringLiteral("Windows/frmOperation_Top")).toInt(), shown.y() * 15);
}

// The parameter window's state is set where the program shows it (the status
// poll maximises it after the operation panel's first load): a refresh later
// (the power stage switched on, a rebuild) leaves the state the user gave it.
TEST_F(ComponentDriveTest, ARefreshLeavesTheParameterWindowInTheStateTheUserGaveIt)
{
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    MainWindowLogic& main = load();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    main.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QMdiSubWindow* frame = program.parameterForm()->subWindow();
    main.StatusAktualisieren();
    ASSERT_EQ(program.parameterWindow().state().showing, ParameterWindowLogic::Showing::Maximised);
    ASSERT_TRUE(frame->isMaximized());
    frame->showNormal();
    test.state.gDeveloperMode = true;
    main.commandSwitches().ActiveOption_Click(1);
    main.commandSwitches().EnableOption_Click(1);
    ASSERT_TRUE(program.parameterWindow().state().noConfigurationWarning);
    EXPECT_FALSE(frame->isMaximized());
    program.parameterWindow().aktualisiereAlles();
    main.StatusAktualisieren();
    EXPECT_FALSE(frame->isMaximized());
    main.commandSwitches().EnableOption_Click(0);
}

// The same program over Modbus TCP, connected from the menu.
struct TcpDrive {
    ComponentRegistration component;
    sim::DriveCore drive;
    std::unique_ptr<sim::TcpFrontEnd> tcp;
    qoma::com::QtApartmentPump pump;
};

class ComponentTcpTest : public TcpDrive, public ProgramFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(component.registered());
        ASSERT_TRUE(driveFromSampleFile(drive, kServoSample));
        const qoma::testing::ProcessLoopback address(54);
        sim::TcpSettings settings;
        settings.address = address.text();
        tcp = std::make_unique<sim::TcpFrontEnd>(drive, settings);
        ASSERT_TRUE(component.writeTcpSettings(address));
        ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    }
};

TEST_F(ComponentTcpTest, MenuConnectsOverTcpAndDisconnectsInOrder)
{
    MainWindowLogic& main = load();
    link.setLastSettingsPath(QString::fromStdString(component.settingsFolder()));
    form->show();
    form->entry(QStringLiteral("mnuConnectModbusTCP"))->trigger();
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_EQ(drive.value(1, 10), 3u);
    EXPECT_TRUE(main.statusPanelText().startsWith(QStringLiteral("Connected: "))) << main.statusPanelText().toStdString();
    EXPECT_EQ(form->button(QStringLiteral("Connect"))->toolTip(), "ModbusTCP-Verbindung...");
    EXPECT_TRUE(form->entry(QStringLiteral("mnuParaFenster"))->isEnabled());
    saveArtefact(*form, QStringLiteral("mainwindow-connected-tcp"));
    form->entry(QStringLiteral("mnuDisconnect"))->trigger();
    EXPECT_EQ(drive.value(1, 10), 0u);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_TRUE(form->entry(QStringLiteral("mnuConnectModbusTCP"))->isEnabled());
}

// The drive with its motion-sequence records over Modbus TCP, and the file
// dialogs answered from a script.
struct TcpRecordsDrive : TcpDrive {
    ScriptedFileDialogs dialogs;
};

class ComponentTcpRecordsTest : public TcpRecordsDrive, public ProgramFixture {
protected:
    ComponentTcpRecordsTest() : ProgramFixture({}, &dialogs) {}
    void SetUp() override
    {
        ASSERT_TRUE(component.registered());
        ASSERT_TRUE(driveFromSampleFile(drive, kServoSample));
        sim::addDriveBehaviours(drive);
        const qoma::testing::ProcessLoopback address(56);
        sim::TcpSettings settings;
        settings.address = address.text();
        tcp = std::make_unique<sim::TcpFrontEnd>(drive, settings);
        ASSERT_TRUE(component.writeTcpSettings(address));
        ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    }
    void choose(const char* entry)
    {
        QAction* action = form->entry(QLatin1String(entry));
        ASSERT_NE(action, nullptr) << entry;
        ASSERT_TRUE(action->isEnabled()) << entry;
        action->trigger();
    }
};

// Saved connected with the records, disconnected, saved again with Save: the
// Disconnect took the records with the record window, and the save, which
// writes the file without them, names them.
TEST_F(ComponentTcpRecordsTest, ASaveAfterTheDisconnectNamesTheRecordsItLeftOut)
{
    load();
    link.setLastSettingsPath(QString::fromStdString(component.settingsFolder()));
    form->show();
    choose("mnuConnectModbusTCP");
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    choose(menu::kDataset);
    ASSERT_TRUE(program.sequenceWindow().loaded());
    ASSERT_EQ(program.sequenceEditor().gDatenliste.count(), 16);
    const QString path = test.state.programFolder + QStringLiteral("/conn.qrx");
    dialogs.answers = {path};
    choose(menu::kFileSaveAs);
    ASSERT_EQ(test.state.gParameterFileName, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_EQ(file.readAll().count(" 48 17 "), 16); // a type line per record
    file.close();
    choose(menu::kDisconnect);
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOffline);

    test.messages.shown.clear();
    choose(menu::kFileSave);
    QStringList numbers;
    for (int n = 0; n < 16; ++n) numbers << QString::number(n);
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(test.messages.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(test.messages.shown[0].text,
              test.state.str(str::kRecordsNotSaved).arg(numbers.join(QStringLiteral(", "))));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n[MotionSequenceData]\r\n\r\n")) << bytes.right(200).toStdString();
    EXPECT_TRUE(bytes.contains("\r\n[Parameter]\r\n"));
}

} // namespace
} // namespace qoma::guitest
