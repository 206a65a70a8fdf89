// End to end without the component: the main window's connect command opens
// the serial connection dialog, which connects to the simulated drive over
// Modbus RTU through librtulink or over the ASCII protocol; every parameter
// arrives, one is written, the disconnect releases the drive. A drive that
// stops answering ends the link without a write; a wrong baud rate or address
// fails the connect with its message; a guard that cannot start closes the
// link; the monitor window follows the drive's values while a write happens.
#include "SerialProgram.h"
#include "RtuLibraryDouble.h"
#include "support/Artefacts.h"
#include "support/ModalWindowAnswer.h"
#include "support/ScriptedFileDialogs.h"

#include "fixtures/RowNames.h"
#include "fixtures/rtu/LineLooks.h"

#include "connection/frmObjAccess.h"
#include "connection/frmVerbindSer.h"
#include "core/forms/Twips.h"
#include "core/ValueConversions.h"
#include "link/ConnectSteps.h"
#include "link/Schicht2ser.h"
#include "io/IoWindows.h"
#include "mainwindow/MainWindowStrings.h"
#include "mainwindow/WindowCommands.h"
#include "operation/OperationPanelWindow.h"
#include "files/LoadSave.h"
#include "params/ParaListe.h"
#include "paramwindow/ParameterWindowLogic.h"

#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <thread>

namespace qoma::guitest {
namespace {

using namespace gui;

constexpr int kLossLimitMilliseconds = 30000;
constexpr int kTickLimitMilliseconds = 5000;

// Clicks Connect in the serial dialog when it shows; Abort when it is still
// open after a failed connect.
struct ConnectInDialog {
    ModalWindowAnswer answer{"frmVerbindSer", [this](QWidget& dialog) {
                                 const char* button = clicked ? "AbbruchButton" : "ConnectRS485Button";
                                 clicked = true;
                                 dialog.findChild<QPushButton*>(QLatin1String(button))->click();
                             }};
    bool clicked = false;
};

void expectEveryParameterFromTheDrive(ParaListe& list, sim::DriveCore& drive)
{
    ASSERT_GE(list.countAll(), 300);
    for (const auto& p : list.paraAlleGrpListe[0]->ParaListe) {
        // The guard time is written after the receive, by the guard's start.
        if (p->Index == connectobj::kNodeGuardIndex && p->subindex == connectobj::kNodeGuardSub) continue;
        const auto value = drive.value(static_cast<std::uint16_t>(p->Index), static_cast<std::uint16_t>(p->subindex));
        ASSERT_TRUE(value) << p->ObjID.toStdString();
        EXPECT_EQ(p->wertGeraet, Util::hexToValue(Util::valueToHex(*value, 8), p->datentyp)) << p->ObjID.toStdString();
    }
}

// A drive whose identification answer pads its texts with zeros.
class ZeroPaddedSerialProgramTest : public SerialProgramTest {
protected:
    ZeroPaddedSerialProgramTest() : SerialProgramTest(paddedIdentity()) {}
    static sim::Identity paddedIdentity()
    {
        sim::Identity identity;
        identity.vendor = std::string("TARVELIN") + std::string(8, '\0');
        identity.productCode = std::string("QSD-SIM") + std::string(9, '\0');
        return identity;
    }
};

TEST_F(ZeroPaddedSerialProgramTest, TheStatusBarShowsTheProductCodeUpToItsFirstZero)
{
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), verbser::kMultidrop);
    MainWindowLogic& main = load();
    ConnectInDialog dialog;
    main.mnuConnect_Click();
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    const QString status = main.statusPanelText();
    EXPECT_FALSE(status.contains(QChar(u'\0'))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral(",QSD-SIM,"))) << status.toStdString();
    EXPECT_FALSE(test.state.gDeviceDisplayName.contains(QChar(u'\0')));
}

bool writesAmong(const std::vector<sim::AccessRecord>& log, std::size_t from)
{
    for (std::size_t i = from; i < log.size(); ++i)
        if (log[i].kind == sim::AccessKind::Write) return true;
    return false;
}

