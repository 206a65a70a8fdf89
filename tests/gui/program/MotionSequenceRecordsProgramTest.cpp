// The motion-sequence records in the program on its own serial Modbus link,
// worked through the main window's menus, the file dialogs and the record
// window's grid as the user works them:
// - the record window's close box only hides it, so its unsent edits are
//   there when it is opened again; a disconnect or a lost link unloads it,
//   and its records go with their edits;
// - a parameter file's records stay in the list for the window's next load,
//   offline and online, also across connection changes while the window
//   stays unloaded; on a connection every field then shows as an unsent edit
//   (its value is the file's, not the drive's) until it is sent. The status
//   poll does not run here (the main window's form is shown, not the window
//   as the start shows it), so nothing loads the window in between. On a
//   real connection the status poll loads the operation panel, and with it
//   the record window hidden: a connection change after that poll unloads
//   the window, and the records go with it;
// - a save writes the list as it stands, and leaves out (and names) the
//   records whose values the drive refused to give, and those the
//   connection's end discarded.
#include "connection/SerialProgram.h"
#include "support/Artefacts.h"
#include "support/ModalWindowAnswer.h"
#include "support/ScriptedFileDialogs.h"

#include "core/forms/ChildWindow.h"
#include "mainwindow/MainWindowLogic.h"
#include "operation/OperationPanelWindow.h"
#include "mainwindow/MenuEntries.h"
#include "mainwindow/frmMain.h"
#include "qoma/sim/DriveBehaviours.h"
#include "qoma/sim/FaultSwitches.h"
#include "qoma/sim/MotionSequence.h"
#include "qoma/sim/OperationObjects.h"
#include "qoma/sim/RefusedReads.h"
#include "sequence/MotionSequenceWindow.h"
#include "sequence/RecordNames.h"
#include "sequence/SequenceEditorState.h"
#include "sequence/frmSatzbearbeitung.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <utility>

namespace qoma::guitest {
namespace {

using namespace gui;
namespace op = sim::op;

constexpr int kLossLimitMilliseconds = 30000;
constexpr int kRecordsNotSaved = 3676;
const QColor kYellow(Qt::yellow);
const QColor kWhite(Qt::white);

class MotionSequenceRecords : public SerialDrive, public ::testing::Test {
protected:
    MotionSequenceRecords() : program(withDialogs(serialProgramOptions(test)))
    {
        EXPECT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
        sim::addDriveBehaviours(drive);
        storeSerialSettings(QStringLiteral("COM%1").arg(kRtuCom), QStringLiteral("38400"), QStringLiteral("E,8,1"),
                            QStringLiteral("1"), QStringLiteral("2"), verbser::kMultidrop);
    }
    void SetUp() override
    {
        for (int record = 0; record < 4; ++record) driveSpeed(record, 100 + record);
        program.loadMainWindow();
        program.mainForm()->show();
        QApplication::setActiveWindow(program.mainForm());
    }
    Program::Options withDialogs(Program::Options options)
    {
        options.fileDialogs = &dialogs;
        return options;
    }

    // An absolute move at that speed, as record n of the drive.
    void driveSpeed(int record, std::int32_t speed)
    {
        ASSERT_TRUE(drive.write(op::kSelectedRecord.index, op::kSelectedRecord.subindex, record).ok());
        ASSERT_TRUE(drive.write(op::kRecordType.index, op::kRecordType.subindex, sim::MotionSequence::kAbsolute).ok());
        ASSERT_TRUE(drive.write(op::kRecordSpeed.index, op::kRecordSpeed.subindex, static_cast<std::uint32_t>(speed)).ok());
    }
    std::int32_t driveSpeedOf(int record)
    {
        EXPECT_TRUE(drive.write(op::kSelectedRecord.index, op::kSelectedRecord.subindex, record).ok());
        return static_cast<std::int32_t>(drive.read(op::kRecordSpeed.index, op::kRecordSpeed.subindex).value);
    }

