// The main window's connect and disconnect commands through the component
// (fake component objects over a simulated drive whose dictionary comes from
// a sample description file): the whole connect, its failures and their
// messages, the connection dialog of the automatic connect, no Disconnect
// while the parameters arrive, and the link lost to the node guard or the
// connection test.
#include "core/forms/frmProgress.h"
#include "MenuArtefacts.h"
#include "ProgramFixture.h"
#include "link/FakeComponent.h"
#include "link/SampleDrive.h"
#include "core/StringIds.h"
#include "mainwindow/MainWindowStrings.h"
#include "support/Artefacts.h"
#include "params/parameter.h"
#include "paramwindow/ParameterWindowLogic.h"
#include "support/ModalWindowAnswer.h"
#include "support/RowNames.h"

#include "com/qt/QtApartmentPump.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QMenuBar>
#include <QToolBar>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QIcon>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

namespace qoma::guitest {
namespace {

using namespace gui;
using qoma::test::PrintTo;

constexpr int kEventLimitMilliseconds = 10000;
// The first status panel's text offline: its design text, also what every
// disconnect writes there (then followed by the three blanks).
const QString kNotConnected = QStringLiteral("Not connected");

// The fake component over a simulated drive core.
struct FakeDrive {
    sim::DriveCore drive;
    FakeComponent component{drive};
};

class ConnectCommandTest : public FakeDrive, public ProgramFixture {
protected:
    ConnectCommandTest() : ProgramFixture([this] { return component.managerPtr(); }) {}