TEST_F(SerialProgramTest, ConnectsOverModbusThroughTheDialogReceivesWritesAndDisconnects)
{
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), verbser::kMultidrop);
    MainWindowLogic& main = load();
    ConnectInDialog dialog;
    main.mnuConnect_Click();
    EXPECT_TRUE(dialog.clicked);
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_TRUE(test.state.gParameterListValid);
    EXPECT_EQ(drive.value(1, 10), 3u);
    EXPECT_EQ(drive.value(22, 6), 2000u); // guard time, written by the connect and by the library's guard
    EXPECT_TRUE(main.statusPanelText().startsWith(QStringLiteral("Connected: COM21,#1,38400,E,8,1,")))
        << main.statusPanelText().toStdString();
    EXPECT_TRUE(main.statusPanelText().trimmed().endsWith(QStringLiteral(",0260"))) << main.statusPanelText().toStdString();
    expectEveryParameterFromTheDrive(program.parameters(), drive);

    parameter* numerator = program.parameters().getParameterByName(QStringLiteral("GEAR_NUMERATOR"));
    ASSERT_NE(numerator, nullptr);
    numerator->setValueAsString(QStringLiteral("-25"));
    ASSERT_TRUE(numerator->sendToDevice());
    EXPECT_EQ(drive.value(38, 3), static_cast<std::uint32_t>(-25));

    main.VerbindungTrennen(false);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_EQ(drive.value(1, 10), 0u);
    EXPECT_EQ(drive.value(22, 6), 0u); // the library's guard stopped in order
    EXPECT_EQ(main.statusPanelText().trimmed(), QStringLiteral("Not connected"));
}

// A drive that answers the identification at once with a frame that is not
// its answer (another request's, one of another MEI type, an identification
// cut short) and with its own answer a tenth of a second later: the connect
// waits that answer out, so every parameter (1.4 among them) comes with the
// drive's value. So does the identification the parameter window sends when
// it builds its tree again, while the library guards the drive: the read
// after it gets its own object's value, and the guard goes on.
struct ForeignIdentificationRow {
    const char* name;
    sim::FaultSwitches::ForeignIdentificationFrame frame;
};

using qoma::test::PrintTo;

class IdentificationBehindAForeignFrame : public SerialProgramTest,
                                          public ::testing::WithParamInterface<ForeignIdentificationRow> {};

TEST_P(IdentificationBehindAForeignFrame, LeavesItsAnswerToNoLaterRequest)
{
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), verbser::kMultidrop);
    sim::FaultSwitches foreignFirst;
    foreignFirst.identificationsBehindForeignFrame = 1;
    foreignFirst.identificationForeignFrame = GetParam().frame;
    drive.setFaults(foreignFirst);
    MainWindowLogic& main = load();
    ConnectInDialog dialog;
    main.mnuConnect_Click();
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    ASSERT_EQ(drive.faults().identificationsBehindForeignFrame, 0u);
    EXPECT_NE(program.parameters().getParameterByName(QStringLiteral("MAND_PCODE2")), nullptr);
    expectEveryParameterFromTheDrive(program.parameters(), drive);

    drive.setFaults(foreignFirst);
    ASSERT_TRUE(drive.write(44, 3, 1).ok());
    program.parameterWindow().aktualisiereAlles();
    ASSERT_EQ(drive.faults().identificationsBehindForeignFrame, 0u);
    EXPECT_EQ(program.link().readObject(44, 3, QString()), QStringLiteral("00000001"));
    EXPECT_EQ(program.link().readObject(1, 4, QString()), Util::valueToHex(*drive.value(1, 4), 8));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    main.VerbindungTrennen(false);
    EXPECT_EQ(drive.value(22, 6), 0u); // the library's guard stopped in order: it never lost the drive
}

using ForeignFrame = sim::FaultSwitches::ForeignIdentificationFrame;

INSTANTIATE_TEST_SUITE_P(
    Frames, IdentificationBehindAForeignFrame,
    ::testing::Values(ForeignIdentificationRow{"AnotherRequestsFrame", ForeignFrame::AnotherRequestsReply},
                      ForeignIdentificationRow{"AnotherMeiType", ForeignFrame::AnotherMeiType},
                      ForeignIdentificationRow{"CutIdentification", ForeignFrame::CutIdentification}),
    qoma::test::RowName{});