    // A menu entry as the user chooses it.
    void choose(const char* entry)
    {
        QAction* action = program.mainForm()->entry(QLatin1String(entry));
        ASSERT_NE(action, nullptr) << entry;
        ASSERT_TRUE(action->isEnabled()) << entry;
        action->trigger();
    }
    // Connected through the serial dialog, as the Connect button does it.
    void connect()
    {
        ModalWindowAnswer dialog("frmVerbindSer", [](QWidget& window) {
            window.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        });
        program.loadMainWindow().mnuConnect_Click();
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    }
    void disconnect()
    {
        choose(menu::kDisconnect);
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    }
    // The drive stops answering; the connection test ends the link.
    void loseTheDrive()
    {
        sim::FaultSwitches silent;
        silent.noAnswer = true;
        drive.setFaults(silent);
        ASSERT_TRUE(QTest::qWaitFor([&] { return test.state.gConnectionKind == connectionkind::kOffline; },
                                    kLossLimitMilliseconds));
        drive.setFaults({});
    }

    // The record window as the Dataset entry opens it.
    void openRecords()
    {
        choose(menu::kDataset);
        ASSERT_NE(program.sequenceWindow().form(), nullptr);
        ASSERT_TRUE(records().isVisible());
    }
    frmSatzbearbeitung& records() { return *program.sequenceWindow().form(); }
    QTableWidgetItem* speedCell(int record) { return records().flxDatensatz->item(record + 1, seqcol::kSpeed); }
    QString speedShown(int record) { return speedCell(record)->text(); }
    QColor speedBack(int record) { return speedCell(record)->background().color(); }
    // The record rows' cells the grid shows yellow.
    int yellowCells()
    {
        const QTableWidget* grid = records().flxDatensatz;
        int yellow = 0;
        for (int r = 1; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                if (const QTableWidgetItem* cell = grid->item(r, c); cell && cell->background().color() == kYellow)
                    ++yellow;
        return yellow;
    }
    // Clicked into the record's speed cell, typed and taken with Enter; not sent.
    void editSpeed(int record, const char* speed)
    {
        QWidget* main = program.mainForm();
        main->activateWindow();
        // The offscreen platform does not always hand the activation on.
        if (QApplication::activeWindow() != main) QApplication::setActiveWindow(main);
        QTableWidget* grid = records().flxDatensatz;
        const QRect cell = grid->visualRect(grid->model()->index(record + 1, seqcol::kSpeed));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(records().txtEingabe->isVisible()) << cell.x() << "," << cell.y();
        ASSERT_TRUE(QTest::qWaitFor([this] { return records().txtEingabe->hasFocus(); }, 2000))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        // The cell's text selected, to type over it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(speed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(speedShown(record), QString::fromLatin1(speed));
        ASSERT_EQ(speedBack(record), kYellow);
    }
    // The record window's frame closed with its close box.
    void closeRecords() { frameOf(records()).close(); }
    // Send all, once the window's poll has let the transfers go.
    void sendAll()
    {
        QToolButton* button = records().sendAllButton;
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }, 5000));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QString fileNamed(const char* name) const
    {
        return test.state.programFolder + u'/' + QString::fromLatin1(name) + QStringLiteral(".qrx");
    }
    void saveAs(const char* name)
    {
        dialogs.answers = {fileNamed(name)};
        choose(menu::kFileSaveAs);
        ASSERT_EQ(test.state.gParameterFileName, fileNamed(name));
    }
    void open(const char* name)
    {
        dialogs.answers = {fileNamed(name)};
        choose(menu::kFileOpen);
    }
    // The records of a parameter file saved now: each record's number lines
    // counted, and its speed.
    std::map<int, QString> savedSpeeds(const char* name = "saved")
    {
        saveAs(name);
        QFile file(fileNamed(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
        const qsizetype head = lines.indexOf(QStringLiteral("[MotionSequenceData]"));
        EXPECT_GE(head, 0);
        std::map<int, QString> speeds;
        for (qsizetype n = head + 1; n < lines.size() && !lines[n].isEmpty(); ++n) {
            const QStringList fields = lines[n].split(u' ', Qt::SkipEmptyParts);
            if (fields.size() > 3 && fields[1] == QStringLiteral("48") && fields[2] == QStringLiteral("19"))
                speeds[fields[0].toInt()] = fields[3];
        }
        return speeds;
    }
    // The save's warning naming records 0 to 15.
    QString allRecordsNotSaved() const
    {
        QStringList numbers;
        for (int n = 0; n < 16; ++n) numbers << QString::number(n);
        return test.state.str(kRecordsNotSaved).arg(numbers.join(QStringLiteral(", ")));
    }
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto& shown : test.messages.shown) texts << shown.text;
        return texts;
    }

