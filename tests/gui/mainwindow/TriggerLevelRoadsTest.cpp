// A negative trigger level and a negative mask, typed into the shown
// recording window of the program and armed with Start, on every road the
// program takes to the simulated drive: the component's Modbus RTU, Modbus
// TCP and DeviceNet, the own Modbus RTU, ASCII, CANopen and PROFIBUS-DP
// links. The 32-bit trigger objects hold the values' 32 bits (-100 as
// FFFFFF9C) though the recorder's table makes them unsigned; the window
// loaded again shows what the drive holds (the level of a signed trigger
// signal as the signed value) and Start arms it again. A value a 16-bit
// unsigned object cannot hold is still refused on every road.
#include "connection/SerialProgram.h"
#include "link/ComponentDrive.h"
#include "link/SampleDrive.h"

#include "link/VerbindCanLogic.h"
#include "link/VerbindPbdpLogic.h"
#include "mainwindow/MenuEntries.h"
#include "mainwindow/frmMain.h"
#include "program/OwnFieldbusLinks.h"
#include "program/RecordingWiring.h"
#include "recordwindow/RecordWindow.h"
#include "recordwindow/TriggerTabRules.h"
#include "recordwindow/frmAufzeichnung.h"
#include "support/ModalWindowAnswer.h"
#include "support/UserInput.h"