// Operating modes warns of a link without node guarding; after a connect
// with guarding on, over either serial link, it opens without the warning.
TEST_F(SerialProgramTest, OperatingModesWarnsOnlyWhenTheConnectLeftGuardingOff)
{
    const struct {
        const char* port;
        const char* baud;
        int protocol;
        bool deactivated;
        bool warns;
    } rows[] = {
        {"COM21", "38400", verbser::kMultidrop, false, false},
        {"COM22", "19200", -1, false, false},
        {"COM21", "38400", verbser::kMultidrop, true, true},
    };
    MainWindowLogic& main = load();
    ASSERT_NE(program.windowCommands(), nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.port) + (row.deactivated ? " deactivated" : " guarded"));
        storeSerialSettings(QString::fromLatin1(row.port), QString::fromLatin1(row.baud), QStringLiteral("E,8,1"),
                            QStringLiteral("1"), QStringLiteral("2"), row.protocol, row.deactivated);
        ConnectInDialog dialog;
        main.mnuConnect_Click();
        ASSERT_NE(test.state.gConnectionKind, connectionkind::kOffline);
        // Over a connected link the warning is the relayed message window;
        // it is cancelled.
        bool warned = false;
        ModalWindowAnswer cancel("frmError", [&warned](QWidget& window) {
            if (auto* text = window.findChild<QLabel*>(QStringLiteral("Label1")))
                warned = warned || text->text().contains(QStringLiteral("NODE GUARDING"));
            if (auto* button = window.findChild<QPushButton*>(QStringLiteral("cmdNo"))) button->click();
        });
        program.windowCommands()->mnuFktBetriebsarten_Click();
        EXPECT_EQ(warned, row.warns);
        main.VerbindungTrennen(false);
        EXPECT_FALSE(test.state.gNodeGuarding);
    }
}

// The port "SIM": a description file chosen (a cancel changes nothing), the
// program offline on it as connection kind 1, no port opened, no message.
TEST(SerialSimulation, PortSimWorksOfflineOnTheChosenDescriptionFile)
{
    TestState test;
    ScriptedFileDialogs files;
    Program::Options options = serialProgramOptions(test);
    options.fileDialogs = &files;
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    Program program(options);
    storeSerialSettings(QStringLiteral("SIM"), QStringLiteral("19200"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), verbser::kMultidrop);
    program.loadMainWindow();
    VerbindSerLogic& dialog = program.serialDialog();
    dialog.Form_Load();
    ASSERT_EQ(dialog.state().port, QStringLiteral("SIM"));

    dialog.ConnectRS485Button_Click();
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_FALSE(files.asked[0].save);
    EXPECT_EQ(files.asked[0].request.filter, QStringLiteral("GDB Dateien (*.gdb)|*.gdb|Alle Dateien (*.*)|*.*"));
    EXPECT_EQ(QDir(files.asked[0].request.folder).canonicalPath(),
              QFileInfo(databaseFilePath(test.state.programFolder, kServoSample)).canonicalPath());
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);

    // A relayed message would be a window of its own: it is closed and counted.
    int relayed = 0;
    ModalWindowAnswer close("frmError", [&relayed](QWidget& window) {
        ++relayed;
        for (const char* name : {"cmdOk", "cmdNo"})
            if (auto* button = window.findChild<QPushButton*>(QLatin1String(name)); button && button->isVisible()) {
                button->click();
                return;
            }
    });
    files.answers = {databaseFilePath(test.state.programFolder, kServoSample)};
    dialog.ConnectRS485Button_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOwnRs485);
    EXPECT_FALSE(program.schicht2ser().isOpen());
    EXPECT_GE(program.parameters().countAll(), 300);
    parameter* numerator = program.parameters().getParameterByName(QStringLiteral("GEAR_NUMERATOR"));
    ASSERT_NE(numerator, nullptr);
    EXPECT_EQ(program.link().readObject(38, 3, QString()), numerator->getValueAsHex());
    // Reads answer the loaded list's values, which the load leaves at 0.
    for (const auto& [index, subindex] : {std::pair<qint16, qint16>{38, 4}, {28, 6}, {61, 1}, {1, 10}}) {
        SCOPED_TRACE(std::to_string(index) + "." + std::to_string(subindex));
        EXPECT_EQ(program.link().readObject(index, subindex, QString()), QStringLiteral("00000000"));
    }
    EXPECT_TRUE(program.link().writeObject(38, 3, QStringLiteral("7")).isEmpty());
    EXPECT_EQ(QSettings(QStringLiteral("TARVELIN"), QStringLiteral("QOMA")).value(QStringLiteral("VerbSer/Obj1")),
              QStringLiteral("SIM"));

    dialog.verbindungTrennenSerial(false);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    for (const auto& box : test.messages.shown) ADD_FAILURE() << box.text.toStdString();
    EXPECT_EQ(relayed, 0);
}

