// The motion-sequence records across the end of a connection and the next
// connect, the program on its own serial Modbus link: an edit not yet sent
// outlives the record window's unload, but the records it was kept with
// are not shown as the drive's at the next connect. Every record is read
// anew from the drive (a record changed in the drive meanwhile shows what
// the drive holds), the edit comes back unsent (yellow) on the drive it was
// made for, and another drive's records come without it.
#include "SerialRecordsProgram.h"

#include "qoma/sim/FaultSwitches.h"
#include "qoma/sim/MotionSequence.h"
#include "qoma/sim/OperationObjects.h"
#include "sequence/MotionSequenceWindow.h"
#include "sequence/RecordNames.h"
#include "sequence/SatzbearbeitungLogic.h"

#include <QTest>

#include <ostream>

namespace qoma::guitest {
namespace {

using namespace gui;
namespace op = sim::op;

constexpr int kLossLimitMilliseconds = 30000;
// The drive's serial number (object 1.23), which tells two drives of one kind apart.
constexpr std::uint16_t kSerialIndex = 1;
constexpr std::uint16_t kSerialSub = 23;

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

class RecordsAcrossReconnect : public SerialRecordsProgram, public ::testing::WithParamInterface<EndingRow> {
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
};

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

INSTANTIATE_TEST_SUITE_P(Program, RecordsAcrossReconnect,
                         ::testing::Values(EndingRow{"Disconnect", Ending::Disconnect},
                                           EndingRow{"DriveLost", Ending::DriveLost}),
                         [](const ::testing::TestParamInfo<EndingRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qoma::guitest
