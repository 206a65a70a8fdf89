// The record model against the simulated drive: binding fields as private
// copies, the record types and their empty columns, the cell colours, the
// record list built from the drive and its transfers, and the set-up tests.
#include "SequenceFixture.h"

#include "core/GuiError.h"
#include "sequence/RecordGrid.h"
#include "sequence/RecordNames.h"

namespace qoma::guitest {
namespace {

using namespace gui;

// Checks the rule behind sending, change detection and cell colours: a field holds the user's
// value (wertUser) apart from the drive's (wertGeraet), and a difference between them is an unsent
// edit. The transfer tests fill gDatenliste with readAllRecords(), change a record on one side,
// run one transfer and compare both sides, reading the drive through driveField(). List positions
// count from 1 and drive records from 0, so item(3) is record 2, while item() with a string looks
// up the record's key, its number as text.
class SequenceModelTest : public SequenceFixture {};

TEST_F(SequenceModelTest, APrivateCopyKeepsItsOwnValuesAndAnUnknownNameBindsNothing)
{
    // With false, InitParam() gives the field its own copy of the list's parameter, so 777 stays
    // out of the list until setOrginalWertUser() carries it over.
    tParam speed;
    ASSERT_TRUE(speed.InitParam(editor, QStringLiteral("DATSET_DATASPEED"), false));
    EXPECT_TRUE(speed.isPrivateCopy());
    EXPECT_TRUE(speed.isWritable);
    speed.param().wertUser = 777;
    EXPECT_NE(list.getParameterByName(QStringLiteral("DATSET_DATASPEED"))->wertUser, 777);
    EXPECT_TRUE(speed.setOrginalWertUser(editor));
    EXPECT_EQ(list.getParameterByName(QStringLiteral("DATSET_DATASPEED"))->wertUser, 777);

    // After a failed InitParam() the field can still be used: param() returns a parameter with an
    // empty name, so callers must go by the return value to notice the failure.
    tParam unknown;
    EXPECT_FALSE(unknown.InitParam(editor, QStringLiteral("DATSET_NOSUCH"), false));
    EXPECT_EQ(unknown.IndRow, 0);
    EXPECT_EQ(unknown.param().ShortName, QString());

    tParam own;
    ASSERT_TRUE(own.InitParam(editor, QStringLiteral("MONC_NACT"), true));
    // There is no copy to set when the field is bound with true, so the call is refused; the
    // address comparison shows that field and list share one parameter.
    EXPECT_FALSE(own.setCopyWertUsert(5));
    EXPECT_EQ(&own.param(), list.getParameterByName(QStringLiteral("MONC_NACT")));
}

TEST_F(SequenceModelTest, RecordTypesDecideTheEmptyColumnsAndTheTarget)
{
    struct Case {
        double type;
        qint32 bits;
        bool known;
        bool home;
    };
    // Bit n of the mask empties column n: 0x3FC covers columns 2 to 9 and 0x3F0 columns 4 to 9.
    // Type 7 is unknown, which gives false and a mask of 0, so no column is emptied. Type 3 alone
    // uses the home target.
    const Case cases[] = {{0, 0x3FC, true, false}, {1, 0, true, false}, {2, 0, true, false},
                          {3, 0, true, true},      {4, 0x3F0, true, false}, {7, 0, false, false}};
    editor.gDataOutAvailable = true;
    Datensatz record;
    record.InitDatensatz(editor, 0);
    for (const Case& c : cases) {
        record.Typ.param().wertUser = c.type;
        // Works from the type's user value, so an edited type takes effect before it is sent. The
        // call also copies the mask into the fields' isColEmptyBit flags, which are checked below.
        EXPECT_EQ(record.updateColEmptyBits(editor), c.known) << c.type;
        EXPECT_EQ(record.ColEmptyBits, c.bits) << c.type;
        EXPECT_EQ(&record.getTarget(), c.home ? &record.TargetHome : &record.TargetOther) << c.type;
        EXPECT_EQ(record.Speed.isColEmptyBit, (c.bits & (1 << seqcol::kSpeed)) != 0) << c.type;
        // TargetHome follows the target column's bit even for the types whose target is
        // TargetOther.
        EXPECT_EQ(record.TargetHome.isColEmptyBit, (c.bits & (1 << seqcol::kTarget)) != 0) << c.type;
        EXPECT_FALSE(record.Delay.isColEmptyBit) << c.type;
    }
}

TEST_F(SequenceModelTest, TheListIsBuiltFromEveryDriveRecord)
{
    // Records 0, 1 and 5 are found again as item(1), item("1") and item(6), which exercises both
    // ways of looking up a record.
    driveRecord(0, 1, 1000, 500, 1);
    driveRecord(1, 2, -250, 800, 3);
    driveRecord(5, 3, 17, 100, -1);
    readAllRecords();
    const Datensatz& first = editor.gDatenliste.item(1);
    EXPECT_EQ(first.Typ.param().wertGeraet, 1);
    EXPECT_EQ(first.TargetOther.param().wertUser, 1000);
    EXPECT_EQ(first.Speed.param().wertUser, 500);
    EXPECT_EQ(first.SpeedUnit, QStringLiteral("rpm"));
    const Datensatz& second = editor.gDatenliste.item(QStringLiteral("1"));
    EXPECT_EQ(second.TargetOther.param().wertUser, -250);
    EXPECT_EQ(second.After.param().darstmodus, darst::kValueList);
    // The follow-on record is chosen from a list with one entry for each of the 16 records, and
    // the text shown for 3 has a leading space.
    EXPECT_EQ(second.After.param().darstCollDisplay.size(), 16);
    EXPECT_EQ(second.After.param().getValueAsString(), QStringLiteral(" 3"));
    // A homing record keeps its target in the home member; the other holds the default.
    Datensatz& homing = editor.gDatenliste.item(6);
    EXPECT_EQ(&homing.Target(), &homing.TargetHome);
    EXPECT_EQ(homing.TargetHome.param().wertUser, 17);
    EXPECT_EQ(homing.TargetOther.param().wertUser, homing.TargetOther.param().wertDefault);
    EXPECT_EQ(editor.gRecordGridCols, 14);
}

TEST_F(SequenceModelTest, SendingWritesOnlyChangedRecordsAndTheirChangedFields)
{
    readAllRecords();
    Datensatz& record = editor.gDatenliste.item(3);
    // False here means that there was nothing to send; a failed write gives false too, so the
    // result alone does not tell the two apart.
    EXPECT_FALSE(record.sendDatensatz(editor)); // nothing changed: nothing written
    record.Typ.param().wertUser = 1;
    // Called for its effect: it picks TargetHome or TargetOther from the edited type, and Target()
    // then refers to that pick. An edit made before this step could land in the wrong member.
    record.getTarget();
    record.Target().param().wertUser = 4321;
    record.Delay.param().wertUser = 250;
    EXPECT_TRUE(record.DatensatzChanged(editor));
    // With -1 the whole list is gone through, but record 2 is the only one with differences.
    // Afterwards its device values match the user's, so it no longer counts as changed.
    editor.gDatenliste.sendDataListe(editor, -1);
    EXPECT_EQ(driveField(2, sim::op::kRecordTarget), 4321);
    EXPECT_EQ(driveField(2, sim::op::kRecordDelay), 250);
    EXPECT_EQ(driveField(2, sim::op::kRecordType), 1);
    EXPECT_FALSE(record.DatensatzChanged(editor));
    EXPECT_EQ(driveField(1, sim::op::kRecordTarget), 0);
}

TEST_F(SequenceModelTest, AFailedFieldLeavesTheLaterFieldsUnsent)
{
    readAllRecords();
    Datensatz& record = editor.gDatenliste.item(2);
    record.Typ.param().wertUser = 2;
    record.getTarget();
    record.Target().param().wertUser = 99;
    record.Speed.param().wertUser = 1234;
    record.After.param().wertUser = 4;
    // The fault hits the speed, which is written after type and target and before the next record.
    // Type 2 and target 99 therefore stay in the drive, with no rollback, while the next record
    // keeps its old -1.
    faults({sim::op::kRecordSpeed, false});
    EXPECT_FALSE(record.sendDatensatz(editor));
    EXPECT_EQ(driveField(1, sim::op::kRecordType), 2);
    EXPECT_EQ(driveField(1, sim::op::kRecordTarget), 99);
    EXPECT_EQ(driveField(1, sim::op::kRecordNext), -1);
    // Both the field that failed and the one never tried remain unsent edits, so the user's values
    // are not lost.
    EXPECT_TRUE(record.Speed.userDiffersFromDevice());
    EXPECT_TRUE(record.After.userDiffersFromDevice());
    EXPECT_FALSE(record.Typ.userDiffersFromDevice());
}

TEST_F(SequenceModelTest, ReceivingOneRecordTakesTheDrivesValuesAndTellsOfANewType)
{
    readAllRecords();
    // Changes the drive behind the list's back: the list still holds type 0 for record 4 until the
    // receive below, and the step from 0 to 4 is what triggers the callback, once.
    driveRecord(4, 4, 55, 66, 2);
    int typeChanges = 0;
    editor.gDatenliste.receiveDataListe(editor, 4, [&typeChanges] { ++typeChanges; });
    const Datensatz& record = editor.gDatenliste.item(5);
    EXPECT_EQ(typeChanges, 1);
    EXPECT_EQ(record.ColEmptyBits, 0x3F0);
    EXPECT_EQ(record.Target().param().wertUser, 55);
    EXPECT_EQ(record.After.param().wertGeraet, 2);
    EXPECT_EQ(editor.gDatenliste.item(4).Speed.param().wertUser, 0); // the others untouched
}

TEST_F(SequenceModelTest, CellsShowUnsentEditsEmptyColumnsAndReadOnlyFields)
{
    editor.gDataOutAvailable = true;
    readAllRecords();
    RecordGrid grid;
    grid.setCols(16);
    // Clears row 1 so that the two AddItem() calls below create rows 1 and 2, the rows that the
    // fields are bound to.
    grid.RemoveItem(1);
    Datensatz& typeZero = editor.gDatenliste.item(1); // the drive's records start as type 0
    Datensatz& typeOne = editor.gDatenliste.item(2);
    for (const int row : {1, 2}) {
        grid.AddItem(QString());
        Datensatz& r = row == 1 ? typeZero : typeOne;
        for (auto [field, col] : {std::pair{&r.Nummer, seqcol::kNumber}, {&r.Typ, seqcol::kType},
                                  {&r.Target(), seqcol::kTarget}, {&r.Speed, seqcol::kSpeed}}) {
            // The row and column stored in a field tell updateFlxListe() which cell to colour.
            // Target() is bound while both records are type 0; type 1 uses TargetOther as well, so
            // the binding still holds after the type edit below.
            field->IndRow = static_cast<qint16>(row);
            field->IndCol = static_cast<qint16>(col);
        }
    }
    typeOne.Typ.param().wertUser = 1;
    // Editing the type does not refresh the mask by itself. Without this call the record would
    // keep the mask 0x3FC of type 0 and its target and speed would be painted as empty.
    typeOne.updateColEmptyBits(editor);
    typeOne.Speed.isWritable = false;
    typeOne.Speed.param().wertUser = 5; // read-only and changed: still yellow
    // Set to true beforehand so that the false checked below can only come from updateFlxListe()
    // meeting an unsent edit.
    editor.gNoUnsentEdits = true;
    editor.gDatenliste.updateFlxListe(editor, grid, true, -1);
    EXPECT_EQ(grid.cell(1, seqcol::kTarget)->back, gridcolour::kEmpty);
    // Text and background share one colour, so the value in an empty column cannot be seen.
    EXPECT_EQ(grid.cell(1, seqcol::kTarget)->fore, gridcolour::kEmpty);
    EXPECT_EQ(grid.cell(1, seqcol::kSpeedUnit)->back, gridcolour::kEmpty);
    EXPECT_EQ(grid.cell(1, seqcol::kType)->back, gridcolour::kWritable);
    EXPECT_EQ(grid.cell(2, seqcol::kType)->back, gridcolour::kUnsent);
    EXPECT_EQ(grid.cell(2, seqcol::kSpeed)->back, gridcolour::kUnsent);
    EXPECT_EQ(grid.cell(2, seqcol::kTarget)->back, gridcolour::kWritable);
    EXPECT_EQ(grid.cell(2, seqcol::kSpeedUnit)->back, gridcolour::kReadOnlyBack);
    EXPECT_FALSE(editor.gNoUnsentEdits);
    // With the edit gone the read-only colours show again, as an unsent edit takes precedence over
    // them.
    typeOne.Speed.param().wertUser = typeOne.Speed.param().wertGeraet;
    editor.gDatenliste.updateFlxListe(editor, grid, true, 1);
    EXPECT_EQ(grid.cell(2, seqcol::kSpeed)->back, gridcolour::kReadOnlyBack);
    EXPECT_EQ(grid.cell(2, seqcol::kSpeed)->fore, gridcolour::kReadOnlyText);
}

TEST_F(SequenceModelTest, FeatureTestsFollowTheNamesTheListKnows)
{
    EXPECT_TRUE(module.IsSatzverarbeitung());
    EXPECT_FALSE(test.state.gNoMotionSequence);
    EXPECT_TRUE(module.IsDataOut());
    // The names are held in lower case here, although parameters are asked for in upper case. Each
    // feature test hangs on its own name, and IsSatzverarbeitung() also records a failure in
    // gNoMotionSequence.
    list.internNameListe.remove(QStringLiteral("datset_dataoutend"));
    EXPECT_FALSE(module.IsDataOut());
    list.internNameListe.remove(QStringLiteral("datset_start"));
    EXPECT_FALSE(module.IsSatzverarbeitung());
    EXPECT_TRUE(test.state.gNoMotionSequence);
}

TEST_F(SequenceModelTest, ADuplicateKeyIsRefusedAndTheListStays)
{
    editor.gDatenliste.Add(std::make_shared<Datensatz>(), QStringLiteral("3"));
    // The refusal comes as an exception, so a caller that reads records from outside has to catch
    // it.
    EXPECT_THROW(editor.gDatenliste.Add(std::make_shared<Datensatz>(), QStringLiteral("3")), GuiError);
    EXPECT_EQ(editor.gDatenliste.count(), 1);
}

// A key is free again once its record is removed, alone or with all others.
TEST_F(SequenceModelTest, ARemovedRecordsKeyCanBeAddedAgain)
{
    editor.gDatenliste.Add(std::make_shared<Datensatz>(), QStringLiteral("3"));
    editor.gDatenliste.Add(std::make_shared<Datensatz>(), QStringLiteral("4"));
    EXPECT_TRUE(editor.gDatenliste.Remove(QStringLiteral("3")));
    EXPECT_NO_THROW(editor.gDatenliste.Add(std::make_shared<Datensatz>(), QStringLiteral("3")));
    // Removing "3" must free that key alone: "4" is still in the list and is refused until
    // RemoveAll() has run.
    EXPECT_THROW(editor.gDatenliste.Add(std::make_shared<Datensatz>(), QStringLiteral("4")), GuiError);
    EXPECT_TRUE(editor.gDatenliste.RemoveAll());
    EXPECT_NO_THROW(editor.gDatenliste.Add(std::make_shared<Datensatz>(), QStringLiteral("4")));
    EXPECT_EQ(editor.gDatenliste.count(), 1);
}

TEST_F(SequenceModelTest, TheSequenceControlBindsItsObjects)
{
    module.erzeugeDatacontrol();
    EXPECT_EQ(editor.gNposName, QStringLiteral("MONC_PREFUSR"));
    EXPECT_FALSE(editor.gReducedRecordMode);                     // the sample's mode is 1
    EXPECT_EQ(editor.gDatacontrol.Ack.param().wertGeraet, 16384);
    // The two placeholder entries show that setzeBetriebsart() replaces what the list held and
    // does not append to it.
    QStringList modes{QStringLiteral("a"), QStringLiteral("b")};
    editor.gDatacontrol.setzeBetriebsart(modes);
    EXPECT_EQ(modes, QStringList({QStringLiteral("Direct record selection"), QStringLiteral("Sequential records")}));
    // An unedited mode is not written.
    int writes = 0;
    access.onAccess = [&writes](qint16, qint16) { ++writes; };
    // The hook is installed after erzeugeDatacontrol(), so accesses made while binding are not
    // counted.
    editor.gDatacontrol.sendDatacontrol();
    EXPECT_EQ(writes, 0);
    list.internNameListe.remove(QStringLiteral("monc_pref"));
    // The position name is chosen while binding, so the removal shows only after a second call,
    // which falls back to MONC_PACTUSR.
    module.erzeugeDatacontrol();
    EXPECT_EQ(editor.gNposName, QStringLiteral("MONC_PACTUSR"));
}

} // namespace
} // namespace qoma::guitest