    TestState test;
    ScriptedFileDialogs dialogs;
    Program program;
};

enum class Ending {
    Disconnect, // the user's Disconnect
    DriveLost   // the drive stops answering
};

struct EndingRow {
    const char* name;
    Ending ending;
};

void PrintTo(const EndingRow& row, std::ostream* os)
{
    *os << row.name;
}

class RecordWindowEdits : public MotionSequenceRecords, public ::testing::WithParamInterface<EndingRow> {};

// Closed with its close box and opened again, the window still shows the
// edit, unsent; the end of the connection unloads the window, and the edit
// goes with its records: nothing of it is saved (the save says so), nothing
// reached the drive, and the next connection's window shows the drive's
// records.
TEST_P(RecordWindowEdits, TheCloseBoxKeepsThemAndTheConnectionsEndDiscardsThem)
{
    connect();
    openRecords();
    ASSERT_EQ(speedShown(1), QStringLiteral("101"));
    editSpeed(1, "777");
    closeRecords();
    EXPECT_FALSE(records().isVisible());
    ASSERT_TRUE(program.sequenceWindow().loaded());
    openRecords();
    EXPECT_EQ(speedShown(1), QStringLiteral("777"));
    EXPECT_EQ(speedBack(1), kYellow);
    EXPECT_EQ(savedSpeeds().at(1), QStringLiteral("777"));

    if (GetParam().ending == Ending::Disconnect)
        disconnect();
    else
        loseTheDrive();
    EXPECT_FALSE(program.sequenceWindow().loaded());
    EXPECT_EQ(program.sequenceEditor().gDatenliste.count(), 0);
    test.messages.shown.clear();
    EXPECT_TRUE(savedSpeeds().empty());
    EXPECT_EQ(shownTexts(), QStringList{allRecordsNotSaved()});
    EXPECT_EQ(driveSpeedOf(1), 101);

    connect();
    openRecords();
    EXPECT_EQ(speedShown(1), QStringLiteral("101"));
    EXPECT_EQ(speedBack(1), kWhite);
    EXPECT_FALSE(program.sequenceWindow().isAnyFieldYellow());
}

INSTANTIATE_TEST_SUITE_P(Program, RecordWindowEdits,
                         ::testing::Values(EndingRow{"Disconnect", Ending::Disconnect},
                                           EndingRow{"DriveLost", Ending::DriveLost}),
                         [](const ::testing::TestParamInfo<EndingRow>& info) { return std::string(info.param.name); });

// Where a parameter file's records were loaded, and what happened before
// the record window's next load.
enum class FileRoad {
    Online,                   // loaded connected, the window opened on that connection
    Offline,                  // loaded and shown offline
    OfflineThenConnected,     // loaded offline, connected, then the window opened
    OnAnEarlierConnection,    // loaded connected, disconnected, connected, then the window opened
    OfflineAcrossAConnection, // loaded offline, connected, disconnected, then the window opened
};

struct FileRoadRow {
    const char* name;
    FileRoad road;
    bool connected;    // at the window's load
    QColor record1;    // record 1's speed cell: the file's 101, as the drive holds it
    QColor record2;    // record 2's: the file's 102, the drive 333 since the save
};

void PrintTo(const FileRoadRow& row, std::ostream* os)
{
    *os << row.name;
}

class FileRecords : public MotionSequenceRecords, public ::testing::WithParamInterface<FileRoadRow> {};

// The window's next load keeps the file's records: it shows the file's
// values, and a save writes them. Loaded on the connection the window opens
// on, a value differs from the drive's where the file's does; offline none
// differs. Once a connection started or ended since the load, no value is
// known to be the drive's: on a connection each shows as an unsent edit, and
// a send writes it to the drive; offline, with no drive to send to, none does.
TEST_P(FileRecords, AreKeptForTheWindowsNextLoad)
{
    const FileRoadRow& row = GetParam();
    connect();
    openRecords();
    saveAs("file");
    disconnect();
    driveSpeed(2, 333);

    // Each connection change after the file's load finds the window unloaded.
    const auto unloaded = [this] { return !program.sequenceWindow().loaded(); };
    switch (row.road) {
    case FileRoad::Online:
        connect();
        open("file");
        break;
    case FileRoad::Offline:
        open("file");
        break;
    case FileRoad::OfflineThenConnected:
        open("file");
        ASSERT_EQ(program.sequenceEditor().gDatenliste.count(), 16);
        ASSERT_TRUE(unloaded());
        connect();
        break;
    case FileRoad::OnAnEarlierConnection:
        connect();
        open("file");
        ASSERT_TRUE(unloaded());
        disconnect();
        ASSERT_TRUE(unloaded());
        connect();
        break;
    case FileRoad::OfflineAcrossAConnection:
        open("file");
        ASSERT_EQ(program.sequenceEditor().gDatenliste.count(), 16);
        ASSERT_TRUE(unloaded());
        connect();
        ASSERT_TRUE(unloaded());
        disconnect();
        break;
    }
    ASSERT_EQ(test.state.gConnectionKind != connectionkind::kOffline, row.connected);
    ASSERT_FALSE(program.sequenceWindow().loaded());
    ASSERT_EQ(program.sequenceEditor().gDatenliste.count(), 16);
    std::map<int, QString> speeds = savedSpeeds();
    ASSERT_EQ(speeds.size(), 16u);
    EXPECT_EQ(speeds.at(1), QStringLiteral("101"));
    EXPECT_EQ(speeds.at(2), QStringLiteral("102"));

    openRecords();
    EXPECT_EQ(speedShown(1), QStringLiteral("101"));
    EXPECT_EQ(speedShown(2), QStringLiteral("102"));
    EXPECT_EQ(speedBack(1), row.record1);
    EXPECT_EQ(speedBack(2), row.record2);
    // Offline no field is an unsent edit: every cell of the grid is white.
    if (!row.connected) {
        EXPECT_EQ(yellowCells(), 0);
    }
    EXPECT_EQ(program.sequenceWindow().isAnyFieldYellow(), row.record1 == kYellow || row.record2 == kYellow);
    speeds = savedSpeeds();
    EXPECT_EQ(speeds.at(2), QStringLiteral("102"));
    saveArtefact(frameOf(records()), QStringLiteral("program-record-window-file-records-") + QString::fromLatin1(row.name));
    if (!row.connected) return;

    sendAll();
    EXPECT_EQ(driveSpeedOf(2), 102);
    EXPECT_EQ(speedBack(1), kWhite);
    EXPECT_EQ(speedBack(2), kWhite);
}

INSTANTIATE_TEST_SUITE_P(
    Program, FileRecords,
    ::testing::Values(FileRoadRow{"Online", FileRoad::Online, true, kWhite, kYellow},
                      FileRoadRow{"Offline", FileRoad::Offline, false, kWhite, kWhite},
                      FileRoadRow{"OfflineThenConnected", FileRoad::OfflineThenConnected, true, kYellow, kYellow},
                      FileRoadRow{"OnAnEarlierConnection", FileRoad::OnAnEarlierConnection, true, kYellow, kYellow},
                      FileRoadRow{"OfflineAcrossAConnection", FileRoad::OfflineAcrossAConnection, false, kWhite,
                                  kWhite}),
    [](const ::testing::TestParamInfo<FileRoadRow>& info) { return std::string(info.param.name); });

// A saved file whose empty line before the records' head was taken out, so
// that the head follows the last line of "[SynchronousErrors]": opened
// offline, it gives every record, and the Dataset entry shows.
TEST_F(MotionSequenceRecords, AFileWhoseHeadFollowsTheSectionBeforeGivesEveryRecord)
{
    connect();
    openRecords();
    saveAs("saved");
    disconnect();
    ASSERT_EQ(program.sequenceEditor().gDatenliste.count(), 0);
    QFile saved(fileNamed("saved"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QByteArray bytes = saved.readAll();
    const qsizetype emptyLine = bytes.indexOf("\r\n\r\n[MotionSequenceData]\r\n");
    ASSERT_GT(emptyLine, bytes.indexOf("[SynchronousErrors]"));
    bytes.remove(emptyLine, 2);
    QFile joined(fileNamed("joined"));
    ASSERT_TRUE(joined.open(QIODevice::WriteOnly));
    ASSERT_EQ(joined.write(bytes), bytes.size());
    joined.close();

    test.messages.shown.clear();
    open("joined");
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
    EXPECT_EQ(test.state.gParameterFileName, fileNamed("joined"));
    EXPECT_EQ(program.sequenceEditor().gDatenliste.count(), 16);
    EXPECT_TRUE(program.mainForm()->entry(QLatin1String(menu::kDataset))->isVisible());
    const std::map<int, QString> speeds = savedSpeeds("again");
    ASSERT_EQ(speeds.size(), 16u);
    EXPECT_EQ(speeds.at(1), QStringLiteral("101"));
    EXPECT_EQ(speeds.at(3), QStringLiteral("103"));
}

// Loaded offline, then connected with the status poll running: the poll
// loads the operation panel, and with it the record window hidden, holding
// the file's records; the end of the connection unloads the window, and the
// records go with it.
TEST_F(MotionSequenceRecords, AConnectionChangeAfterTheStatusPollTakesTheFilesRecordsWithTheWindow)
{
    connect();
    openRecords();
    saveAs("file");
    disconnect();
    open("file");
    ASSERT_EQ(program.sequenceEditor().gDatenliste.count(), 16);
    connect();
    ASSERT_FALSE(program.sequenceWindow().loaded());

    // Shown as the start shows it, the main window's status poll runs.
    MainWindowLogic& main = *program.mainWindow();
    main.Show();
    main.StatusAktualisieren();
    EXPECT_TRUE(program.operationPanel().panelLoaded());
    ASSERT_TRUE(program.sequenceWindow().loaded());
    EXPECT_FALSE(records().isVisible());
    EXPECT_EQ(program.sequenceEditor().gDatenliste.count(), 16);

    disconnect();
    EXPECT_FALSE(program.sequenceWindow().loaded());
    EXPECT_EQ(program.sequenceEditor().gDatenliste.count(), 0);
}

// Where the records the connection's end discarded came from, and how the
// file is saved again.
enum class SavedAgain {
    Save,       // saved connected, disconnected, then File > Save
    SaveAsOver, // opened offline, connected (the status poll loads the window), disconnected, Save as over it
};

struct SavedAgainRow {
    const char* name;
    SavedAgain road;
};

void PrintTo(const SavedAgainRow& row, std::ostream* os)
{
    *os << row.name;
}

class DiscardedRecords : public MotionSequenceRecords, public ::testing::WithParamInterface<SavedAgainRow> {};

// The records go with the window at the connection's end; a save then writes
// the file without them, its "[MotionSequenceData]" head directly followed
// by the empty line that ends the file, and says which records it left out:
// one warning, no question.
TEST_P(DiscardedRecords, ASaveAfterTheConnectionsEndNamesThem)
{
    connect();
    openRecords();
    saveAs("file");
    disconnect();
    if (GetParam().road == SavedAgain::SaveAsOver) {
        open("file");
        ASSERT_EQ(program.sequenceEditor().gDatenliste.count(), 16);
        connect();
        MainWindowLogic& main = *program.mainWindow();
        main.Show();
        main.StatusAktualisieren();
        ASSERT_TRUE(program.sequenceWindow().loaded());
        disconnect();
    }
    ASSERT_FALSE(program.sequenceWindow().loaded());
    ASSERT_EQ(program.sequenceEditor().gDatenliste.count(), 0);

    test.messages.shown.clear();
    dialogs.asked.clear();
    if (GetParam().road == SavedAgain::Save) {
        ASSERT_EQ(test.state.gParameterFileName, fileNamed("file"));
        choose(menu::kFileSave);
        EXPECT_TRUE(dialogs.asked.empty());
    } else {
        saveAs("file");
    }
    ASSERT_EQ(test.messages.shown.size(), 1u) << shownTexts().join(u'|').toStdString();
    const ShownMessage& shown = test.messages.shown.front();
    EXPECT_EQ(shown.icon, MessageIcon::Warning);
    EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    EXPECT_EQ(shown.text, allRecordsNotSaved());
    EXPECT_EQ(test.state.gParameterFileName, fileNamed("file"));

    QFile file(fileNamed("file"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n[MotionSequenceData]\r\n\r\n")) << bytes.right(200).toStdString();
    EXPECT_TRUE(bytes.contains("\r\n[Parameter]\r\n"));
    EXPECT_EQ(bytes.count("[MotionSequenceData]"), 1);
}

INSTANTIATE_TEST_SUITE_P(Program, DiscardedRecords,
                         ::testing::Values(SavedAgainRow{"Save", SavedAgain::Save},
                                           SavedAgainRow{"SaveAsOver", SavedAgain::SaveAsOver}),
                         [](const ::testing::TestParamInfo<SavedAgainRow>& info) {
                             return std::string(info.param.name);
                         });

// A drive that refuses to read its record view's fields: the records the
// window holds are the parameter list's values, none of the drive's. The
// save writes everything else, leaves those records out and says which;
// a drive that gives them has them all saved, and nothing is said.
TEST_F(MotionSequenceRecords, ASaveLeavesOutTheRecordsTheDriveRefusedToGiveAndNamesThem)
{
    struct Row {
        const char* name;
        bool refused;
    };
    for (const Row row : {Row{"given", false}, Row{"refused", true}}) {
        SCOPED_TRACE(row.name);
        if (row.refused) {
            std::set<std::pair<std::uint16_t, std::uint16_t>> recordView;
            for (std::uint16_t sub = op::kRecordType.subindex; sub <= op::kRecordOutputAtEnd.subindex; ++sub)
                recordView.insert({op::kRecordType.index, sub});
            drive.addBehaviour(std::make_shared<sim::RefusedReads>(recordView));
        }
        connect();
        openRecords();
        test.messages.shown.clear();
        const std::map<int, QString> speeds = savedSpeeds(row.name);
        EXPECT_EQ(test.state.gParameterFileName, fileNamed(row.name));
        if (row.refused) {
            EXPECT_TRUE(speeds.empty());
            QStringList numbers;
            for (int n = 0; n < 16; ++n) numbers << QString::number(n);
            EXPECT_EQ(shownTexts(), QStringList({test.state.str(kRecordsNotSaved).arg(numbers.join(QStringLiteral(", ")))}));
        } else {
            ASSERT_EQ(speeds.size(), 16u);
            EXPECT_EQ(speeds.at(3), QStringLiteral("103"));
            EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
        }
        disconnect();
    }
}

} // namespace
} // namespace qoma::guitest