    // A drive of the servo sample whose description file the program has.
    void servoDrive()
    {
        ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
        ASSERT_TRUE(driveFromSampleFile(drive, kServoSample));
    }
    QAction* action(const char* name) const { return form->findChild<QAction*>(QString::fromLatin1(name)); }
    int reads() const
    {
        int count = 0;
        for (const DeviceCall& call : component.device->calls) count += call.write ? 0 : 1;
        return count;
    }
    bool wrote(qint16 index, qint16 subindex, LONG value) const
    {
        for (const DeviceCall& call : component.device->calls)
            if (call.write && call.index == index && call.subIndex == subindex && call.value == value) return true;
        return false;
    }
    // No status poll reaches the drive behind a box of a failed connect: the
    // link is closed, or the progress window holds the poll's timer.
    void pollBehindEveryBox()
    {
        window->Show(); // the status poll runs while the main window shows
        test.messages.whileShown = [this](const ShownMessage& box) {
            EXPECT_TRUE(test.state.gConnectionKind == connectionkind::kOffline || !window->StatusTimer().isActive())
                << box.text.toStdString();
        };
    }
    // A lost link says nothing of its own: the status line says "Not connected".
    void expectLossTold()
    {
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        EXPECT_EQ(window->statusPanelText().trimmed(), kNotConnected);
    }
    void expectOffline()
    {
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
        EXPECT_FALSE(link.gFieldbusDevice);
        EXPECT_FALSE(form->progressForm().isVisible());
        EXPECT_EQ(window->statusPanelText().trimmed(), kNotConnected);
        EXPECT_TRUE(action("mnuConnectRS485")->isEnabled());
        EXPECT_FALSE(action("mnuDisconnect")->isEnabled());
    }
};

TEST_F(ConnectCommandTest, ConnectsReceivesAndDisconnectsInOrder)
{
    servoDrive();
    load();
    ASSERT_TRUE(action("mnuConnectRS485")->isEnabled());
    EXPECT_FALSE(action("mnuDisconnect")->isEnabled());
    component.manager->protocol = "ModbusTCP";
    action("mnuConnectRS485")->trigger();

    EXPECT_EQ(component.manager->protocol, "ModbusRS485");
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_EQ(drive.value(1, 10), 3u);
    EXPECT_TRUE(test.state.gParameterListValid);
    EXPECT_TRUE(test.state.gSetupComplete);
    EXPECT_GE(list.countAll(), 300);
    EXPECT_EQ(window->statusPanelText(), QStringLiteral("Connected: COM9,#5,38400,SD2,1.04,0260   "));
    EXPECT_EQ(form->progressForm().lblProductCode->text(), QStringLiteral(" TARVELIN - SD2 - 1.04 "));
    EXPECT_FALSE(form->progressForm().isVisible());
    ASSERT_EQ(component.fieldbus->guarded.size(), 1u);
    EXPECT_FALSE(action("mnuConnectRS485")->isEnabled());
    EXPECT_FALSE(action("mnuConnectModbusTCP")->isEnabled());
    EXPECT_TRUE(action("mnuDisconnect")->isEnabled());
    EXPECT_TRUE(test.messages.shown.empty());
    // The load gave the component its data path and opened its log there.
    EXPECT_EQ(component.manager->dataPath, test.state.programFolder.toStdString());
    EXPECT_EQ(component.manager->debug->openedFiles, std::vector<std::string>{"0 Applikation.log"});
    form->show();
    saveArtefact(*form, QStringLiteral("mainwindow-connected"));

    action("mnuDisconnect")->trigger();
    EXPECT_EQ(drive.value(1, 10), 0u);
    expectOffline();
    // An orderly disconnect needs no explanation.
    EXPECT_TRUE(test.messages.shown.empty());
}

TEST_F(ConnectCommandTest, AfterTheConnectTheMenusFollowTheDrivesFeatures)
{
    servoDrive();
    load();
    parameter* currentFollowing = nullptr;
    window->mnuConnect_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    // The drive knows the resets, capture and motion sequences.
    for (const char* on : {"mnuFktBetriebsarten", "mnuParaReset", "mnuCtrlParaReset", "mnuCapture", "mnuParaFenster",
                           "mnuIO", "mnuFktObjAccess", "mnuFktFehlerspeicher", "mnuWerkseintellungen", "mnuFileSaveAs"})
        EXPECT_TRUE(action(on)->isEnabled()) << on;
    for (const char* off : {"mnuConnectRS485", "mnuConnectCAN", "mnuConnectionOptions", "mnuFileSave"})
        EXPECT_FALSE(action(off)->isEnabled()) << off;
    EXPECT_TRUE(action("mnuDataset")->isVisible());
    EXPECT_TRUE(form->button(QStringLiteral("Dataset"))->isVisible());
    EXPECT_TRUE(form->button(QStringLiteral("Operation"))->isEnabled());
    EXPECT_FALSE(form->button(QStringLiteral("Connect"))->isEnabled());
    // The sensor type decides the encoder entry: the drive's value read at the refresh.
    const auto sensor = drive.value(6, 8);
    ASSERT_TRUE(sensor);
    const bool settable = (*sensor >= 3 && *sensor <= 8) || *sensor == 11 || *sensor == 12;
    EXPECT_EQ(action("mnuEncoderPositionSet")->isEnabled(), settable);
    // The controller reset's current-following default is filled in.
    currentFollowing = list.getParameterByName(QStringLiteral("CTRL1_CURRFOL"));
    ASSERT_NE(currentFollowing, nullptr);
    EXPECT_EQ(currentFollowing->wertDefault, 120);
    form->show();
    saveMenuArtefacts(*form->menuBar(), QStringLiteral("frmMain-connected"));

    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);

