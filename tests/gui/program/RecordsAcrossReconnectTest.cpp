// The motion-sequence records across the end of a connection and the next
// connect, the program on its own serial Modbus link: an edit not yet sent
// outlives the record window's unload, but the records it was kept with
// are not shown as the drive's at the next connect. Every record is read
// anew from the drive (a record changed in the drive meanwhile shows what
// the drive holds), the edit comes back unsent (yellow) on the drive it was
// made for, and another drive's records come without it. A parameter file
// saved before the window is opened again holds the same: the connected
// drive's records with the edits that belong to them, also at a later
// connection, when the records read for that file have meanwhile changed in
// the drive or were refused by it. An edit that goes (another drive's, or of
// a record the drive no longer has) is told. Records a parameter file
// brought in offline or on an earlier connection give way in the same way to
// the records the next connection's drive holds.
#include "SerialRecordsProgram.h"

#include "files/LoadSave.h"
#include "qoma/sim/DriveBehaviour.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/FaultSwitches.h"
#include "qoma/sim/MotionSequence.h"
#include "qoma/sim/OperationObjects.h"
#include "sequence/MotionSequenceWindow.h"
#include "sequence/RecordNames.h"
#include "sequence/SatzbearbeitungLogic.h"
#include "sequence/SequenceEditorState.h"

#include <QFile>
#include <QTest>

#include <map>
#include <memory>
#include <optional>
#include <ostream>