// Over the own links the parameter window's device node is the product code
// the Modbus identification gives; the ASCII protocol has none to give.
TEST_F(SerialProgramTest, TheParameterWindowNamesTheConnectedDevice)
{
    struct Row {
        const char* port;
        const char* baud;
        int protocol;
        qint16 kind;
        QString device;
    };
    const Row rows[] = {
        {"COM21", "38400", verbser::kMultidrop, connectionkind::kModbus,
         QString::fromStdString(drive.identification().productCode).trimmed()},
        {"COM22", "19200", -1, connectionkind::kOwnRs485, QString()},
    };
    ASSERT_FALSE(rows[0].device.isEmpty());
    MainWindowLogic& main = load();
    for (const Row& row : rows) {
        storeSerialSettings(QString::fromLatin1(row.port), QString::fromLatin1(row.baud), QStringLiteral("E,8,1"),
                            QStringLiteral("1"), QStringLiteral("2"), row.protocol);
        test.state.gDeviceDisplayName = QStringLiteral("from an earlier file");
        ConnectInDialog dialog;
        main.mnuConnect_Click();
        ASSERT_EQ(test.state.gConnectionKind, row.kind) << row.port;
        const ParameterTree& tree = program.parameterWindow().tree();
        ASSERT_GE(tree.count(), 2);
        EXPECT_EQ(tree.node(ParameterTree::kDeviceNode).text, row.device) << row.port;
        EXPECT_EQ(test.state.gDeviceDisplayName, row.device) << row.port;
        main.VerbindungTrennen(false);
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    }
}

// A drive accepts the parameter files of the devices its section of
// compatible.ini lists, up to the hundredth entry.
TEST_F(SerialProgramTest, AParameterFileOfACompatibleDeviceLoadsOnline)
{
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), verbser::kMultidrop);
    MainWindowLogic& main = load();
    ConnectInDialog dialog;
    main.mnuConnect_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    const QDir folder(test.state.programFolder);
    const QString path = folder.filePath(QStringLiteral("other.qrx"));
    ASSERT_TRUE(program.loadSave().saveParameterFile(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    QByteArray driveName;
    for (QByteArray& line : lines)
        if (line.startsWith("#DevDevName=")) {
            // The section as a user writes it: the drive's name without the
            // NULs it is padded with.
            driveName = line.mid(12).trimmed().replace(" ", "").split('\0').first();
            line = "#DevDevName=OTHER 100\r";
        }
    ASSERT_FALSE(driveName.isEmpty());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n'));
    file.close();

    const auto writeCompatible = [&](int entries) {
        QByteArray ini = "[" + driveName + "]\r\n";
        for (int n = 1; n <= entries; ++n)
            ini += QByteArray::number(n).rightJustified(2, '0') + "=" +
                   (n == entries ? QByteArray("OTHER100") : "D" + QByteArray::number(n)) + "\r\n";
        QFile compatible(folder.filePath(QStringLiteral("compatible.ini")));
        ASSERT_TRUE(compatible.open(QIODevice::WriteOnly | QIODevice::Truncate));
        compatible.write(ini);
    };
    // Listed as the hundredth entry: loaded.
    writeCompatible(100);
    EXPECT_TRUE(program.loadSave().loadParameterFile(path));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    // Listed nowhere: refused with its message.
    writeCompatible(0);
    EXPECT_FALSE(program.loadSave().loadParameterFile(path));
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.contains(QStringLiteral("not compatible")));
    main.VerbindungTrennen(false);
}