    action("mnuDisconnect")->trigger();
    expectOffline();
    for (const char* off : {"mnuFktBetriebsarten", "mnuParaReset", "mnuCapture", "mnuIO", "mnuEncoderPositionSet"})
        EXPECT_FALSE(action(off)->isEnabled()) << off;
}

// The disconnect draws the parameter window offline, as the serial links'
// does: the next connect, over another protocol, labels the address column
// by that protocol.
TEST_F(ConnectCommandTest, TheNextConnectLabelsTheAddressColumnByItsProtocol)
{
    servoDrive();
    load();
    const ParameterWindowLogic& params = program.parameterWindow();
    struct Row {
        const char* entry;
        const char* head;
    };
    for (const Row& row : {Row{"mnuConnectRS485", "Modbus"}, Row{"mnuConnectCAN", "DeviceNet"}}) {
        SCOPED_TRACE(row.entry);
        action(row.entry)->trigger();
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
        EXPECT_EQ(params.state().addressHeader.trimmed(), QLatin1String(row.head));
        action("mnuDisconnect")->trigger();
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    }
}

TEST_F(ConnectCommandTest, ShiftOnTheToolbarChoosesTheComponentsProtocolDialog)
{
    load();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    test.state.gComponentProtocolDialog = true;
    auto* toolbar = form->findChild<QToolBar*>("tbToolBar");
    QWidget* options = toolbar->widgetForAction(form->button("ConnectionOptions"));
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->isEnabled());
    {
        // Without Shift: the program's own options window.
        ModalWindowAnswer cancel("frmConnectionOptions", "btnCancel");
        QTest::mouseClick(options, Qt::LeftButton);
        EXPECT_EQ(cancel.answered, 1);
    }
    window->showStatus(QStringLiteral("Before the choice"));
    // With Shift the component's dialog is asked; this one has none, which
    // ends the command quietly.
    QTest::mouseClick(options, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(window->statusPanelText(), "Before the choice   ");
}

// Which of the connect pictures a toolbar button draws: the one nearest to
// it, pixel by pixel (the text in a picture is not drawn to the same pixel
// every time it is drawn).
std::string connectPictureOf(const QToolBar& toolbar, QAction* action)
{
    const auto* button = qobject_cast<const QToolButton*>(toolbar.widgetForAction(action));
    if (!button || button->icon().isNull()) return "none";
    const QImage shown = button->icon().pixmap(toolbar.iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
    std::string nearest = "none";
    qint64 least = std::numeric_limits<qint64>::max();
    for (const char* protocol : {"ModbusRS485", "ModbusTCP", "DeviceNetCan"}) {
        const QImage picture = QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(protocol)))
                                   .pixmap(toolbar.iconSize())
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32);
        if (picture.size() != shown.size()) continue;
        qint64 apart = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = picture.pixel(x, y);
                apart += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) +
                         std::abs(qAlpha(a) - qAlpha(b));
            }
        if (apart < least) {
            least = apart;
            nearest = protocol;
        }
    }
    return nearest;
}

// The protocol chosen in the connection options gives the Connect button its
// picture: each choice its own, the second as well as the first.
TEST_F(ConnectCommandTest, TheProtocolChosenInTheOptionsGivesTheConnectButtonItsPicture)
{
    load();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    auto* toolbar = form->findChild<QToolBar*>("tbToolBar");
    ASSERT_NE(toolbar, nullptr);
    QWidget* options = toolbar->widgetForAction(form->button("ConnectionOptions"));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(connectPictureOf(*toolbar, form->button("Connect")), "ModbusRS485");
    const struct {
        const char* option;
        const char* protocol;
    } choices[] = {
        {"optModbusTCP", "ModbusTCP"}, {"optDeviceNetCan", "DeviceNetCan"}, {"optModbusRS485", "ModbusRS485"}};
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.option);
        ModalWindowAnswer chosen("frmConnectionOptions", [&choice](QWidget& dialog) {
            // Closed whatever it shows: a choice it does not offer is seen below.
            auto* option = dialog.findChild<QRadioButton*>(QLatin1String(choice.option));
            EXPECT_TRUE(option && option->isEnabled());
            if (option) QTest::mouseClick(option, Qt::LeftButton);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
        QTest::mouseClick(options, Qt::LeftButton);
        ASSERT_EQ(chosen.answered, 1);
        EXPECT_EQ(component.manager->protocol, choice.protocol);
        EXPECT_EQ(connectPictureOf(*toolbar, form->button("Connect")), choice.protocol);
    }
}

// The names a file dialog of the main window offers, as the real dialog
// shows them (it is cancelled); the dialog is opened by the menu entry.
QStringList fileTypesShown(MainWindowLogic& window, const char* entry)
{
    QStringList shown;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < types->count(); ++i) shown << types->itemText(i);
        dialog->reject();
    });
    poll.start();
    window.menuCommand(QString::fromLatin1(entry));
    return shown;
}