#include "com/qt/QtApartmentPump.h"
#include "fixtures/ProcessLoopback.h"
#include "qoma/sim/DriveBehaviours.h"
#include "qoma/sim/RecorderBehaviour.h"
#include "qoma/sim/TcpFrontEnd.h"
#include "qoma/sim/VendorBusFrontEnd.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace qoma::guitest {
namespace {

using namespace gui;
using sim::RecorderBehaviour;

// Each serial road has a port number of its own, which is linked to the simulated line's device
// path and then named in the settings.
constexpr int kComponentCom = 31;
constexpr int kOwnRtuCom = 32;
constexpr int kOwnAsciiCom = 33;
constexpr int kTriggerTab = 1;
constexpr int kRecordingTab = 0;
// The signed 32-bit signal the recorder records and triggers on, 41.1.
constexpr std::uint32_t kSignalAddress = (1u << 16) | 41u;
// Upper bound for each wait on the window or the recorder; a wait ends as soon as its condition
// holds.
constexpr int kLossLimitMilliseconds = 60000;

// The first three roads go through the registered component, the other four through the program's
// own links.
enum class Road { ComponentRtu, ComponentTcp, ComponentDeviceNet, OwnRtu, OwnAscii, OwnCan, OwnDp };

struct RoadRow {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores, as GoogleTest demands.
    const char* name;
    Road road;
};

const RoadRow kRoads[] = {
    {"ComponentModbusRtu", Road::ComponentRtu}, {"ComponentModbusTcp", Road::ComponentTcp},
    {"ComponentDeviceNet", Road::ComponentDeviceNet}, {"OwnModbusRtu", Road::OwnRtu},
    {"OwnAscii", Road::OwnAscii},                {"OwnCan", Road::OwnCan},
    {"OwnProfibusDp", Road::OwnDp},
};

// What serves the program on each road; it outlives the program.
struct Roads {
    ComponentRegistration component;
    testing::PortFolder ports;
    // Declared before the front ends that are built on it, so that they are destroyed first.
    sim::DriveCore drive;
    // Of these four, connect() creates only the one its road needs; the others stay null.
    std::unique_ptr<sim::RtuFrontEnd> rtu;
    std::unique_ptr<sim::AsciiFrontEnd> ascii;
    std::unique_ptr<sim::TcpFrontEnd> tcp;
    std::unique_ptr<sim::VendorBusFrontEnd> bus;
    qoma::com::QtApartmentPump pump;
};

// Roads is the first base class, so it is destroyed last, after the program member and the test
// state.
class TriggerLevelOnEveryRoad : public Roads, public ::testing::TestWithParam<RoadRow> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(component.registered());
        ASSERT_TRUE(driveFromSampleFile(drive, kServoSample));
        sim::addDriveBehaviours(drive);
        drive.setStartupMessages(0);
    }
    void TearDown() override
    {
        // The program goes while its front end still serves it. The socket variable is removed
        // afterwards, since it belongs to the whole process and would otherwise reach the tests
        // that follow.
        program.reset();
        ::unsetenv(sim::VendorBusFrontEnd::kSocketVariable);
    }

    // A failed ASSERT only leaves the function it stands in. Callers therefore wrap this one in
    // ASSERT_NO_FATAL_FAILURE, or they would go on without a usable program.
    void build(Program::Options options)
    {
        program = std::make_unique<Program>(std::move(options));
        ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    }
    void installLibrary(const char* library)
    {
        // QFile::copy does not overwrite, so this also fails when the library is already in the
        // program folder.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QOMA_PROGRAM_DIR "/") + QString::fromLatin1(library),
                                QDir(test.state.programFolder).filePath(QString::fromLatin1(library))));
    }
    void connectThroughTheSerialDialog(int com, const char* baud, int protocol)
    {
        // The settings are stored before the window and the dialog exist, so the dialog needs no
        // typing, only the click on its connect button.
        storeSerialSettings(QStringLiteral("COM%1").arg(com), QString::fromLatin1(baud), QStringLiteral("E,8,1"),
                            QStringLiteral("1"), QStringLiteral("2"), protocol);
        MainWindowLogic& main = program->loadMainWindow();
        program->mainForm()->show();
        // Must be in place before the connect command: the dialog is modal, and the command does
        // not return until something answers it.
        ModalWindowAnswer dialog("frmVerbindSer", [](QWidget& window) {
            window.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        });
        main.mnuConnect_Click();
    }

    // Connects as the user does on the road; the connection kind it gives.
    void connect(Road road)
    {
        const std::string settings = component.settingsFolder();
        // Every road keeps the same order: the simulated front end first, then the settings or the
        // environment that lead to it, then the program, and the connecting last.
        switch (road) {
        case Road::ComponentRtu: {
            TestSettings::clear();
            sim::RtuSettings line;
            rtu = std::make_unique<sim::RtuFrontEnd>(drive, line);
            ports.link(kComponentCom, rtu->devicePath());
            ASSERT_TRUE(component.writeRtuSettings(kComponentCom, line.baud));
            // This road connects while the main window loads, so the automatic connection's values
            // must be set before the program is built and no menu entry is triggered.
            test.state.gAutoConnect = true;
            test.state.gAutoProtocol = QStringLiteral("ModbusRS485");
            test.state.gAutoConfigPath = QString::fromStdString(settings);
            ASSERT_NO_FATAL_FAILURE(build(programOptions(test, {})));
            program->loadMainWindow();
            program->mainForm()->show();
            return;
        }
        case Road::ComponentTcp: {
            TestSettings::clear();
            const qoma::testing::ProcessLoopback address(56);
            sim::TcpSettings line;
            line.address = address.text();
            tcp = std::make_unique<sim::TcpFrontEnd>(drive, line);
            ASSERT_TRUE(component.writeTcpSettings(address));
            ASSERT_NO_FATAL_FAILURE(build(programOptions(test, {})));
            program->loadMainWindow();
            program->mainForm()->show();
            // The settings folder has to be known to the link before the menu entry is triggered,
            // because the entry starts the connecting.
            program->link().setLastSettingsPath(QString::fromStdString(settings));
            program->mainForm()->entry(QStringLiteral("mnuConnectModbusTCP"))->trigger();
            return;
        }
        case Road::ComponentDeviceNet:
            TestSettings::clear();
            // The front end provides the socket path, and the environment variable passes it on;
            // it is set before the program is built so that it is there when the bus is opened.
            bus = std::make_unique<sim::VendorBusFrontEnd>(drive);
            ::setenv(sim::VendorBusFrontEnd::kSocketVariable, bus->socketPath().c_str(), 1);
            ASSERT_TRUE(component.writeSettings("DeviceNetCan", {{"InterfaceID", "1"},
                                                                 {"Baudrate", "125k"},
                                                                 {"DeviceAddress", "63"},
                                                                 {"DontShow", "1"}}));
            ASSERT_NO_FATAL_FAILURE(build(programOptions(test, {})));
            program->loadMainWindow();
            program->mainForm()->show();
            program->link().setLastSettingsPath(QString::fromStdString(settings));
            program->mainForm()->entry(QStringLiteral("mnuConnectCAN"))->trigger();
            return;
        case Road::OwnRtu:
            rtu = std::make_unique<sim::RtuFrontEnd>(drive, sim::RtuSettings{});
            ports.link(kOwnRtuCom, rtu->devicePath());
            ASSERT_NO_FATAL_FAILURE(build(serialProgramOptions(test)));
            connectThroughTheSerialDialog(kOwnRtuCom, "115200", verbser::kMultidrop);
            return;
        case Road::OwnAscii:
            ascii = std::make_unique<sim::AsciiFrontEnd>(drive, sim::AsciiSettings{});
            ports.link(kOwnAsciiCom, ascii->devicePath());
            ASSERT_NO_FATAL_FAILURE(build(serialProgramOptions(test)));
            // No protocol entry chosen: the dialog takes the maker's ASCII protocol.
            connectThroughTheSerialDialog(kOwnAsciiCom, "19200", -1);
            return;
        case Road::OwnCan:
        case Road::OwnDp: {
            TestSettings::clear();
            bus = std::make_unique<sim::VendorBusFrontEnd>(drive);
            ::setenv(sim::VendorBusFrontEnd::kSocketVariable, bus->socketPath().c_str(), 1);
            // The component has no part in these two roads, so the factory gives an idle one.
            ASSERT_NO_FATAL_FAILURE(build(programOptions(test, idleComponent())));
            const bool can = road == Road::OwnCan;
            // The library must lie in the program folder before start() is called with the option
            // that selects the own link.
            ASSERT_NO_FATAL_FAILURE(installLibrary(can ? "libpcan_usb.so" : "libdplib.so"));
            // Here start() takes the place of loadMainWindow(); 0 means the start went through and
            // the main form can be shown.
            ASSERT_EQ(program->start(can ? QStringLiteral("/OWNLINK=CAN") : QStringLiteral("/OWNLINK=PBDP")), 0);
            program->mainForm()->show();
            OwnFieldbusLinks& own = program->ownFieldbusLinks();
            if (can)
                own.canLogic().ConnectCANButton_Click();
            else
                own.pbdpLogic().ConnectPBDPButton_Click();
            return;
        }
        }
    }

    // The kind does not tell all roads apart: the three component roads, DeviceNet among them, and
    // the own RTU link all count as Modbus.
    static qint16 kindOf(Road road)
    {
        switch (road) {
        case Road::OwnAscii: return connectionkind::kOwnRs485;
        case Road::OwnCan: return connectionkind::kCan;
        case Road::OwnDp: return connectionkind::kProfibus;
        default: return connectionkind::kModbus;
        }
    }

    // The pointer is good only until the window is unloaded; after that it has to be fetched again
    // through this function.
    frmAufzeichnung* openRecordingWindow()
    {
        program->mainWindow()->menuCommand(QString::fromLatin1(menu::kAufzeichnung));
        return program->recordingWiring().window().form();
    }
    void showTab(frmAufzeichnung& form, int tab)
    {
        QTest::mouseClick(form.tabStrip, Qt::LeftButton, {}, form.tabStrip->tabRect(tab).center());
    }
    void typeInto(QLineEdit& field, const QString& text)
    {
        // Key presses go to the focused widget, and a widget gets the focus only in the active
        // window, so the window is activated before the click.
        activate(*field.window());
        QTest::mouseClick(&field, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), &field) << field.objectName().toStdString();
        // End followed by Shift+Home selects the whole text, so typing replaces it: a field
        // holding 0 becomes -100, not 0-100.
        press(Qt::Key_End);
        press(Qt::Key_Home, Qt::ShiftModifier);
        type(text);
    }
    void typeAndEnter(QComboBox& box, const QString& text)
    {
        clickInto(box);
        type(text);
        press(Qt::Key_Return);
    }
    void choose(QComboBox& box, int entry)
    {
        activate(*box.window());
        box.setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), &box);
        // Home goes to entry 0, and each Down moves one entry on, so entry 1 takes one press. The
        // check at the end catches a list that moved differently.
        press(Qt::Key_Home);
        for (int i = 0; i < entry; ++i) press(Qt::Key_Down);
        ASSERT_EQ(box.currentIndex(), entry);
    }
    QWidget* toolButton(frmAufzeichnung& form, int index)
    {
        // Gives the widget the toolbar made for the action, or null when it has none;
        // armWithStart() checks for that.
        return form.Toolbar->widgetForAction(form.toolButton(index));
    }
    // Start as the user clicks it; once the drive's recorder waits for its
    // trigger, Cancel as the user clicks it. True when the recorder waited.
    bool armWithStart(frmAufzeichnung& form)
    {
        QWidget* start = toolButton(form, button::kStart);
        QWidget* cancel = toolButton(form, button::kCancel);
        if (!start || !cancel) return false;
        // The window's status poll enables Start once it sees the recorder stopped.
        if (!QTest::qWaitFor([&] { return start->isEnabled(); }, kLossLimitMilliseconds)) return false;
        // Start may run an event loop of its own and come back only when the recording ends.
        // Cancel is therefore clicked from a timer, which fires in that loop as well as in the
        // wait further down.
        bool waited = false;
        QObject scope;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, &scope, [&] {
            // A status the drive does not have compares unequal too, and the timer keeps looking.
            if (drive.value(RecorderBehaviour::kIndex, RecorderBehaviour::kStatus) != RecorderBehaviour::kWaiting)
                return;
            // Stopped before the click, because the click can process events and a second tick
            // would click Cancel again.
            watch.stop();
            waited = true;
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        watch.start();
        QTest::mouseClick(start, Qt::LeftButton);
        // Where Start came back before the recorder waited, the Cancel is the
        // user's next click.
        const bool stopped = QTest::qWaitFor([&] { return waited; }, kLossLimitMilliseconds);
        // After a timeout the timer is still running and must not click Cancel any more.
        watch.stop();
        return stopped;
    }
    std::uint32_t value(std::uint16_t subindex) const
    {
        // An object the drive does not have gives a value no row expects. A default of 0 would let
        // the checks for zero levels and masks pass.
        return drive.value(RecorderBehaviour::kIndex, subindex).value_or(0xDEADBEEFu);
    }
    // The boxes shown and the lines of the main window's message list since
    // forgetReports().
    QStringList reported() const
    {
        QStringList all;
        for (const auto& box : test.messages.shown) all << box.text;
        // The window's own list is never emptied here, only read from a mark: with 3 entries at
        // the mark and 5 now, mid(3) gives the last 2.
        if (const MainWindowLogic* main = program->mainWindow()) all << main->state().errorEntries.mid(errorsSeen_);
        return all;
    }
    void forgetReports()
    {
        // The boxes belong to the test and are cleared; for the window's list only the current
        // length is noted.
        test.messages.shown.clear();
        if (const MainWindowLogic* main = program->mainWindow()) errorsSeen_ = main->state().errorEntries.size();
    }

    TestState test;
    std::unique_ptr<Program> program;
    qsizetype errorsSeen_ = 0;
};

