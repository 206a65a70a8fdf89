// The parameter file's "[MotionSequenceData]" section: the records written by
// the parameter file's save and read back by the editor, offline and online,
// with a point as the only decimal separator whatever the locale, and the
// section's odd lines.
#include "SequenceFixture.h"

#include "files/LoadSave.h"
#include "sequence/RecordNames.h"
#include "sequence/SatzbearbeitungLogic.h"
#include "support/ManualPollTimer.h"

#include <QLocale>
#include <QTextStream>

namespace qoma::guitest {
namespace {

using namespace gui;

// Runs motion records through a parameter file in both directions: loadSave writes and loads whole
// files, while the tests of odd content build a file with writeFile() and call readSatzdaten()
// directly. A section line holds the record number, 48, a subindex and the value. The line with
// subindex 17 creates the record, and later lines fill the fields of a record that already exists,
// so their order matters. gConnectionKind decides what a value read is compared with: 0 is
// offline, and the fixture starts with 4, online.
class SequenceSectionTest : public SequenceFixture {
protected:
    SequenceSectionTest()
    {
        // Counters stand in for the menu and the record window, so a test can tell whether reading
        // records touched either.
        module.hooks().showDatasetMenu = [this] { ++menuShown; };
        module.hooks().unloadRecordWindow = [this] { ++windowUnloads; };
    }
    // The default locale belongs to the whole process. Resetting it in the destructor keeps German
    // from reaching later tests even when an ASSERT ends a test early.
    ~SequenceSectionTest() override { QLocale::setDefault(QLocale::c()); }