TEST_F(SerialProgramTest, PointToPointUsesTheCommonAddress)
{
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"), QStringLiteral("17"),
                        QStringLiteral("1"), verbser::kPointToPoint);
    MainWindowLogic& main = load();
    ConnectInDialog dialog;
    main.mnuConnect_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_EQ(test.state.gModbusAddress, 248);
    EXPECT_TRUE(main.statusPanelText().startsWith(QStringLiteral("Connected: COM21,#248,"))) << main.statusPanelText().toStdString();
    main.VerbindungTrennen(false);
}

TEST_F(SerialProgramTest, ConnectsOverTheAsciiProtocolWhenTheStoredChoiceNamesNoEntry)
{
    storeSerialSettings(QStringLiteral("COM22"), QStringLiteral("19200"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), -1);
    MainWindowLogic& main = load();
    ConnectInDialog dialog;
    main.mnuConnect_Click();
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOwnRs485);
    EXPECT_EQ(drive.value(1, 10), 3u);
    EXPECT_EQ(drive.value(22, 6), 2000u);
    expectEveryParameterFromTheDrive(program.parameters(), drive);
    parameter* numerator = program.parameters().getParameterByName(QStringLiteral("GEAR_NUMERATOR"));
    ASSERT_NE(numerator, nullptr);
    numerator->setValueAsString(QStringLiteral("7"));
    ASSERT_TRUE(numerator->sendToDevice());
    EXPECT_EQ(drive.value(38, 3), 7u);
    main.VerbindungTrennen(false);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_EQ(drive.value(1, 10), 0u);
    EXPECT_FALSE(program.schicht2ser().isOpen());
}

// With the library's guard (which also blocks the line once it finds the
// drive gone) and without it (the connection test alone finds it).
class DriveStopsAnswering : public SerialProgramTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DriveStopsAnswering, TheLinkEndsWithoutAWrite)
{
    const bool libraryGuard = GetParam();
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("1"), verbser::kMultidrop, !libraryGuard);
    MainWindowLogic& main = load();
    ConnectInDialog dialog;
    main.mnuConnect_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_EQ(test.state.gNodeGuarding, libraryGuard);

    sim::FaultSwitches silent;
    silent.noAnswer = true;
    drive.setFaults(silent);
    const std::size_t before = drive.accessLog().size();
    EXPECT_TRUE(QTest::qWaitFor([&] { return test.state.gConnectionKind == connectionkind::kOffline; },
                                kLossLimitMilliseconds));
    EXPECT_FALSE(writesAmong(drive.accessLog(), before));
    EXPECT_EQ(drive.value(1, 10), 3u); // never told the tool is gone: it was not there to hear it
    EXPECT_EQ(main.statusPanelText().trimmed(), QStringLiteral("Not connected"));
}

INSTANTIATE_TEST_SUITE_P(Guard, DriveStopsAnswering, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("LibraryGuard") : std::string("ConnectionTestOnly");
                         });

// The drive killed while the program is connected and idle, its status poll
// and (on Modbus) the library's guard running: its end of the line closes.
// A line that is gone reports input on every look and gives none; the loss is
// found by the first access after it and told at once, and no wait looks at
// the line over and over until a time-out.
struct KilledDriveRow {
    const char* name;
    const char* port;
    const char* baud;
    int protocol;
    qint16 connectionKind;
};

class DriveKilledWhileConnected : public SerialProgramTest, public ::testing::WithParamInterface<KilledDriveRow> {};

TEST_P(DriveKilledWhileConnected, TheLostLinkIsToldAtOnceWithoutLookingAgainAndAgain)
{
    // The accesses of the status poll and the guard, a few looks each.
    constexpr std::uint64_t kMostLooks = 8;
    const KilledDriveRow& row = GetParam();
    storeSerialSettings(QLatin1String(row.port), QLatin1String(row.baud), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("1"), row.protocol);
    MainWindowLogic& main = load();
    {
        ConnectInDialog dialog;
        main.mnuConnect_Click();
    }
    ASSERT_EQ(test.state.gConnectionKind, row.connectionKind);
    ASSERT_TRUE(test.messages.shown.empty());
    const bool modbus = row.connectionKind == connectionkind::kModbus;
    testing::LineLooks looks(modbus ? rtu->devicePath() : ascii->devicePath());
    const std::size_t accessesBefore = drive.accessLog().size();
    if (modbus)
        rtu.reset();
    else
        ascii.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return test.state.gConnectionKind == connectionkind::kOffline; },
                                kLossLimitMilliseconds));
    EXPECT_LE(looks.count(), kMostLooks) << "looked at a line that was gone until a time-out";
    EXPECT_EQ(drive.accessLog().size(), accessesBefore);
    // "Not connected" says it; the ASCII link's own box says that its line is gone.
    if (modbus) {
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    } else {
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_EQ(test.messages.shown[0].text, QLatin1String(asciitext::kSendFailed));
    }
    EXPECT_EQ(main.statusPanelText().trimmed(), QStringLiteral("Not connected"));
}