// The texts the main window shows as they stand, not from the string table
// (German included), each where it shows; in the order a user meets them.
TEST_F(ConnectCommandTest, TextsShownAsTheyStandWhereTheyShow)
{
    servoDrive();
    load();
    form->show();
    const auto* panel1 = form->findChild<QLabel*>(QStringLiteral("StatusPanel1"));
    const auto* panel2 = form->findChild<QLabel*>(QStringLiteral("StatusPanel2"));
    ASSERT_TRUE(panel1 && panel2);
    struct Row {
        const char* where;
        std::function<QString()> shown;
        QString expected;
    };
    const Row rows[] = {
        {"status panel at an offline start", [&] { return panel1->text(); }, QStringLiteral("Not connected")},
        {"error panel's tool tip", [&] { return panel2->toolTip(); }, QStringLiteral("Doppelklick loescht das Feld")},
        {"Connect button's tool tip for Modbus TCP",
         [&] {
             component.manager->protocol = "ModbusTCP";
             window->updateConnectButton();
             return form->button(QStringLiteral("Connect"))->toolTip();
         },
         QStringLiteral("ModbusTCP-Verbindung...")},
        {"open dialog", [&] { return fileTypesShown(*window, "mnuFileOpen").join(u'|'); },
         QStringLiteral("QRX Dateien (*.qrx)|Alle Dateien (*.*)")},
        {"save-as dialog", [&] { return fileTypesShown(*window, "mnuFileSaveAs").join(u'|'); },
         QStringLiteral("QRX Dateien (*.qrx)|Alle Dateien (*.*)")},
        {"export dialog", [&] { return fileTypesShown(*window, "mnuFileExport").join(u'|'); },
         QStringLiteral("CSV Dateien (*.csv)|(*.*)")},
        {"status panel after the component's link is disconnected",
         [&] {
             window->mnuConnect_Click();
             EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
             action("mnuDisconnect")->trigger();
             return panel1->text();
         },
         QStringLiteral("Not connected   ")},
        {"status panel after a connect the drive does not answer",
         [&] {
             component.device->missing.insert({1, 10});
             window->mnuConnect_Click();
             EXPECT_EQ(test.messages.shown.size(), 1u);
             return panel1->text();
         },
         QStringLiteral("Not connected   ")},
    };
    for (const Row& row : rows) EXPECT_EQ(row.shown().toStdString(), row.expected.toStdString()) << row.where;
}

// The toolbar's Save without a current file saves as (the button is usable
// while "&Save" is not), and "Save as..." sets no extension: a name typed
// without one is used as typed.
TEST_F(ConnectCommandTest, ToolbarSaveWithoutAFileSavesAsAndKeepsANameTypedWithoutExtension)
{
    servoDrive();
    load();
    window->mnuConnect_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    const QString folder = test.state.programFolder;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&folder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->setDirectory(folder);
        dialog->selectFile(QStringLiteral("axis2"));
        static_cast<QDialog*>(dialog)->accept();
    });
    poll.start();
    form->show();
    ASSERT_FALSE(action("mnuFileSave")->isEnabled());
    ASSERT_TRUE(form->button(QStringLiteral("Save"))->isEnabled());
    form->button(QStringLiteral("Save"))->trigger();
    poll.stop();
    const QString typed = QDir(folder).filePath(QStringLiteral("axis2"));
    EXPECT_TRUE(QFileInfo(typed).isFile());
    EXPECT_FALSE(QFileInfo::exists(typed + QStringLiteral(".qrx")));
    EXPECT_EQ(test.state.gParameterFileName, typed);
    // The caption names the file (the area adds the maximised child's caption after it).
    EXPECT_EQ(window->state().caption, QStringLiteral("QOMA - [") + typed + u']');
    EXPECT_TRUE(form->windowTitle().startsWith(window->state().caption)) << form->windowTitle().toStdString();
}