TEST_P(TriggerLevelOnEveryRoad, NegativeLevelsAndMasksAreArmedAsTheir32Bits)
{
    const Road road = GetParam().road;
    ASSERT_NO_FATAL_FAILURE(connect(road));
    // Connecting reports its failures as messages, so a wrong kind is printed together with what
    // the program said.
    ASSERT_EQ(test.state.gConnectionKind, kindOf(road)) << reported().join(u'\n').toStdString();
    frmAufzeichnung* form = openRecordingWindow();
    ASSERT_NE(form, nullptr);
    // Messages from connecting and from opening the window must not count against the checks on
    // arming.
    forgetReports();
    // One signal recorded, the trigger on it: a signed 32-bit signal.
    showTab(*form, kRecordingTab);
    // The typed entry defines the signal with its type S32 and address 41.1; the trigger box can
    // then select it by its name alone.
    typeAndEnter(*form->cbSignale, QStringLiteral("S32:41.1 Pactusr"));
    showTab(*form, kTriggerTab);
    typeAndEnter(*form->cbTrigger, QStringLiteral("Pactusr"));

    struct Row {
        const char* what;
        int slope;
        const char* val1;
        const char* val2;
        // The bits the drive must hold after Start, whatever form the window shows them in.
        std::uint32_t level1, mask1;
        // What the window shows after it was loaded again.
        const char* shown1;
        const char* shown2;
    };
    // With an edge, the first field is the level. With Binary AND, the first field is the mask and
    // the second the level: -16 becomes 2^32 - 16 = 4294967280 (FFFFFFF0), and -100 becomes
    // 4294967196 (FFFFFF9C). Loaded again, the edge level shows signed, while the Binary AND
    // values show as these unsigned numbers.
    const Row rows[] = {
        {"rising edge at -100", 1, "-100", nullptr, 0xFFFFFF9Cu, 0, "-100", "0"},
        {"Binary AND of -16 and -100", kBinaryAnd, "-16", "-100", 0xFFFFFF9Cu, 0xFFFFFFF0u, "4294967280",
         "4294967196"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        choose(*form->cbSlope, row.slope);
        typeInto(*form->txtVal1, QString::fromLatin1(row.val1));
        // The edge row has no second value and leaves the field as it is.
        if (row.val2) typeInto(*form->txtVal2, QString::fromLatin1(row.val2));
        // Run after both starts of a row, so the window loaded again has to write the same objects
        // as the one typed into.
        const auto armed = [&] {
            EXPECT_TRUE(reported().isEmpty()) << reported().join(u'\n').toStdString();
            // The list position is not what the drive stores; the table turns it into the drive's
            // code.
            EXPECT_EQ(value(RecorderBehaviour::kTrigOp), std::uint32_t(kSlopeCodes[std::size_t(row.slope)]));
            // The subindex is in the upper 16 bits and the index in the lower: 41.1 is 65536 + 41
            // = 65577.
            EXPECT_EQ(value(RecorderBehaviour::kTriggerSignal), kSignalAddress);
            EXPECT_EQ(value(RecorderBehaviour::kLevel1), row.level1);
            EXPECT_EQ(value(RecorderBehaviour::kMask1), row.mask1);
            EXPECT_EQ(value(RecorderBehaviour::kLevel2), 0u);
            EXPECT_EQ(value(RecorderBehaviour::kMask2), 0u);
        };
        ASSERT_TRUE(armWithStart(*form)) << reported().join(u'\n').toStdString();
        armed();

        // Loaded again from the drive: it shows what the drive holds, and
        // Start arms it again.
        program->recordingWiring().window().unload();
        // The unloaded form must not be used any more, so the pointer is replaced before the
        // checks.
        form = openRecordingWindow();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->cbSlope->currentIndex(), row.slope);
        EXPECT_EQ(form->cbTrigger->currentText(), QStringLiteral("Pactusr"));
        EXPECT_EQ(form->txtVal1->text(), QString::fromLatin1(row.shown1));
        EXPECT_EQ(form->txtVal2->text(), QString::fromLatin1(row.shown2));
        // Cleared only after the window has read them. Otherwise the values of the first start
        // would still be there, and armed() would pass even if the second Start wrote nothing.
        for (const std::uint16_t sub : {RecorderBehaviour::kLevel1, RecorderBehaviour::kMask1})
            ASSERT_TRUE(drive.write(RecorderBehaviour::kIndex, sub, 0).ok());
        forgetReports();
        showTab(*form, kTriggerTab);
        ASSERT_TRUE(armWithStart(*form)) << reported().join(u'\n').toStdString();
        armed();
    }

    // A 16-bit unsigned object still takes no negative value: the filter.
    forgetReports();
    // A known value goes in first, so that a refused write shows as the 7 left in place; -1 cut to
    // 16 bits would read 65535.
    ASSERT_TRUE(drive.write(RecorderBehaviour::kIndex, RecorderBehaviour::kFilter, 7).ok());
    EXPECT_TRUE(program->link().writeObject(RecorderBehaviour::kIndex, RecorderBehaviour::kFilter, QStringLiteral("-1"))
                    .isEmpty());
    EXPECT_EQ(value(RecorderBehaviour::kFilter), 7u);
    const QStringList said = reported();
    // Boxes and message list are counted together, so the refusal must be reported exactly once.
    ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("does not fit the object's data type")) &&
                said[0].endsWith(QStringLiteral("-1, UINT16")))
        << said[0].toStdString();
}

// Runs the test once for each of the seven rows, each with a fresh fixture and a connection of its
// own; the row's name tells in the results which road failed.
INSTANTIATE_TEST_SUITE_P(Table, TriggerLevelOnEveryRoad, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<RoadRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qoma::guitest