    QString path(const char* name) const { return test.state.programFolder + u'/' + QString::fromLatin1(name); }
    // The lines of the section of a saved file.
    QStringList section(const QString& file) const
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        // If the header is missing, indexOf() gives -1: the check below reports it without
        // stopping, and the whole file is returned.
        const qsizetype start = lines.indexOf(QStringLiteral("[MotionSequenceData]"));
        EXPECT_GE(start, 0);
        return lines.mid(start + 1);
    }
    // A parameter file of these lines (its format line first, and an empty
    // "[Parameter]" section when they have none).
    void writeFile(const QString& file, const QStringList& lines)
    {
        QStringList all{QStringLiteral("#FileFormat=QOMA 1")};
        if (!lines.contains(QStringLiteral("[Parameter]"))) all << QStringLiteral("[Parameter]") << QString();
        all << lines;
        QFile f(file);
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((all.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const auto& m : test.messages.shown) texts << m.text;
        return texts;
    }

    // The module is handed over as a seam, which is how saving and loading a parameter file reach
    // the motion records.
    LoadSave loadSave{test.state, access, list,
                      ParameterFileSeams{nullptr, nullptr, &module, nullptr, {},
                                         [](const QString&, const QString&) { return true; }, {}}};
    int menuShown = 0;
    int windowUnloads = 0;
};

TEST_F(SequenceSectionTest, SavedRecordsReadBackOfflineWithAPointWhateverTheLocale)
{
    // German writes 12.5 with a comma, so a save or load that followed the locale would show up in
    // the delay line.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    editor.gDataOutAvailable = true;
    driveRecord(0, 1, 1000, 500, 1);
    driveRecord(1, 0, 0, 0, -1);
    readAllRecords();
    // The file gets the user's value: 12.5 is saved although the drive never received it.
    editor.gDatenliste.item(1).Delay.param().wertUser = 12.5; // an edit not sent
    list.getParameterByName(QStringLiteral("DATSET_MODE"))->wertUser = 0; // the file's record mode
    ASSERT_TRUE(loadSave.saveParameterFile(path("records.qrx")));
    const QStringList lines = section(path("records.qrx"));
    // Each of the 16 records takes 12 lines, 192 in all, and an empty line at index 192 closes the
    // section. The numbers are padded to 25 characters before the comment.
    ASSERT_GE(lines.size(), 16 * 12 + 1);
    EXPECT_EQ(lines[0], QStringLiteral("0 48 9 0").leftJustified(25) + QStringLiteral("# Selentry"));
    EXPECT_EQ(lines[1], QStringLiteral("0 48 17 1").leftJustified(25) + QStringLiteral("# Datatype"));
    // Target lines are told apart by their order: on reading, the first goes to TargetHome and the
    // second to TargetOther. The 1000 of this type 1 record belongs to TargetOther and so stands
    // in the later line.
    EXPECT_EQ(lines[3], QStringLiteral("0 48 18 1000").leftJustified(25) + QStringLiteral("# Datatarget"));
    EXPECT_EQ(lines[8], QStringLiteral("0 48 22 12.5").leftJustified(25) + QStringLiteral("# Datadelay"));
    EXPECT_EQ(lines[16 * 12], QString());

    test.state.gConnectionKind = 0;
    // Emptied first, so that the 16 records found after loading can only come from the file.
    editor.gDatenliste.RemoveAll();
    EXPECT_TRUE(loadSave.loadParameterFile(path("records.qrx")));
    EXPECT_EQ(menuShown, 1);
    EXPECT_EQ(windowUnloads, 1);
    EXPECT_TRUE(editor.gRecordsFromFile);
    ASSERT_EQ(editor.gDatenliste.count(), 16);
    const Datensatz& first = editor.gDatenliste.item(QStringLiteral("0"));
    EXPECT_EQ(first.Delay.param().wertUser, 12.5);
    // With no drive to compare with, the value read is stored as the device value too; otherwise
    // the offline window would show every loaded value as unsent.
    EXPECT_EQ(first.Delay.param().wertGeraet, 12.5); // offline: no unsent edit
    EXPECT_EQ(first.Target().param().wertUser, 1000);
    EXPECT_EQ(first.After.param().wertUser, 1);
    EXPECT_EQ(editor.gDatenliste.item(2).ColEmptyBits, 0x3FC); // type 0, as from the drive

    // The offline window shows the file's records, editable, without unsent edits.
    ManualPollTimer timer;
    SatzbearbeitungLogic window({&editor, &module, &timer, {}, {}});
    ASSERT_TRUE(window.Form_Load());
    EXPECT_EQ(window.state().modeIndex, 0); // the file's mode, not the drive's
    EXPECT_EQ(window.state().flxDatensatz.Cols(), 10);
    EXPECT_EQ(window.state().flxDatensatz.TextMatrix(1, seqcol::kTarget), QStringLiteral("1000"));
    EXPECT_FALSE(window.isAnyFieldYellow());
    // The cell can be edited because type 1 empties no column.
    window.flxDatensatz_Click(1, seqcol::kSpeed);
    EXPECT_TRUE(window.state().txtEingabe.visible);
    window.txtEingabe_Change(QStringLiteral("7"));
    EXPECT_TRUE(window.isAnyFieldYellow());
    // The mark set by loading is gone once the window has taken over the records and one has been
    // edited.
    EXPECT_FALSE(editor.gRecordsFromFile);
}

TEST_F(SequenceSectionTest, OnlineAValueThatDiffersFromTheDriveIsAnUnsentEdit)
{
    const QString file = path("online.qrx");
    // Two target lines again: 0 goes to TargetHome and 300 to TargetOther, the member that type 2
    // uses.
    writeFile(file, {QStringLiteral("[MotionSequenceData]"), QStringLiteral("4 48 9 4                 # Selentry"),
                     QStringLiteral("4 48 17 2                # Datatype"), QStringLiteral("4 48 18 0 # Datatarget"),
                     QStringLiteral("4 48 18 300              # Datatarget"), QStringLiteral("4 48 19 0   # Dataspeed"),
                     QString()});
    // The drive agrees on type and target but has speed 50 where the file says 0, so speed is the
    // field to come out as unsent.
    driveRecord(4, 2, 300, 50, -1);
    editor.gDatacontrol.Mode.param();
    EXPECT_TRUE(module.readSatzdaten(file));
    // The list holds the file's records only, so record 4 is at position 1.
    ASSERT_EQ(editor.gDatenliste.count(), 1);
    Datensatz& record = editor.gDatenliste.item(1);
    EXPECT_EQ(&record.Target(), &record.TargetOther);
    EXPECT_FALSE(record.TargetOther.userDiffersFromDevice());
    EXPECT_TRUE(record.Speed.userDiffersFromDevice());
    EXPECT_EQ(record.Speed.param().wertGeraet, 50);
    EXPECT_TRUE(record.DatensatzChanged(editor));
}

TEST_F(SequenceSectionTest, AHeaderAloneReadsNothingAndChangesNothing)
{
    readAllRecords();
    const QString file = path("empty.qrx");
    writeFile(file, {QStringLiteral("[Parameter]"), QString(), QStringLiteral("[MotionSequenceData]"), QString()});
    // False means that no record was found. The 16 records already in the list must survive this,
    // so a file with an empty section does not wipe what the user has open.
    EXPECT_FALSE(module.readSatzdaten(file));
    EXPECT_EQ(editor.gDatenliste.count(), 16);
    EXPECT_EQ(menuShown, 0);
    EXPECT_FALSE(editor.gRecordsFromFile);
}

TEST_F(SequenceSectionTest, OddLinesAreSkippedAndADuplicateRecordEndsTheReading)
{
    test.state.gConnectionKind = 0;
    const QString file = path("odd.qrx");
    // The 900 is dropped because record 1 does not exist yet, subindex 5 because it is no field,
    // and record 7 because it has no type line. The second type line for record 1 repeats the key
    // "1", which stops the reading before the last line's 5 is stored.
    writeFile(file, {QStringLiteral("[MotionSequenceData]"), QStringLiteral("1 48 19 900 # before its record"),
                     QStringLiteral("1 48 17 1 # Datatype"), QStringLiteral("1 48 5 3 # not a field"),
                     QStringLiteral("7 48 19 4 # no such record"), QStringLiteral("1 48 19 800 # Dataspeed"),
                     QStringLiteral("1 48 17 2 # the same record again"), QStringLiteral("1 48 20 5 # Dataacc"),
                     QString()});
    // Still true after the error, since one record had been read by then; the message is the only
    // sign that the reading broke off.
    EXPECT_TRUE(module.readSatzdaten(file));
    ASSERT_EQ(editor.gDatenliste.count(), 1);
    EXPECT_EQ(editor.gDatenliste.item(1).Speed.param().wertUser, 800);
    EXPECT_NE(editor.gDatenliste.item(1).Accel.param().wertUser, 5);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Error in ModuleSatzbearbeitung readSatzdaten")));
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("457")));
}