struct FailureRow {
    const char* name;
    quint32 code;
    const char* lead; // the program's text before the number; null: no message at all
    const char* number;
};

class ConnectFailure : public ConnectCommandTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(ConnectFailure, ShowsTheComponentsErrorAndStaysOffline)
{
    load();
    component.fieldbus->connectResult = static_cast<HRESULT>(GetParam().code);
    window->mnuConnect_Click();
    if (!GetParam().lead) {
        EXPECT_TRUE(test.messages.shown.empty());
    } else {
        ASSERT_EQ(test.messages.shown.size(), 1u);
        const QString lead = QString::fromLatin1(GetParam().lead);
        EXPECT_EQ(test.messages.shown[0].text,
                  lead + QString::fromLatin1(GetParam().number) + QStringLiteral("\r\nthe interface refused"));
    }
    expectOffline();
    EXPECT_TRUE(component.device->calls.empty());
}

const FailureRow kFailures[] = {
    {"DialogCancelled", 0x80040403, nullptr, ""},
    {"NoAnswer", 0x80040402,
     "TIMEOUT\n\nNo connection to drive, please check:\n-device switched on?\n-communication interface connected "
     "properly?\n-using correct communication settings?\n\r\n",
     "402"},
    {"NoHardware", 0x80040404, "Fieldbus interface cannot be initialized.\r\n", "404"},
    {"AlreadyGuarded", 0x80040406, "", "406"},
};
INSTANTIATE_TEST_SUITE_P(Table, ConnectFailure, ::testing::ValuesIn(kFailures), test::RowName());

struct DialogRow {
    const char* name;
    bool autoConnect;
    bool forceComDialog;
    LONG force;
    LONG dontShow; // -1: not told
};

class ConnectDialog : public ConnectCommandTest, public ::testing::WithParamInterface<DialogRow> {};

TEST_P(ConnectDialog, AutomaticConnectNeverShowsIt)
{
    servoDrive();
    test.state.gForceComDialog = GetParam().forceComDialog;
    test.state.gAutoConnect = GetParam().autoConnect;
    test.state.gAutoProtocol = QStringLiteral("ModbusTCP");
    test.state.gAutoConfigPath = QStringLiteral("/srv/qoma/settings");
    load();
    if (!GetParam().autoConnect) window->mnuConnect_Click();
    EXPECT_EQ(component.fieldbus->forceShowDialog, GetParam().force);
    EXPECT_EQ(component.fieldbus->dontShowDialog, GetParam().dontShow);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    if (GetParam().autoConnect) {
        EXPECT_EQ(component.manager->protocol, "ModbusTCP");
        EXPECT_EQ(component.manager->lastSettingsPath, "/srv/qoma/settings");
        // The load ends with the connect: the Connect button keeps its design look.
        EXPECT_NE(form->button(QStringLiteral("Connect"))->toolTip(), QStringLiteral("ModbusTCP-Verbindung..."));
        EXPECT_TRUE(form->button(QStringLiteral("Connect"))->icon().isNull());
    }
    // The next connect from the menu asks as the first did.
    action("mnuDisconnect")->trigger();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    component.fieldbus->forceShowDialog = component.fieldbus->dontShowDialog = -1;
    action("mnuConnectModbusTCP")->trigger();
    EXPECT_EQ(component.fieldbus->forceShowDialog, GetParam().force);
    EXPECT_EQ(component.fieldbus->dontShowDialog, GetParam().dontShow);
}

// The command line without a settings folder: the component is given the
// empty folder all the same (its own data path then holds its settings).
TEST_F(ConnectCommandTest, AutomaticConnectWithoutAFolderGivesTheComponentTheEmptyOne)
{
    servoDrive();
    test.state.gAutoConnect = true;
    test.state.gAutoProtocol = QStringLiteral("ModbusRS485");
    component.manager->lastSettingsPath = "never set";
    load();
    EXPECT_EQ(component.manager->lastSettingsPath, "");
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
}