INSTANTIATE_TEST_SUITE_P(Links, DriveKilledWhileConnected,
                         ::testing::Values(KilledDriveRow{"Modbus", "COM21", "38400", verbser::kMultidrop,
                                                          connectionkind::kModbus},
                                           KilledDriveRow{"Ascii", "COM22", "19200", -1, connectionkind::kOwnRs485}),
                         qoma::test::RowName{});

// The drive on the ASCII link killed while all parameters load, with the
// operation panel, the IO window and the recording window open: its line can
// no longer be written to. The link ends as lost: closed, told as lost once
// with the send error, no box relayed, no poll behind it.
TEST_F(SerialProgramTest, AnAsciiDriveKilledDuringALongLoadEndsTheLinkAsLostTellingItOnce)
{
    storeSerialSettings(QStringLiteral("COM22"), QStringLiteral("19200"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), -1);
    MainWindowLogic& main = load();
    {
        ConnectInDialog dialog;
        main.mnuConnect_Click();
    }
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOwnRs485);
    ASSERT_NE(program.windowCommands(), nullptr);
    program.windowCommands()->mnuFktBetriebsarten_Click();
    main.menuCommand(QStringLiteral("mnuIO"));
    main.menuCommand(QStringLiteral("mnuAufzeichnung"));
    ASSERT_TRUE(program.operationPanel().panelLoaded());
    ASSERT_NE(program.ioWindows().flexForm(), nullptr);
    ASSERT_TRUE(test.messages.shown.empty());

    // A relayed message would open the relay window over the link: counted and closed.
    ModalWindowAnswer relayed("frmError", "cmdOk");
    QObject scope; // the timer ends with the test
    bool killed = false;
    QTimer::singleShot(0, &scope, [&] {
        ascii.reset();
        killed = true;
    });
    main.menuCommand(QStringLiteral("mnuParaReceiveAll"));
    ASSERT_TRUE(killed);

    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_FALSE(program.schicht2ser().isOpen());
    EXPECT_EQ(main.statusPanelText().trimmed(), QStringLiteral("Not connected"));
    // Told once, by the link's own box.
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, QLatin1String(asciitext::kSendFailed));
    EXPECT_EQ(relayed.answered, 0);
    // The polled windows went with the link.
    EXPECT_FALSE(program.operationPanel().panelLoaded());
    EXPECT_EQ(program.ioWindows().flexForm(), nullptr);
}

// A drive that answers every request twice, one object polled by the
// program's object access: each read gives the value the drive holds then,
// never the copy of the read before it.
TEST_F(SerialProgramTest, AnAsciiDriveThatAnswersTwiceIsReadForTheValueItHoldsNow)
{
    drive.define(120, 1, {0, 4});
    storeSerialSettings(QStringLiteral("COM22"), QStringLiteral("19200"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), -1);
    MainWindowLogic& main = load();
    ConnectInDialog dialog;
    main.mnuConnect_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOwnRs485);
    sim::FaultSwitches twice;
    twice.answerTwice = true;
    drive.setFaults(twice);
    for (std::uint32_t value = 1; value <= 8; ++value) {
        ASSERT_TRUE(drive.write(120, 1, value).ok());
        const std::size_t done = ascii->telegramsDone();
        EXPECT_EQ(program.link().readObject(120, 1, QString()), QString::asprintf("%08X", value));
        // The copy has landed before the next read goes out: written, and
        // then passed on by the terminal's delivery, which runs behind the
        // write (a copy still on its way is indistinguishable from the answer).
        ASSERT_TRUE(ascii->waitTelegramsDone(done + 1, std::chrono::seconds(10)));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOwnRs485);
    drive.setFaults({});
    main.VerbindungTrennen(false);
}