namespace qoma::guitest {
namespace {

using namespace gui;
namespace op = sim::op;

constexpr int kLossLimitMilliseconds = 30000;
// The drive's serial number (object 1.23), which tells two drives of one kind apart.
constexpr std::uint16_t kSerialIndex = 1;
constexpr std::uint16_t kSerialSub = 23;
// The texts that tell an edit not sent was dropped.
constexpr int kEditsForAnotherDrive = 3674;
constexpr int kEditsOfMissingRecords = 3675;

enum class Ending {
    Disconnect, // the user's Disconnect
    DriveLost   // the drive stops answering; the connection test ends the link
};

struct EndingRow {
    const char* name;
    Ending ending;
};

void PrintTo(const EndingRow& row, std::ostream* os)
{
    *os << row.name;
}

// While on, the drive refuses every read of its record view's fields.
class RefusedRecordReads : public sim::DriveBehaviour {
public:
    void defineObjects(sim::ObjectDictionary&) override {}
    std::optional<sim::WriteRefusal> checkRead(const sim::ObjectDictionary&, std::uint16_t index,
                                               std::uint16_t subindex) override
    {
        if (!on || index != op::kRecordType.index || subindex < op::kRecordType.subindex ||
            subindex > op::kRecordOutputAtEnd.subindex)
            return std::nullopt;
        return sim::WriteRefusal{sim::diag::kIllegalAddress, sim::diag::kObjectUnknown};
    }
    bool on = false; // under the drive's lock
};

class RecordsProgram : public SerialRecordsProgram {
protected:
    void endConnection(MainWindowLogic& main, Ending ending)
    {
        if (ending == Ending::Disconnect) {
            main.mnuDisconnect_Click();
        } else {
            sim::FaultSwitches silent;
            silent.noAnswer = true;
            drive.setFaults(silent);
            ASSERT_TRUE(QTest::qWaitFor([&] { return test.state.gConnectionKind == connectionkind::kOffline; },
                                        kLossLimitMilliseconds));
            drive.setFaults({});
        }
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
        ASSERT_FALSE(program.sequenceWindow().loaded());
    }
    // An absolute move at that speed, as record n of the drive.
    void driveSpeed(int record, std::int32_t speed)
    {
        ASSERT_TRUE(drive.write(op::kSelectedRecord.index, op::kSelectedRecord.subindex, record).ok());
        ASSERT_TRUE(drive.write(op::kRecordType.index, op::kRecordType.subindex, sim::MotionSequence::kAbsolute).ok());
        ASSERT_TRUE(drive.write(op::kRecordSpeed.index, op::kRecordSpeed.subindex, static_cast<std::uint32_t>(speed)).ok());
    }
    // The record window as the Dataset entry opens it.
    SatzbearbeitungLogic& openRecords()
    {
        EXPECT_GT(program.sequenceWindow().showForMenu(), 4);
        return program.sequenceWindow().window();
    }
    static QString speedShown(const SatzbearbeitungLogic& window, int record)
    {
        return window.state().flxDatensatz.TextMatrix(record + 1, seqcol::kSpeed);
    }
    static quint32 speedBack(const SatzbearbeitungLogic& window, int record)
    {
        return window.state().flxDatensatz.cell(record + 1, seqcol::kSpeed)->back;
    }
    // Typed into the record's speed cell and committed, not sent.
    static void editSpeed(SatzbearbeitungLogic& window, int record, const QString& speed)
    {
        window.flxDatensatz_Click(record + 1, seqcol::kSpeed);
        ASSERT_TRUE(window.state().txtEingabe.visible);
        window.txtEingabe_Change(speed);
        window.txtEingabe_Enter();
        ASSERT_EQ(speedBack(window, record), gridcolour::kUnsent);
    }
    QString fileNamed(const char* name) const
    {
        return test.state.programFolder + u'/' + QString::fromLatin1(name) + QStringLiteral(".qrx");
    }
    // The speeds of the records in a parameter file saved now, by record number.
    std::map<int, QString> savedSpeeds(const char* name = "records")
    {
        const QString path = fileNamed(name);
        EXPECT_TRUE(program.loadSave().saveParameterFile(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        std::map<int, QString> speeds;
        for (const QString& line : QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"))) {
            const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
            if (fields.size() > 3 && fields[1] == QStringLiteral("48") && fields[2] == QStringLiteral("19"))
                speeds[fields[0].toInt()] = fields[3];
        }
        return speeds;
    }
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto& shown : test.messages.shown) texts << shown.text;
        return texts;
    }
};

class RecordsAcrossReconnect : public RecordsProgram, public ::testing::WithParamInterface<EndingRow> {};

TEST_P(RecordsAcrossReconnect, UntouchedRecordsAreTheDrivesAndTheEditStaysUnsentOnItsDriveOnly)
{
    for (int record = 0; record < 4; ++record) driveSpeed(record, 100 + record);
    MainWindowLogic& main = load();
    connect(main);
    {
        SatzbearbeitungLogic& window = openRecords();
        ASSERT_EQ(speedShown(window, 3), QStringLiteral("103"));
        window.flxDatensatz_Click(2, seqcol::kSpeed);
        ASSERT_TRUE(window.state().txtEingabe.visible);
        window.txtEingabe_Change(QStringLiteral("777"));
        window.txtEingabe_Enter();
        ASSERT_EQ(speedBack(window, 1), gridcolour::kUnsent);
    }
    endConnection(main, GetParam().ending);
    driveSpeed(3, 456); // changed in the drive while the program was not connected

    connect(main);
    {
        SatzbearbeitungLogic& window = openRecords();
        EXPECT_EQ(speedShown(window, 3), QStringLiteral("456"));
        EXPECT_EQ(speedBack(window, 3), gridcolour::kWritable);
        EXPECT_EQ(speedShown(window, 1), QStringLiteral("777"));
        EXPECT_EQ(speedBack(window, 1), gridcolour::kUnsent);
        EXPECT_EQ(speedShown(window, 0), QStringLiteral("100"));
        EXPECT_EQ(speedBack(window, 0), gridcolour::kWritable);
    }

    // The same line, another drive of the same kind.
    main.mnuDisconnect_Click();
    ASSERT_FALSE(program.sequenceWindow().loaded());
    drive.locked([](sim::ObjectDictionary& objects) { objects.find(kSerialIndex, kSerialSub)->value += 1; });
    connect(main);
    SatzbearbeitungLogic& window = openRecords();
    EXPECT_EQ(speedShown(window, 1), QStringLiteral("101"));
    EXPECT_EQ(speedBack(window, 1), gridcolour::kWritable);
    EXPECT_FALSE(window.isAnyFieldYellow());
}

// Saved on another drive before the record window was opened again: that
// drive's records, not the kept ones with their edit, and the user is told
// the edit went.
TEST_P(RecordsAcrossReconnect, AFileSavedOnAnotherDriveHoldsThatDrivesRecords)
{
    for (int record = 0; record < 4; ++record) driveSpeed(record, 100 + record);
    MainWindowLogic& main = load();
    connect(main);
    editSpeed(openRecords(), 1, QStringLiteral("777"));
    endConnection(main, GetParam().ending);
    drive.locked([](sim::ObjectDictionary& objects) { objects.find(kSerialIndex, kSerialSub)->value += 1; });
    driveSpeed(2, 222);

    connect(main);
    ASSERT_FALSE(program.sequenceWindow().loaded());
    test.messages.shown.clear();
    const std::map<int, QString> speeds = savedSpeeds();
    ASSERT_EQ(speeds.size(), 16u);
    EXPECT_EQ(speeds.at(1), QStringLiteral("101"));
    EXPECT_EQ(speeds.at(2), QStringLiteral("222"));
    EXPECT_EQ(shownTexts(), QStringList({test.state.str(kEditsForAnotherDrive)}));
}

// On the drive the edits were made for, saved before the window was opened
// again: the drive's records with the edits put back; an edit of a record
// the drive no longer has goes, and the user is told which.
TEST_P(RecordsAcrossReconnect, AFileSavedOnTheSameDriveHoldsItsEditsButNoneOfARecordGone)
{
    for (int record = 0; record < 4; ++record) driveSpeed(record, 100 + record);
    driveSpeed(10, 110);
    MainWindowLogic& main = load();
    connect(main);
    {
        SatzbearbeitungLogic& window = openRecords();
        editSpeed(window, 1, QStringLiteral("777"));
        editSpeed(window, 10, QStringLiteral("555"));
    }
    endConnection(main, GetParam().ending);
    drive.locked([](sim::ObjectDictionary& objects) { objects.find(op::kRecordSlots.index, op::kRecordSlots.subindex)->value = 4; });
    driveSpeed(3, 456);

    connect(main);
    ASSERT_FALSE(program.sequenceWindow().loaded());
    test.messages.shown.clear();
    const std::map<int, QString> speeds = savedSpeeds();
    ASSERT_EQ(speeds.size(), 4u);
    EXPECT_EQ(speeds.at(1), QStringLiteral("777"));
    EXPECT_EQ(speeds.at(3), QStringLiteral("456"));
    EXPECT_EQ(shownTexts(), QStringList({test.state.str(kEditsOfMissingRecords).arg(10)}));
    // The window then shows the same, the edit still unsent, and says nothing more.
    EXPECT_EQ(program.sequenceWindow().showForMenu(), 4);
    SatzbearbeitungLogic& window = program.sequenceWindow().window();
    EXPECT_EQ(speedShown(window, 1), QStringLiteral("777"));
    EXPECT_EQ(speedBack(window, 1), gridcolour::kUnsent);
    EXPECT_EQ(shownTexts().size(), 1);
}

// Saved on the drive the edit was made for, before the record window was
// opened again; then the connection ends once more and the drive's record
// changes: the next connection's file and window hold the drive's record as
// it is now, the edit still put back.
TEST_P(RecordsAcrossReconnect, RecordsReadForAFileAreReadAnewAtTheNextConnection)
{
    for (int record = 0; record < 4; ++record) driveSpeed(record, 100 + record);
    MainWindowLogic& main = load();
    connect(main);
    editSpeed(openRecords(), 1, QStringLiteral("777"));
    endConnection(main, GetParam().ending);

    connect(main);
    ASSERT_FALSE(program.sequenceWindow().loaded());
    std::map<int, QString> speeds = savedSpeeds();
    ASSERT_EQ(speeds.size(), 16u);
    EXPECT_EQ(speeds.at(1), QStringLiteral("777"));
    EXPECT_EQ(speeds.at(2), QStringLiteral("102"));
    endConnection(main, GetParam().ending);
    driveSpeed(2, 333);

    connect(main);
    speeds = savedSpeeds();
    ASSERT_EQ(speeds.size(), 16u);
    EXPECT_EQ(speeds.at(2), QStringLiteral("333"));
    EXPECT_EQ(speeds.at(1), QStringLiteral("777"));
    SatzbearbeitungLogic& window = openRecords();
    EXPECT_EQ(speedShown(window, 2), QStringLiteral("333"));
    EXPECT_EQ(speedBack(window, 2), gridcolour::kWritable);
    EXPECT_EQ(speedShown(window, 1), QStringLiteral("777"));
    EXPECT_EQ(speedBack(window, 1), gridcolour::kUnsent);
}

// A connection on which the drive refused every record read saves what the
// refusals left (no record of the drive's); at the next connection, to the
// drive answering again, the file and the window hold its records.
TEST_P(RecordsAcrossReconnect, RecordsARefusingDriveLeftAreReadAnewFromItWhenItAnswers)
{
    for (int record = 0; record < 4; ++record) driveSpeed(record, 100 + record);
    const auto refusal = std::make_shared<RefusedRecordReads>();
    drive.addBehaviour(refusal);
    MainWindowLogic& main = load();
    connect(main);
    editSpeed(openRecords(), 1, QStringLiteral("777"));
    endConnection(main, GetParam().ending);

    drive.locked([&](sim::ObjectDictionary&) { refusal->on = true; });
    connect(main);
    ASSERT_FALSE(program.sequenceWindow().loaded());
    std::map<int, QString> speeds = savedSpeeds();
    ASSERT_EQ(speeds.size(), 16u);
    ASSERT_NE(speeds.at(2), QStringLiteral("102")); // the refusals' value, not the drive's
    EXPECT_EQ(speeds.at(1), QStringLiteral("777"));
    endConnection(main, GetParam().ending);
    drive.locked([&](sim::ObjectDictionary&) { refusal->on = false; });

    connect(main);
    speeds = savedSpeeds();
    ASSERT_EQ(speeds.size(), 16u);
    EXPECT_EQ(speeds.at(2), QStringLiteral("102"));
    EXPECT_EQ(speeds.at(3), QStringLiteral("103"));
    EXPECT_EQ(speeds.at(1), QStringLiteral("777"));
    SatzbearbeitungLogic& window = openRecords();
    EXPECT_EQ(speedShown(window, 2), QStringLiteral("102"));
    EXPECT_EQ(speedBack(window, 2), gridcolour::kWritable);
    EXPECT_EQ(speedShown(window, 1), QStringLiteral("777"));
    EXPECT_EQ(speedBack(window, 1), gridcolour::kUnsent);
}

INSTANTIATE_TEST_SUITE_P(Program, RecordsAcrossReconnect,
                         ::testing::Values(EndingRow{"Disconnect", Ending::Disconnect},
                                           EndingRow{"DriveLost", Ending::DriveLost}),
                         [](const ::testing::TestParamInfo<EndingRow>& info) { return std::string(info.param.name); });

// Where a parameter file's records came into the program before a connection.
struct FileRoadRow {
    const char* name;
    bool offline;            // loaded offline; else on an earlier connection to the same drive
    const char* speed1;      // record 1's speed saved and shown at the next connection
    quint32 speed1Back;      // and its cell's colour
};

void PrintTo(const FileRoadRow& row, std::ostream* os)
{
    *os << row.name;
}

class FileRecordsAtTheNextConnection : public RecordsProgram, public ::testing::WithParamInterface<FileRoadRow> {};

// A parameter file loaded offline or on an earlier connection, the record
// window not opened since: at the next connection the records saved and
// shown are those the drive holds now (the drive changed record 2 to 333
// meanwhile), with only the edits the file made on this drive's records
// (record 1, loaded as 101 while the drive held 555), still unsent. Offline
// the file's values were no edits: nothing is dropped and nothing is told.
TEST_P(FileRecordsAtTheNextConnection, AreTheRecordsTheDriveHoldsWithTheEditsOfThisDrive)
{
    const FileRoadRow& row = GetParam();
    for (int record = 0; record < 4; ++record) driveSpeed(record, 100 + record);
    MainWindowLogic& main = load();
    connect(main);
    openRecords();
    ASSERT_EQ(savedSpeeds("file").at(2), QStringLiteral("102"));
    main.mnuDisconnect_Click();
    driveSpeed(1, 555);
    if (row.offline) {
        ASSERT_TRUE(program.loadSave().loadParameterFile(fileNamed("file")));
    } else {
        connect(main);
        ASSERT_TRUE(program.loadSave().loadParameterFile(fileNamed("file")));
        main.mnuDisconnect_Click();
    }
    ASSERT_FALSE(program.sequenceWindow().loaded());
    ASSERT_EQ(program.sequenceEditor().gDatenliste.count(), 16);
    driveSpeed(2, 333);

    connect(main);
    test.messages.shown.clear();
    const std::map<int, QString> speeds = savedSpeeds();
    ASSERT_EQ(speeds.size(), 16u);
    EXPECT_EQ(speeds.at(2), QStringLiteral("333"));
    EXPECT_EQ(speeds.at(1), QString::fromLatin1(row.speed1));
    SatzbearbeitungLogic& window = openRecords();
    EXPECT_EQ(speedShown(window, 2), QStringLiteral("333"));
    EXPECT_EQ(speedBack(window, 2), gridcolour::kWritable);
    EXPECT_EQ(speedShown(window, 1), QString::fromLatin1(row.speed1));
    EXPECT_EQ(speedBack(window, 1), row.speed1Back);
    EXPECT_EQ(shownTexts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Program, FileRecordsAtTheNextConnection,
                         ::testing::Values(FileRoadRow{"LoadedOffline", true, "555", gridcolour::kWritable},
                                           FileRoadRow{"LoadedOnAnEarlierConnection", false, "101", gridcolour::kUnsent}),
                         [](const ::testing::TestParamInfo<FileRoadRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qoma::guitest