const DialogRow kDialogs[] = {
    {"Command", false, false, 0, -1},
    {"CommandForced", false, true, 1, -1},
    {"Automatic", true, false, 0, 1},
    {"AutomaticDespiteForce", true, true, 0, 1},
};
INSTANTIATE_TEST_SUITE_P(Table, ConnectDialog, ::testing::ValuesIn(kDialogs), test::RowName());

// The link is closed before the time-out box: a poll behind the box finds
// nothing to read, and the box is the one message.
TEST_F(ConnectCommandTest, UnansweredFirstAccessShowsTheTimeoutAndEnds)
{
    servoDrive();
    load();
    pollBehindEveryBox();
    std::vector<qint16> kindAtTheBox;
    const auto poll = test.messages.whileShown;
    test.messages.whileShown = [&](const ShownMessage& box) {
        kindAtTheBox.push_back(test.state.gConnectionKind);
        poll(box);
    };
    component.device->missing.insert({1, 10});
    window->mnuConnect_Click();
    EXPECT_EQ(kindAtTheBox, std::vector<qint16>{connectionkind::kOffline});
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, test.state.str(str::kNoConnectionTimeout));
    EXPECT_EQ(reads(), 0);
    expectOffline();
}

TEST_F(ConnectCommandTest, MissingDescriptionFileOffersItsWindowAndCancelReleasesTheDrive)
{
    ASSERT_TRUE(driveFromSampleFile(drive, kServoSample)); // no file in the database folder
    load();
    ModalWindowAnswer cancel("frmLoadGdb", "AbortCommand");
    window->mnuConnect_Click();
    EXPECT_EQ(cancel.answered, 1);
    // Cancelling the window ends the connect without a further message.
    EXPECT_TRUE(test.messages.shown.empty());
    EXPECT_EQ(drive.value(1, 10), 0u);
    EXPECT_FALSE(test.state.gParameterListValid);
    expectOffline();
}

// The progress window shown while the parameters arrive has no button, and
// Disconnect (entry and button) is not offered until the connect has ended:
// the connect runs to its end.
TEST_F(ConnectCommandTest, TheProgressWindowOfAConnectOffersNoCancelNorDisconnect)
{
    servoDrive();
    load();
    bool seen = false;
    int offered = 0;
    component.device->onAccess = [this, &seen, &offered](const DeviceCall&) {
        if (command.connecting() &&
            (action("mnuDisconnect")->isEnabled() || form->button(QStringLiteral("Disconnect"))->isEnabled()))
            ++offered;
        if (reads() != 40) return;
        seen = true;
        EXPECT_TRUE(form->progressForm().isVisible());
        EXPECT_TRUE(form->progressForm().findChildren<QPushButton*>().isEmpty());
        saveArtefact(form->progressForm(), QStringLiteral("progress-connect"));
    };
    window->mnuConnect_Click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(offered, 0) << "accesses of the connect with Disconnect offered";
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_TRUE(test.state.gParameterListValid);
    EXPECT_TRUE(test.state.gSetupComplete);
    EXPECT_TRUE(action("mnuDisconnect")->isEnabled());
    EXPECT_TRUE(form->button(QStringLiteral("Disconnect"))->isEnabled());
}

TEST_F(ConnectCommandTest, NodeGuardLossEndsTheLinkWithoutWriting)
{
    qoma::com::QtApartmentPump pump;
    servoDrive();
    load();
    window->mnuConnect_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    const std::size_t before = component.device->calls.size();
    component.fieldbus->loseDevice(FakeDevice::kUniqueId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return test.state.gConnectionKind == connectionkind::kOffline; },
                                kEventLimitMilliseconds));
    // The main window's disconnect creates the recording window (hidden),
    // whose load reads; nothing is written.
    for (std::size_t call = before; call < component.device->calls.size(); ++call)
        EXPECT_FALSE(component.device->calls[call].write) << call;
    EXPECT_EQ(drive.value(1, 10), 3u);
    expectOffline();
    expectLossTold();
}