TEST_F(SerialProgramTest, AWrongAddressFailsTheConnectWithItsMessage)
{
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"), QStringLiteral("9"),
                        QStringLiteral("1"), verbser::kMultidrop);
    MainWindowLogic& main = load();
    ConnectInDialog dialog;
    main.mnuConnect_Click();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    ASSERT_FALSE(test.messages.shown.empty());
    EXPECT_EQ(test.messages.shown[0].text, test.state.str(3163));
    EXPECT_EQ(drive.value(1, 10), 0u);
}

TEST_F(SerialProgramTest, AWrongBaudRateFailsTheAsciiConnectWithItsMessage)
{
    storeSerialSettings(QStringLiteral("COM22"), QStringLiteral("9600"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("1"), -1);
    MainWindowLogic& main = load();
    program.schicht2ser().answerTimeout = std::chrono::milliseconds(300);
    test.messages.answers = {answer::kYes}; // "Timeout after ..." : give up
    ConnectInDialog dialog;
    main.mnuConnect_Click();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    ASSERT_EQ(test.messages.shown.size(), 2u);
    EXPECT_EQ(test.messages.shown[0].title, QStringLiteral("Timeout"));
    EXPECT_EQ(test.messages.shown[1].text, test.state.str(3022)); // "Addressing failure"
    EXPECT_EQ(drive.value(1, 10), 0u);
    // Abort closes the port the failed check left open, and the dialog.
    program.serialDialog().AbbruchButton_Click();
    EXPECT_FALSE(program.schicht2ser().isOpen());
}

TEST_F(SerialProgramTest, TheMonitorFollowsSixObjectsWhileAWriteHappens)
{
    for (std::uint16_t sub = 1; sub <= 6; ++sub) drive.define(120, sub, {sub, 4});
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), verbser::kMultidrop);
    test.state.gExpertMode = true;
    MainWindowLogic& main = load();
    ConnectInDialog dialog;
    main.mnuConnect_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);

    program.showObjectMonitor();
    ObjAccessLogic& monitor = program.objectMonitor();
    ASSERT_NE(program.objectMonitorForm(), nullptr);
    {
        // A child window of one size, with a minimise box and no maximise
        // box; dragging at its border changes nothing.
        auto* child = qobject_cast<QMdiSubWindow*>(program.objectMonitorForm()->parentWidget());
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(child->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(child->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        const QSize opened = child->size();
        EXPECT_EQ(program.objectMonitorForm()->size(), QSize(twipsToPixels(7755), twipsToPixels(3720)));
        EXPECT_EQ(child->minimumSize(), child->maximumSize());
        child->resize(opened.width() + 300, opened.height() + 200);
        QApplication::processEvents();
        EXPECT_EQ(child->size(), opened);
    }
    for (int sub = 1; sub <= 6; ++sub) {
        monitor.MbAdrTextbox_Change(QString::number(120 * 256 + sub * 2));
        monitor.MonitorButton_Click();
    }
    const auto rowsShow = [&](std::uint32_t base) {
        for (int i = 0; i < 6; ++i)
            if (monitor.state().rows[static_cast<std::size_t>(i)].value != QString::number(base + i)) return false;
        return true;
    };
    // Five rounds of new values on the drive, each seen on the next ticks.
    for (std::uint32_t round = 1; round <= 5; ++round) {
        const std::uint32_t base = round * 100;
        for (std::uint16_t sub = 1; sub <= 6; ++sub) drive.write(120, sub, base + sub - 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rowsShow(base); }, kTickLimitMilliseconds)) << "round " << round;
        if (round == 3) {
            // A write from the window between two ticks.
            monitor.MbAdrTextbox_Change(QString::number(120 * 256 + 2));
            monitor.setValueText(QStringLiteral("0x10"));
            monitor.SchreibenButton_Click();
            EXPECT_EQ(drive.value(120, 1), 16u);
            EXPECT_EQ(monitor.state().hex, QStringLiteral("00000010"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.state().rows[0].value == QStringLiteral("16"); },
                                        kTickLimitMilliseconds));
        }
    }
    EXPECT_FALSE(monitor.state().monitorInactive);
    auto* grid = program.objectMonitorForm()->MonFlexGrid;
    EXPECT_EQ(grid->item(5, 2)->text(), QStringLiteral("505"));
    program.objectMonitorForm()->window()->show();
    saveArtefact(*program.objectMonitorForm(), QStringLiteral("connection-object-monitor"));

    // The close box only hides it: reopened, its rows are there.
    QWidget* frame = program.objectMonitorForm()->parentWidget();
    ASSERT_NE(frame, nullptr);
    frame->close();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(monitor.state().loaded);
    EXPECT_FALSE(monitor.state().visible);
    program.showObjectMonitor();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(monitor.state().rows[5].value, QStringLiteral("505"));

    // The disconnect unloads it, its place and rows stored: both come back
    // with the next load.
    frame->move(150, 90);
    main.VerbindungTrennen(false);
    EXPECT_FALSE(monitor.state().loaded);
    // The address in the component's protocol, Modbus: the register number.
    EXPECT_EQ(monitor.monitorAddressTexts()[5], QString::number(120 * 256 + 6 * 2));
    const QSettings settings(QStringLiteral("TARVELIN"), QStringLiteral("QOMA"));
    EXPECT_EQ(settings.value(QStringLiteral("Windows/frmObjAccess_Left")).toInt(), pixelsToTwips(150));
    EXPECT_EQ(settings.value(QStringLiteral("Windows/frmObjAccess_Top")).toInt(), pixelsToTwips(90));
}