// The record number and the subindex as the program rounds numbers, halves
// to the even neighbour; the record keeps the text of its number as its key.
TEST_F(SequenceSectionTest, NumbersAreRoundedWithHalvesToTheEvenNeighbour)
{
    test.state.gConnectionKind = 0;
    const QString file = path("halves.qrx");
    // 2.5 becomes 2, so the lines starting with 2 find this record. 20.5 becomes 20 and 18.5
    // becomes 18, while 16.5 becomes 16 and is skipped; rounded up to 17 it would have created a
    // second record.
    writeFile(file, {QStringLiteral("[MotionSequenceData]"), QStringLiteral("2.5 48 17 1 # Datatype"),
                     QStringLiteral("2 48 20.5 5 # Dataacc"), QStringLiteral("2 48 16.5 2 # no type line"),
                     QStringLiteral("2 48 18.5 7 # Datatarget"), QString()});
    EXPECT_TRUE(module.readSatzdaten(file));
    EXPECT_TRUE(messages().isEmpty());
    ASSERT_EQ(editor.gDatenliste.count(), 1);
    // The key is the text as written, so "2.5" finds the record and number() gives the rounded 2.
    const Datensatz& record = editor.gDatenliste.item(QStringLiteral("2.5"));
    EXPECT_EQ(record.number(), 2);
    EXPECT_EQ(record.Typ.param().wertUser, 1);
    EXPECT_EQ(record.Accel.param().wertUser, 5);
    // A single target line fills TargetHome whatever the type, although type 1 uses TargetOther.
    EXPECT_EQ(record.TargetHome.param().wertUser, 7);
}

// Two records of one number under different texts ("3", "03"): the field
// lines of that number go to the first, as the list's search by number has it.
TEST_F(SequenceSectionTest, FieldLinesOfANumberHeldTwiceGoToTheFirstRecord)
{
    test.state.gConnectionKind = 0;
    const QString file = path("twice.qrx");
    // The keys "3" and "03" differ as text, so the list accepts both, yet each stands for number
    // 3. The field lines come after the "03" record and still go to the first one, so the latest
    // record read is not what decides.
    writeFile(file, {QStringLiteral("[MotionSequenceData]"), QStringLiteral("3 48 17 1 # Datatype"),
                     QStringLiteral("03 48 17 2 # Datatype"), QStringLiteral("3 48 19 700 # Dataspeed"),
                     QStringLiteral("3 48 18 11 # Datatarget"), QStringLiteral("3 48 18 12 # Datatarget"), QString()});
    EXPECT_TRUE(module.readSatzdaten(file));
    EXPECT_TRUE(messages().isEmpty());
    ASSERT_EQ(editor.gDatenliste.count(), 2);
    const Datensatz& first = editor.gDatenliste.item(QStringLiteral("3"));
    const Datensatz& second = editor.gDatenliste.item(QStringLiteral("03"));
    EXPECT_EQ(first.Speed.param().wertUser, 700);
    // Both target lines belong to the first record as well: 11 as its home target and 12 as the
    // other.
    EXPECT_EQ(first.TargetHome.param().wertUser, 11);
    EXPECT_EQ(first.TargetOther.param().wertUser, 12);
    EXPECT_NE(second.Speed.param().wertUser, 700);
    EXPECT_EQ(second.Typ.param().wertUser, 2);
}

TEST_F(SequenceSectionTest, AFileThatCannotBeReadIsReported)
{
    // The failure to open the file does not leave readSatzdaten() as an exception: the caller gets
    // false and the user one message naming the procedure.
    EXPECT_FALSE(module.readSatzdaten(path("missing.qrx")));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Error in ModuleSatzbearbeitung readSatzdaten")));
}

} // namespace
} // namespace qoma::guitest