TEST_F(ConnectCommandTest, ConnectionTestEndsALinkThatNoLongerAnswers)
{
    servoDrive();
    load();
    window->mnuConnect_Click();
    window->DoDummyRead();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);

    component.device->missing.insert({1, 10});
    const std::size_t before = component.device->calls.size();
    window->DoDummyRead();
    ASSERT_EQ(component.device->calls.size(), before + 1); // the test's read alone
    EXPECT_FALSE(window->DummyFuncActive());
    expectOffline();
    expectLossTold();

    // The status poll finds the same.
    test.messages.shown.clear();
    component.device->missing.clear();
    window->mnuConnect_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    ASSERT_TRUE(test.messages.shown.empty());
    component.device->missing.insert({28, 2});
    window->Show();
    window->StatusAktualisieren();
    expectOffline();
    expectLossTold();
}

// Without the start-up messages object the connect ends after the receive:
// described in the file but not served (the receive drops it), or not in
// the file at all. The step says nothing; the drive is left in order.
TEST_F(ConnectCommandTest, WithoutItsStartupMessagesObjectTheConnectEnds)
{
    servoDrive();
    load();
    component.device->failure = DeviceFailure::CodeOnly;
    component.device->missing.insert({1, 25});
    window->mnuConnect_Click();
    expectOffline();
    EXPECT_EQ(list.getParameterByName(QStringLiteral("MAND_STARTUPMSG")), nullptr);
    EXPECT_EQ(drive.value(1, 10), 0u);
    EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();

    // A description file without the object.
    component.device->missing.clear();
    QFile file(test.state.programFolder + QStringLiteral("/database/") + kServoSample);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // Its rows in every section go: a file that still names it elsewhere
    // would say so itself.
    ASSERT_GE(text.indexOf("1,25,MAND_STARTUPMSG,"), 0);
    for (qsizetype at = 0; (at = text.indexOf("\n1,25,", at)) >= 0;)
        text.remove(at + 1, text.indexOf('\n', at + 1) - at);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    window->mnuConnect_Click();
    expectOffline();
    EXPECT_EQ(drive.value(1, 10), 0u);
    EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
}

// A drive that dies during the receive ends the connect: the serial
// disconnect's close step is tried on it (its failure reported by the device
// link), and the status line says "Not connected"; no box of its own.
TEST_F(ConnectCommandTest, ADriveThatDiesDuringTheReceiveEndsTheConnect)
{
    servoDrive();
    load();
    pollBehindEveryBox();
    sim::FaultSwitches faults;
    faults.deadAfterAnswers = 40; // well inside the receive of some 340 parameters
    drive.setFaults(faults);
    window->mnuConnect_Click();

    expectOffline();
    EXPECT_TRUE(wrote(1, 10, 0));
    // After the hint the load puts first: the close step's failure alone.
    const QStringList errors = window->ErrorList().mid(1);
    ASSERT_EQ(errors.size(), 1) << errors.join(u'|').toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral(" (1:10)  "))) << errors[0].toStdString();
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
}

// A read the drive refuses ends the connect in order (the receive runs with
// its reports silenced); nothing else is said.
TEST_F(ConnectCommandTest, AReadTheDriveRefusesEndsTheConnectInOrder)
{
    servoDrive();
    load();
    pollBehindEveryBox();
    component.device->missing.insert({38, 3}); // the description file has it, the drive refuses it
    window->mnuConnect_Click();

    expectOffline();
    EXPECT_TRUE(wrote(1, 10, 0)); // the drive answers: the tool leaves in order
    EXPECT_EQ(window->ErrorList().size(), 1) << window->ErrorList().join(u'|').toStdString();
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
}

TEST_F(ConnectCommandTest, WithoutTheComponentTheSerialDialogOpens)
{
    test.state.gUseComponent = false;
    load();
    ModalWindowAnswer abort("frmVerbindSer", "AbbruchButton");
    window->mnuConnect_Click();
    EXPECT_EQ(abort.answered, 1);
    EXPECT_TRUE(test.messages.shown.empty());
    EXPECT_EQ(component.fieldbus->connects, 0);
    expectOffline();
}

} // namespace
} // namespace qoma::guitest