// The library's guard refuses to start.
class GuardRefusedTest : public SerialDrive, public ::testing::Test {
protected:
    GuardRefusedTest() : program(optionsWith(test, library))
    {
        EXPECT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    }
    static Program::Options optionsWith(TestState& test, RtuLibrary& library)
    {
        Program::Options options = serialProgramOptions(test);
        options.serialLibrary = &library;
        return options;
    }

    TestState test;
    RtuLibraryDouble library{&drive};
    Program program;
};

// A guard start the library refuses is reported in the error list and ends
// the connect there: the link stays up as it is, without the connection
// test, and the remaining steps are skipped.
TEST_F(GuardRefusedTest, AGuardThatCannotStartIsReportedAndTheLinkLeftAsItIs)
{
    library.guardStartFailText = "ERRDLL: Nodeguard activiation failed";
    QSettings settings(QStringLiteral("TARVELIN"), QStringLiteral("QOMA"));
    settings.setValue(QStringLiteral("VerbSer/Obj1"), QStringLiteral("COM3"));
    settings.setValue(QStringLiteral("VerbSer/Obj5"), QStringLiteral("2"));
    settings.setValue(QStringLiteral("VerbSer/Obj6"), QStringLiteral("1"));
    settings.setValue(QStringLiteral("VerbSer/Obj2"), QStringLiteral("19200"));
    settings.setValue(QStringLiteral("VerbSer/Obj3"), QStringLiteral("E,8,1"));
    settings.setValue(QStringLiteral("VerbSer/Obj4"), QStringLiteral("1"));
    MainWindowLogic& main = program.loadMainWindow();
    ConnectInDialog dialog;
    main.mnuConnect_Click();
    EXPECT_EQ(library.callsOf(QStringLiteral("guardStart")).size(), 1);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_TRUE(library.open);
    EXPECT_EQ(drive.value(1, 10), 3u);
    EXPECT_EQ(main.statusPanelText().left(26), QStringLiteral("Connected: COM3,#1,19200,E"));
    EXPECT_FALSE(main.TestConectTimer().isActive());
    EXPECT_FALSE(test.state.gSetupComplete);
    EXPECT_FALSE(test.state.gParameterListValid);
    ASSERT_FALSE(main.ErrorList().isEmpty());
    EXPECT_TRUE(main.ErrorList().back().endsWith(QStringLiteral(" ERRDLL: Nodeguard activiation failed")))
        << main.ErrorList().back().toStdString();
}

} // namespace
} // namespace qoma::guitest
