// The parameter file against a simulated drive: what a save writes, a round
// trip online and offline, the checks against the connected drive, and a save
// that cannot complete.
#include "FilesFixture.h"

#include "core/StringIds.h"

#include "core/Cp1252.h"
#include "core/MainModul.h"
#include "core/Wait.h"
#include "files/ScriptFile.h"
#include "files/TextFile.h"
#include "support/FifoRelease.h"

#include <QDir>
#include <QLocale>
#include <QMap>
#include <QTimer>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace qoma::guitest {
namespace {

using namespace gui;
using Address = std::pair<qint16, qint16>;

// Decodes a saved file and cuts it at its CR LF pairs, so a line feed standing alone stays inside
// its line. For "a\r\n\r\n" the split gives "a", "" and ""; one empty piece goes and {"a", ""}
// remains, which keeps the blank line that closes the last section visible.
QStringList linesOf(const QByteArray& bytes)
{
    QStringList lines = cp1252::decode(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Gives the entries between a heading and the next empty line or the end of the list. A missing
// heading gives the same empty list as an empty section, so a test that must tell them apart has
// to look for the heading itself.
QStringList sectionOf(const QStringList& lines, const QString& name)
{
    QStringList section;
    const qsizetype start = lines.indexOf(name);
    if (start < 0) return section;
    for (qsizetype i = start + 1; i < lines.size() && !lines[i].isEmpty(); ++i) section << lines[i];
    return section;
}

class ParameterFileTest : public FilesFixture {
protected:
    // Takes a copy of the user values keyed by index and subindex, so it outlives a later
    // replacement of the list. A second parameter at the same address would replace the first
    // one's value; the round trip compares the size of this map with its own count and would show
    // that.
    QMap<Address, double> userValues() const
    {
        QMap<Address, double> values;
        for (const auto& p : list.paraAlleGrpListe[0]->ParaListe) values.insert({p->Index, p->subindex}, p->wertUser);
        return values;
    }
};

TEST_F(ParameterFileTest, SaveWritesHeaderEveryParameterAndTheSectionsInOrder)
{
    connectServo();
    // The program's title and version texts, as its start sets them.
    gui::setProgramTexts(test.state);
    // The device name "QSD-230 ServoAx" and one code 0 at its end.
    driveIdentity("QSD-230 ServoAx", 0);
    drive.define(1, 21, {0x6F417800, 4, sim::Access::ReadOnly});
    // The list's first entry is its hint how to clear it; it is saved as the others.
    window.errors << test.state.str(str::kUseDoubleClickToClear);
    // Ten errors after the hint bring the list to eleven entries, enough to show that the number
    // in front is filled to three digits at 002 as well as at 011.
    for (int i = 1; i <= 10; ++i) window.errors << QStringLiteral("error %1").arg(i);
    // Two of the six rows are set, in the two ways a row can write an address. " 12808" is 50 *
    // 256 + 4 * 2 and must be saved as 50,4; "38.3" must be saved as 38,3, although its row has no
    // name.
    monitor.setMonitorRow(0, QStringLiteral("Timebase"), QStringLiteral(" 12808"));
    monitor.setMonitorRow(2, QString(), QStringLiteral("38.3"));
    param("GEAR_NUMERATOR").wertUser = -25; // an unsent edit is saved
    // A value with a fraction is needed for the locale check below: under a German locale 1474.5
    // could come out as 1474,5, and the comma also separates the fields of the line.
    param("DATSET_START").wertUser = 1474.5;
    // The program's title and version as the start-up set them.
    test.state.gProgramTitle = test.state.str(str::kProgramTitle);
    // Set after setProgramTexts, so that the header line expected below rests on this text and not
    // on the version the program carries.
    test.state.gProgramVersion = QStringLiteral("V1.106 - pending");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // a decimal comma must not reach the file

    const QString path = filePath("saved.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(path));
    // The default locale belongs to the whole process. It goes back to C once the file is written,
    // otherwise later tests would run with the German one.
    QLocale::setDefault(QLocale::c());

    const QByteArray bytes = fileBytes(path);
    // The last section is closed by an empty line too, even when it has no entries.
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n"));
    // Equal counts mean that no line feed stands without its carriage return. This holds because
    // none of the texts set above contains a line feed; a name or an error text may bring one in.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    const QStringList lines = linesOf(bytes);
    // The checks below index the header up to lines[8], so a shorter file has to end the test
    // here.
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[0], QStringLiteral("#FileFormat=QOMA 1"));
    EXPECT_EQ(lines[1], QStringLiteral("#AppPrgName=TARVELIN Drive Commissioning"));
    EXPECT_EQ(lines[2], QStringLiteral("#AppPrgVers=V1.106 - pending"));
    EXPECT_EQ(lines[3], QStringLiteral("#DevPrgNumb=0x00005301"));
    EXPECT_EQ(lines[4], QStringLiteral("#DevPrgVers=0x00000104"));
    // The name has 15 characters and fills 16 places with its code 0. The code is appended as a
    // QChar, since it has to be compared as a character of the line and must not end the text.
    EXPECT_EQ(lines[5], QStringLiteral("#DevDevName=QSD-230 ServoAx") + QChar(u'\0')); // code 0 kept
    EXPECT_EQ(lines[6], QStringLiteral("#DevMotType=0"));
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("#SaveDateTm=")));
    EXPECT_TRUE(lines[8].isEmpty());

    const QStringList parameters = sectionOf(lines, QStringLiteral("[Parameter]"));
    // Hidden parameters count here as well: the section has as many lines as the list has
    // parameters, not just the visible ones.
    EXPECT_EQ(parameters.size(), list.countAll());
    // A line holds index, subindex, user value and the short name in quotes. The -25 was set in
    // the list alone, so it shows that the user value is saved and not the one read from the
    // drive.
    EXPECT_TRUE(parameters.contains(QStringLiteral("38,3,-25,\"Numerator\""))) << parameters.join(u'\n').toStdString();
    EXPECT_TRUE(parameters.contains(QStringLiteral("48,1,1474.5,\"Start\"")));
    // The loop keeps the last hidden parameter it meets; which one does not matter. Its line must
    // carry the value but an empty pair of quotes in place of the name.
    const parameter* hidden = nullptr;
    for (const auto& p : list.paraAlleGrpListe[0]->ParaListe)
        if (p->isHidden) hidden = p.get();
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(parameters.contains(QStringLiteral("%1,%2,%3,\"\"").arg(hidden->Index).arg(hidden->subindex).arg(hidden->wertUser)));

    // The section keeps the position of the rows: 50,4 from row 0 and 38,3 from row 2, with 0,0
    // standing for each row that has no address.
    EXPECT_EQ(sectionOf(lines, QStringLiteral("[Monitoring]")),
              QStringList({"50,4", "0,0", "38,3", "0,0", "0,0", "0,0"}));
    const QStringList errors = sectionOf(lines, QStringLiteral("[SynchronousErrors]"));
    ASSERT_EQ(errors.size(), 11);
    EXPECT_EQ(errors[0], QStringLiteral("001 ") + test.state.str(str::kUseDoubleClickToClear));
    EXPECT_EQ(errors[1], QStringLiteral("002 error 1"));
    EXPECT_EQ(errors[10], QStringLiteral("011 error 10"));
    // The sections in their order; no records, so the motion section is empty and last.
    const qsizetype parameter = lines.indexOf(QStringLiteral("[Parameter]"));
    const qsizetype monitoring = lines.indexOf(QStringLiteral("[Monitoring]"));
    const qsizetype synchronous = lines.indexOf(QStringLiteral("[SynchronousErrors]"));
    EXPECT_TRUE(parameter == 9 && parameter < monitoring && monitoring < synchronous);
    // The file ends in two CR LF pairs and linesOf drops one empty piece, so the blank line after
    // the heading is still there as the last entry.
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({"[MotionSequenceData]", ""}));
    // A save that succeeds makes its path the current parameter file; the test of the failing save
    // checks that the name then stays as it was.
    EXPECT_EQ(test.state.gParameterFileName, path);
}

// Stands in for the record editor on both roads. A save takes its lines from recordFields, and a
// load hands the file to readSatzdaten, which keeps its arguments so that the test can compare
// them.
class TwoFieldRecords : public MotionSequenceServices {
public:
    bool IsSatzverarbeitung() const override { return true; }
    // The lengths are chosen around the column of the text, which starts after 25 characters: 9
    // need 16 blanks, 19 need 6, and 29 are already past it and get none. The large values must
    // come out in full digits, without an exponent.
    QList<MotionSequenceField> recordFields() const override
    {
        return {{3, 48, 16, 3, QStringLiteral("Nummer")},                  // 9 characters of numbers
                {3, 48, 17, -2147483648.0, QStringLiteral("Typ")},          // 19
                {123456, 12345, 30000, 1234567890, QStringLiteral("Long")}}; // 29
    }
    QList<int> recordsLeftOut() const override { return {}; }
    MotionSequenceReading readSatzdaten(const QStringList& fileLines, const QList<qsizetype>& sectionHeads) override
    {
        readFrom = fileLines;
        readHeads = sectionHeads;
        return {true, false};
    }
    // Both stay empty until a load reaches readSatzdaten, so an empty readFrom tells the test that
    // the editor was not asked.
    QStringList readFrom;
    QList<qsizetype> readHeads;
};

TEST_F(ParameterFileTest, MotionSequenceLinesArePaddedToTheirColumnAndReadByTheEditor)
{
    TwoFieldRecords records;
    // The seam is given the address of the local object, so records has to live through the save
    // and the loads that follow.
    loadSave.seams().motionSequences = &records;
    const QString path = filePath("records.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(path));
    const QStringList lines = linesOf(fileBytes(path));
    // The third line runs straight into its "#". Long numbers are not cut to hold the column; they
    // push the text to the right.
    EXPECT_EQ(sectionOf(lines, QStringLiteral("[MotionSequenceData]")),
              QStringList({"3 48 16 3                # Nummer", "3 48 17 -2147483648      # Typ",
                           "123456 12345 30000 1234567890# Long"}));

    installSample(kServoFile);
    EXPECT_FALSE(loadSave.loadParameterFile(path)); // offline, the file names no program to load
    // The refused load stops before it reaches the records, so a file that cannot be opened in
    // full does not touch the editor.
    EXPECT_TRUE(records.readFrom.isEmpty());
    // The sample's header names a program number and version, and installSample has put the
    // description file in place, so this load can build its list offline.
    ASSERT_TRUE(loadSave.loadParameterFile(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/samples/qoma212490_00260.qrx")));
    // The load's own lines of the file: it is not read a second time.
    EXPECT_EQ(records.readFrom, linesOf(fileBytes(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/samples/qoma212490_00260.qrx"))));
    // The heads are positions in the lines passed along with them. The sample has one such
    // section, so the list holds the one index of its heading.
    EXPECT_EQ(records.readHeads, QList<qsizetype>({records.readFrom.indexOf(QStringLiteral("[MotionSequenceData]"))}));
}

// A long file's parse lets the window's events run at a steady pace, before
// anything of the file is taken.
TEST_F(ParameterFileTest, WindowEventsRunWhileALongFileIsParsed)
{
    connectServo();
    param("GEAR_NUMERATOR").wertUser = -25;
    const QString path = filePath("long.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(path));
    QByteArray bytes = fileBytes(path);
    // Puts 3000 further lines in front of [Monitoring], closed by a blank line like the other
    // sections, to make the parse long without adding a parameter value.
    QByteArray comment = "[SCOPE_COMMENT]\r\n";
    for (int n = 0; n < 3000; ++n) comment += "line\r\n";
    bytes.replace("[Monitoring]", comment + "\r\n[Monitoring]");
    ASSERT_TRUE(writeBytes(path, bytes));
    // Differs from the -25 in the file, so the value in the list tells at each moment whether the
    // load has begun to take values.
    param("GEAR_NUMERATOR").wertUser = 5;

    qint64 now = 0;
    // The clock moves on by a full interval each time it is read. Each look at the time therefore
    // finds the next pause due, and the test depends neither on the speed of the machine nor on
    // waiting.
    loadSave.clock = [&now] { return now += Util::PacedEvents::kIntervalMilliseconds; };
    int beforeAnyValue = 0;
    int afterIt = 0;
    QTimer due;
    due.setSingleShot(true);
    // A timer of 0 ms fires the first time events are processed. At that moment the numerator is
    // either still 5, so nothing has been taken, or already the file's value, and the matching
    // counter goes up.
    QObject::connect(&due, &QTimer::timeout,
                     [&] { ++(param("GEAR_NUMERATOR").wertUser == 5 ? beforeAnyValue : afterIt); });
    due.start(0);
    ASSERT_TRUE(loadSave.loadParameterFile(path));
    // If the load had let no events run, the timer would still be pending and would fire here,
    // after the values were taken. It would then count in afterIt and make both expectations fail.
    Util::letEventsRun();
    EXPECT_EQ(beforeAnyValue, 1);
    EXPECT_EQ(afterIt, 0);
    EXPECT_EQ(param("GEAR_NUMERATOR").wertUser, -25);
}

// Without connectServo there is neither an identity nor a program number. The save succeeds all
// the same and keeps each header line in its place, so the positions in the header do not depend
// on a connection.
TEST_F(ParameterFileTest, OfflineSaveWithoutIdentityWritesANameOfZeroCodesAndAnEmptyProgramNumber)
{
    const QString path = filePath("offline.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(path));
    const QStringList lines = linesOf(fileBytes(path));
    EXPECT_EQ(lines[3], QStringLiteral("#DevPrgNumb=0x"));
    // The sixteen places of the name are written even when empty, as code 0 characters. The
    // decoded line has to be compared with real zero characters, since they are part of the file.
    EXPECT_EQ(lines[5], QStringLiteral("#DevDevName=") + QString(16, QChar(u'\0')));
    EXPECT_EQ(lines[6], QStringLiteral("#DevMotType=0"));
}

TEST_F(ParameterFileTest, RoundTripOnlineAndOfflineGivesBackEveryValue)
{
    connectServo();
    param("GEAR_NUMERATOR").wertUser = -25;
    // Taken before the drive is changed, so it holds what the file holds and can serve as the
    // reference for both loads.
    const QMap<Address, double> saved = userValues();
    const QString path = filePath("roundtrip.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(path));

    // The drive changes; a new receive shows its values.
    ASSERT_TRUE(drive.write(38, 3, 7).ok());
    ASSERT_TRUE(drive.write(50, 4, 9).ok());
    // The receive replaces the values in the list by those of the drive: the numerator goes from
    // -25 to 7. Without it the list would still show the saved values and the load would have
    // nothing to prove.
    ASSERT_TRUE(steps.readDeviceParameters());
    ASSERT_EQ(param("GEAR_NUMERATOR").wertGeraet, 7);
    // Cleared so that the check after the load shows the load setting the name, not the save
    // before it.
    test.state.gParameterFileName.clear();

    // Online: writable visible parameters take the file's values as unsent user values.
    ASSERT_TRUE(loadSave.loadParameterFile(path)) << (test.messages.shown.empty() ? "" : test.messages.shown.back().text.toStdString());
    int compared = 0;
    for (const auto& p : list.paraAlleGrpListe[0]->ParaListe) {
        // Read-only and hidden parameters are left out of the comparison, because an online load
        // does not turn their values into edits.
        if (!p->isWritable || p->isHidden) continue;
        EXPECT_EQ(p->wertUser, saved.value({p->Index, p->subindex})) << p->ObjID.toStdString();
        ++compared;
    }
    // Guards the loop itself: if the filter left out nearly everything, the comparisons would pass
    // without having checked much.
    EXPECT_GT(compared, 100);
    EXPECT_EQ(param("GEAR_NUMERATOR").wertGeraet, 7); // nothing was sent
    EXPECT_EQ(drive.value(38, 3), 7u);
    EXPECT_EQ(test.state.gParameterFileName, path);

    // Offline: the file's description file is loaded and every value becomes a device value.
    test.state.gConnectionKind = 0;
    link.releaseComponent();
    // An empty list makes sure that what is compared below was built by the load and is not left
    // over from the connection.
    list.replaceWith(std::move(*list.makeEmptySibling()));
    ASSERT_TRUE(loadSave.loadParameterFile(path)) << (test.messages.shown.empty() ? "" : test.messages.shown.back().text.toStdString());
    compared = 0;
    for (const auto& p : list.paraAlleGrpListe[0]->ParaListe) {
        // value() gives 0 for an address it does not know, which could match a parameter that is
        // 0. Asking contains() first rules that out.
        ASSERT_TRUE(saved.contains({p->Index, p->subindex})) << p->ObjID.toStdString();
        EXPECT_EQ(p->wertGeraet, saved.value({p->Index, p->subindex})) << p->ObjID.toStdString();
        EXPECT_EQ(p->wertUser, p->wertGeraet);
        EXPECT_TRUE(p->wertGeraetValid);
        ++compared;
    }
    // The loop shows that each loaded parameter was saved; the equal count shows that none of the
    // saved ones is missing.
    EXPECT_EQ(compared, saved.size());
    // Program number and version come from the header lines, where they stand as 0x00005301 and
    // 0x00000104; the state holds them without the 0x.
    EXPECT_EQ(test.state.gDeviceProgNumber, QStringLiteral("00005301"));
    EXPECT_EQ(test.state.gDeviceProgVersion, QStringLiteral("00000104"));
    EXPECT_TRUE(test.state.gParameterListValid);

    // Saved again offline, the file carries the same values.
    const QString again = filePath("again.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(again));
    // The first file was written from user values online, the second from the list the first one
    // built offline. Equal sections show that order, names and number format also survive the
    // trip.
    EXPECT_EQ(sectionOf(linesOf(fileBytes(again)), QStringLiteral("[Parameter]")),
              sectionOf(linesOf(fileBytes(path)), QStringLiteral("[Parameter]")));
}

// Whatever the drive's name, the names and the error texts hold, a saved
// file opens again: a carriage return, which would end the line, becomes a
// blank; a line feed alone ends no line and stays, as do long texts and
// Windows-1252 text.
TEST_F(ParameterFileTest, ASavedFileOpensAgainWhateverItsTextsHold)
{
    connectServo();
    // The name carries a line feed and a carriage return of its own, since it comes from the drive
    // and may hold codes that matter to the format of the file.
    driveIdentity("Ax\nB\rC", 0);
    window.errors << QStringLiteral("Fu\u00DF\u2013Test") << QStringLiteral("two\r\nlines") << QStringLiteral("cr\ronly")
                  << QStringLiteral("lf\nonly") << QString(5000, u'e');
    param("GEAR_NUMERATOR").ShortName = QStringLiteral("Nume\r\nrator");
    param("GEAR_DENOMINATOR").ShortName = QString(5000, u'd');
    param("GEAR_NUMERATOR").wertUser = -25;
    const QString path = filePath("texts.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(path));

    const QByteArray bytes = fileBytes(path);
    // Carriage returns are compared here, not line feeds: a lone carriage return must not be left,
    // while a lone line feed is allowed, so the counts of line feeds and CR LF pairs may differ.
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
    const QStringList lines = linesOf(bytes);
    // The carriage return has become one blank, so the name keeps its length: six characters and
    // ten blanks make sixteen. The line feed stays inside the line because linesOf cuts at CR LF
    // only.
    EXPECT_EQ(lines[5], QStringLiteral("#DevDevName=Ax\nB C") + QString(10, u' '));
    const QStringList errors = sectionOf(lines, QStringLiteral("[SynchronousErrors]"));
    ASSERT_EQ(errors.size(), 5);
    EXPECT_EQ(errors[0], QStringLiteral("001 Fu\u00DF\u2013Test"));
    // Checked in the raw bytes as well, since a wrong encoding could be hidden by decoding it the
    // same way: the sharp s must be the single byte DF and the dash the byte 96.
    EXPECT_TRUE(bytes.contains("001 Fu\xDF\x96Test\r\n"));
    // Of a CR LF pair inside a text just the carriage return is replaced, so "two\r\nlines"
    // becomes "two \nlines" and still counts as one line of the file.
    EXPECT_EQ(errors[1], QStringLiteral("002 two \nlines"));
    EXPECT_EQ(errors[2], QStringLiteral("003 cr only"));
    EXPECT_EQ(errors[3], QStringLiteral("004 lf\nonly"));
    EXPECT_EQ(errors[4], QStringLiteral("005 ") + QString(5000, u'e'));
    const QStringList parameters = sectionOf(lines, QStringLiteral("[Parameter]"));
    EXPECT_TRUE(parameters.contains(QStringLiteral("38,3,-25,\"Nume \nrator\"")));
    // The name of 5000 characters is written whole, with its closing quote, and the loads below
    // have to get through that line.
    EXPECT_TRUE(parameters.contains(QStringLiteral("38,4,1,\"") + QString(5000, u'd') + u'"'));

    // Online on the same drive, and offline.
    param("GEAR_NUMERATOR").wertUser = 0;
    // The numerator was set to 0 before this load, so the -25 that follows must come from the
    // file, from the very line whose name holds the line feed.
    ASSERT_TRUE(loadSave.loadParameterFile(path))
        << (test.messages.shown.empty() ? "" : test.messages.shown.back().text.toStdString());
    EXPECT_EQ(param("GEAR_NUMERATOR").wertUser, -25);
    test.state.gConnectionKind = 0;
    link.releaseComponent();
    list.replaceWith(std::move(*list.makeEmptySibling()));
    ASSERT_TRUE(loadSave.loadParameterFile(path))
        << (test.messages.shown.empty() ? "" : test.messages.shown.back().text.toStdString());
    // Offline the value arrives as the device value, where online it arrived as an edit.
    EXPECT_EQ(param("GEAR_NUMERATOR").wertGeraet, -25);
    // Neither of the two loads may have shown a box; the list of messages was not cleared in
    // between.
    EXPECT_TRUE(test.messages.shown.empty());
}

TEST_F(ParameterFileTest, OnlineLoadRefusesAnotherDeviceUnlessListedCompatible)
{
    connectServo();
    driveIdentity("QSD1", 0);
    const QString path = filePath("other.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(path));
    // The file was saved while the drive was named QSD1. With the name changed, file and drive no
    // longer match, while the parameter list stays the same.
    driveIdentity("QSD2", 0);
    param("GEAR_NUMERATOR").wertUser = 3;

    // Expert mode makes no difference for a foreign device: the box offers OK alone and the load
    // is refused. With a motor mismatch, tested next, an expert is asked.
    test.state.gExpertMode = true;
    EXPECT_FALSE(loadSave.loadParameterFile(path));
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("WARNING\r\n\r\nParameter file not compatible to device.\r\n\r\n"
                                                          "\"QSD2\"=Device\r\n\"QSD1\"=Parameter file\r\n"
                                                          "\r\nLoading will be canceled!"));
    // The identity is checked before any value is taken, so the edit made before the refused load
    // is still there.
    EXPECT_EQ(param("GEAR_NUMERATOR").wertUser, 3);

    // The key is the name the connected drive reports, the list holds the names a file may carry
    // for it. QSD1 stands second, so the lookup has to go through the list and not just compare
    // its first entry.
    compatible.insert(QStringLiteral("QSD2"), {QStringLiteral("QSD0"), QStringLiteral("QSD1")});
    EXPECT_TRUE(loadSave.loadParameterFile(path));
}

// Three loads of the same file: without expert mode it is refused, as an expert answering No it is
// refused, and answering Yes it is taken. The numerator of 3 shows after each refusal whether
// anything was taken.
TEST_F(ParameterFileTest, OnlineMotorMismatchAsksTheExpertAndRefusesOthers)
{
    connectServo();
    driveIdentity("QSD", 42);
    const QString path = filePath("motor.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(path));
    driveIdentity("QSD", 43);
    param("GEAR_NUMERATOR").wertUser = 3;
    const QString expected = QStringLiteral("WARNING\r\n\r\nMotor reference not compatible to device.\r\n\r\n"
                                            "\"43\"=Device motor reference\r\n\"42\"=File motor reference\r\n");

    EXPECT_FALSE(loadSave.loadParameterFile(path)); // no expert: OK alone, refused
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, expected + QStringLiteral("\r\nLoading will be canceled!"));
    EXPECT_EQ(test.messages.shown[0].buttons, MessageButtons::Ok);

    test.state.gExpertMode = true;
    // The answers are used up in order, one for each question: No for the next load, Yes for the
    // one after it. The first box had OK alone and came before they were set.
    test.messages.answers = {answer::kNo, answer::kYes};
    EXPECT_FALSE(loadSave.loadParameterFile(path));
    // The boxes add up over the loads, so index 1 is the first question put to the expert.
    EXPECT_EQ(test.messages.shown[1].text, expected + QStringLiteral("\r\nContinue loading?"));
    EXPECT_EQ(test.messages.shown[1].buttons, MessageButtons::YesNo);
    EXPECT_EQ(param("GEAR_NUMERATOR").wertUser, 3);
    EXPECT_TRUE(loadSave.loadParameterFile(path));
    EXPECT_NE(param("GEAR_NUMERATOR").wertUser, 3);
}

// Online the file's values become edits to send: a value the checker for
// the object's type refuses is named with the file, its line and its text,
// and kept nowhere; the others are taken.
TEST_F(ParameterFileTest, OnlineAValueTheCheckerRefusesIsNamedAndNotTaken)
{
    connectServo();
    const QString saved = filePath("saved.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(saved));
    QStringList lines = linesOf(fileBytes(saved));
    const qsizetype numerator = lines.indexOf(QStringLiteral("38,3,1,\"Numerator\""));
    const qsizetype denominator = lines.indexOf(QStringLiteral("38,4,1,\"Denominator\""));
    ASSERT_GT(numerator, 0);
    // indexOf gives -1 for a line that is not there, and writing to lines[-1] would go wrong, so
    // both positions are asserted before they are used.
    ASSERT_GT(denominator, 0);
    // INT32 ends at 2147483647, so this is the first value beyond the range. The neighbouring line
    // gets a valid value, to show that one refusal does not hold up the others.
    lines[numerator] = QStringLiteral("38,3,2147483648,\"Numerator\""); // beyond its INT32
    lines[denominator] = QStringLiteral("38,4,7,\"Denominator\"");
    const QString path = filePath("edited.qrx");
    // linesOf removed one empty piece at the end; joining with CR LF and adding one more pair
    // gives back the file with just the two lines changed.
    ASSERT_TRUE(writeBytes(path, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1()));

    // The load counts as successful although a value was refused; the box is the sign that
    // something was left out.
    ASSERT_TRUE(loadSave.loadParameterFile(path));
    EXPECT_EQ(param("GEAR_NUMERATOR").wertUser, 1);
    EXPECT_EQ(param("GEAR_DENOMINATOR").wertUser, 7);
    ASSERT_EQ(test.messages.shown.size(), 1u);
    const QString text = test.messages.shown[0].text;
    EXPECT_TRUE(text.startsWith(path + QStringLiteral("\r\n"))) << text.toStdString();
    // The message counts lines from 1 and the list from 0, hence the added 1. It quotes the text
    // of the file first and then the value it was read as.
    EXPECT_TRUE(text.contains(QStringLiteral("line %1: \"2147483648\": 2147483648 lies outside the range").arg(numerator + 1)))
        << text.toStdString();
    EXPECT_EQ(drive.value(38, 3), 1u) << "nothing is sent by a load";
}

TEST_F(ParameterFileTest, OnlineAReadOnlyMotorTypeOfZeroTakesTheFilesValueAndNothingElseReadOnlyOrHidden)
{
    connectServo();
    driveIdentity("QSD", 42);
    // The motor type has to be received into the list before the save, since the file is written
    // from the list; that is how the 42 gets into it.
    ASSERT_TRUE(steps.readDeviceParameters());
    const QString path = filePath("motor-zero.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(path));
    driveIdentity("QSD", 0);
    // A second receive brings the 0 of the changed drive into the list. The values set by hand
    // below come after it, because a receive would replace them.
    ASSERT_TRUE(steps.readDeviceParameters());
    parameter& motor = param("DEVICE_MOTTYPE");
    motor.isWritable = false;
    parameter& version = param("MAND_VERSION");
    // The 7 and the 9 below are marks that are in neither the drive nor the file. If the load took
    // a read-only or a hidden parameter, its mark would be gone.
    version.wertUser = 7;
    parameter& timebase = param("FSCOPE_TIMEBASE");
    ASSERT_TRUE(timebase.isHidden);
    timebase.wertUser = 9;

    ASSERT_TRUE(loadSave.loadParameterFile(path)); // a drive reporting motor type 0 asks nothing
    EXPECT_TRUE(test.messages.shown.empty());
    // The one exception among the read-only parameters: the list holds 0 for the motor type, so
    // the 42 of the file is taken and marked as an edit by isConfigBlue.
    EXPECT_EQ(motor.wertUser, 42);
    EXPECT_TRUE(motor.isConfigBlue);
    EXPECT_EQ(version.wertUser, 7);
    EXPECT_EQ(timebase.wertUser, 9);
}

TEST_F(ParameterFileTest, MonitorRowsAndFaultSectionsComeBackFromTheFile)
{
    connectServo();
    const QString path = filePath("rows.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(path));
    QByteArray bytes = fileBytes(path);
    // The saved section begins with the 0,0 of an empty row. The new text puts a fault section in
    // front of it and three addresses behind that first 0,0; the other 0,0 lines of the save
    // follow them.
    bytes.replace("[Monitoring]\r\n0,0\r\n", "[FAULT_1]\r\n60,1,5\r\n60,2,1\r\n\r\n[Monitoring]\r\n0,0\r\n50,4\r\n38,3\r\n999,9\r\n");
    ASSERT_TRUE(writeBytes(path, bytes));

    ASSERT_TRUE(loadSave.loadParameterFile(path));
    // 0,0 takes no row; the object the drive does not answer leaves its row empty.
    EXPECT_EQ(monitor.rows[0].name, QStringLiteral("Timebase"));
    // The address is shown as index * 256 + subindex * 2 with a blank in front: 50 * 256 + 4 * 2 =
    // 12808.
    EXPECT_EQ(monitor.rows[0].address, QStringLiteral(" 12808"));
    EXPECT_EQ(monitor.rows[1].name, QStringLiteral("Numerator"));
    EXPECT_TRUE(monitor.rows[2].address.isEmpty());
    EXPECT_FALSE(faults.gFaultListFromFileLoaded()); // online the error memory is not read

    test.state.gConnectionKind = 0;
    ASSERT_TRUE(loadSave.loadParameterFile(path));
    // Offline no drive has to answer, so the row that stayed empty online now takes its address:
    // 999 * 256 + 9 * 2 = 255762.
    EXPECT_EQ(monitor.rows[2].address, QStringLiteral(" 255762"));
    ASSERT_TRUE(faults.gFaultListFromFileLoaded());
    const QString again = filePath("rows-again.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(again));
    // A save writes the loaded faults back between the parameters and [Monitoring]. The rows have
    // moved up, since the leading 0,0 took none, so 50,4 now comes first and 0,0 follows the three
    // addresses.
    EXPECT_TRUE(fileBytes(again).contains("\r\n\r\n[FAULT_1]\r\n60,1,5\r\n60,2,1\r\n\r\n[Monitoring]\r\n50,4\r\n38,3\r\n999,9\r\n0,0\r\n"));
}

// A FIFO, a folder or a device named as a parameter or script file is
// refused before it is opened, so nothing blocks.
TEST_F(ParameterFileTest, OnlyRegularFilesAreOpened)
{
    connectServo();
    gui::ScriptFile scripts(test.state, link, list);
    const QString fifo = filePath("pipe.qrx");
    const QString script = filePath("pipe.qre");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(script.toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(filePath("folder.qrx")));
    // The three kinds fail differently if opened: a FIFO without a writer blocks the open, a
    // folder can't be read as a file, and /dev/null reads as an empty file. The reason at the end
    // of the message shows that the kind was looked at.
    const std::vector<std::pair<QString, QString>> cases = {
        {fifo, QStringLiteral("is a FIFO, not a regular file")},
        {filePath("folder.qrx"), QStringLiteral("is a folder, not a regular file")},
        {QStringLiteral("/dev/null"), QStringLiteral("is a device, not a regular file")},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path.toStdString());
        test.messages.shown.clear();
        {
            // The watchdog lives for this one load; the block ends before the checks, so its work
            // is over when they run.
            FifoRelease watchdog(path.toLocal8Bit());
            EXPECT_FALSE(loadSave.loadParameterFile(path));
        }
        ASSERT_EQ(test.messages.shown.size(), 1u);
        // The path follows the error text with no blank between them, and the reason comes after a
        // line break.
        EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("Error when reading file") + path + QStringLiteral("\r\n")));
        EXPECT_TRUE(test.messages.shown[0].text.endsWith(reason)) << test.messages.shown[0].text.toStdString();
    }
    test.messages.shown.clear();
    {
        FifoRelease watchdog(script.toLocal8Bit());
        // The script road reports failure as 0 and must refuse the FIFO with the same reason as
        // the parameter file.
        EXPECT_EQ(scripts.loadScriptFile(script), 0);
    }
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.endsWith(QStringLiteral("is a FIFO, not a regular file")));
}

// A file whose name is not UTF-8 is opened and saved by its bytes; a save
// removes what an earlier save of the same file left when it was killed.
TEST_F(ParameterFileTest, FilesAreFoundByTheBytesOfTheirNamesAndKilledSavesCleanedUp)
{
    connectServo();
    const QByteArray folder = QFile::encodeName(test.state.programFolder);
    // Neither E9 followed by a blank nor FF is valid UTF-8, so a path passed through an ordinary
    // UTF-8 conversion would not lead back to these bytes.
    const QByteArray name = folder + "/caf\xE9 \xFF.qrx";
    const QString path = files::pathFromBytes(name);
    EXPECT_EQ(files::pathToBytes(path), name);
    ASSERT_TRUE(loadSave.saveParameterFile(path));
    struct stat info {};
    // stat is given the bytes themselves, past the path conversion. A save and a load that made
    // the same mistake would find each other's file, but not this one.
    EXPECT_EQ(::stat(name.constData(), &info), 0) << "saved under another name";
    param("GEAR_NUMERATOR").wertUser = 3;
    ASSERT_TRUE(loadSave.loadParameterFile(path))
        << (test.messages.shown.empty() ? "" : test.messages.shown.back().text.toStdString());
    EXPECT_EQ(param("GEAR_NUMERATOR").wertUser, param("GEAR_NUMERATOR").wertGeraet);

    // A process that has ended left its temporary file; a running one's stays.
    const pid_t child = ::fork();
    // _exit ends the child at once, without running the exit handlers or writing out the buffers
    // it copied from the test process.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    // Until it is waited for, an ended child still holds its process number. After this call the
    // number belongs to no running process, as it would after a killed save.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const QString big = filePath("big.qrx");
    // The temporary name is the target's name, ".tmp", the number of the process that writes it,
    // "_" and a counter. Here it carries the ended child's number.
    const QString stale = big + QStringLiteral(".tmp%1_0").arg(child);
    // The parent of the test process is alive during the test, so its file stands for a save still
    // at work, which must not lose its file.
    const QString running = big + QStringLiteral(".tmp%1_0").arg(::getppid());
    // Has the ended process's number but belongs to another target; saving big.qrx must clean up
    // after big.qrx alone.
    const QString otherFile = filePath("other.qrx") + QStringLiteral(".tmp%1_0").arg(child);
    for (const QString& file : {stale, running, otherFile}) ASSERT_TRUE(writeBytes(file, "partial"));
    ASSERT_TRUE(loadSave.saveParameterFile(big));
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(running));
    EXPECT_TRUE(QFile::exists(otherFile));
}

TEST(ParameterFilePaths, NamesRoundTripByTheirBytes)
{
    // Valid names stand beside byte sequences that are not UTF-8: a lone byte, an encoded
    // surrogate, an overlong form, a code beyond U+10FFFF and a sequence cut off at the end. A
    // file system may hold them all, so each has to come back byte for byte.
    const QByteArray names[] = {"plain.qrx", "Z\xC3\xA4hler.qrx", "caf\xE9.qrx", "\xF0\x9F\x98\x80.qrx",
                                "\xED\xA0\x80.qrx", "\xC0\xAF", "\xF4\x90\x80\x80", "end\xC3"};
    for (const QByteArray& name : names) EXPECT_EQ(files::pathToBytes(files::pathFromBytes(name)), name) << name.toHex().constData();
    // The round trip alone would also pass with some private coding of the bytes. These two lines
    // require that valid UTF-8 becomes the ordinary character, so that names read correctly and
    // match names typed in.
    EXPECT_EQ(files::pathFromBytes("Z\xC3\xA4hler"), QStringLiteral("Z\u00E4hler"));
    EXPECT_EQ(files::pathToBytes(QStringLiteral("Z\u00E4hler")), QByteArray("Z\xC3\xA4hler"));
}

TEST_F(ParameterFileTest, EverySampleFileLoadsOfflineWithItsDescriptionFile)
{
    for (const char* sample : {"qoma123450_00100", "qoma212490_00260", "qoma402000_00312"}) {
        SCOPED_TRACE(sample);
        // The description file has to be in place before the load, because the list is built from
        // it offline.
        installSample(QString::fromLatin1(sample) + QStringLiteral(".gdb"));
        const QString path = QStringLiteral(QOMA_SOURCE_DIR "/gui/data/samples/") + QString::fromLatin1(sample) +
                             QStringLiteral(".qrx");
        ASSERT_TRUE(loadSave.loadParameterFile(path));
        EXPECT_TRUE(test.messages.shown.empty());
        EXPECT_GT(list.countAll(), 100);
        EXPECT_EQ(test.state.gParameterFileName, path);
        // Works out the name of the description file from the loaded header: 0x5301 is 21249,
        // times 10 gives 212490, and 0x104 is 260, filled to 00260, so qoma212490_00260.gdb. This
        // shows that number and version belong to the sample.
        EXPECT_EQ(QStringLiteral("qoma%1_%2.gdb")
                      .arg(QString::number(test.state.gDeviceProgNumber.toUInt(nullptr, 16) * 10))
                      .arg(test.state.gDeviceProgVersion.toUInt(nullptr, 16), 5, 10, QChar(u'0')),
                 QString::fromLatin1(sample) + QStringLiteral(".gdb"));
    }
}

// A save that cannot complete leaves the old file as it was: a full disk
// and a read-only file system (a small tmpfs; root ignores a folder's mode).
TEST_F(ParameterFileTest, ASaveThatCannotCompleteKeepsTheOldFile)
{
    connectServo();
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "full disk");
        test.messages.shown.clear();
        const QString folder = filePath(readOnly ? "read-only" : "small");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QByteArray mountPoint = folder.toLocal8Bit();
        // tmpfs hands out whole pages, so with pages of 4 KB the small old file already takes up
        // the 4k, and the save finds no room for its new one.
        if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=4k") != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
        // Serves as a scope guard: it unmounts at the end of each pass and also when an ASSERT
        // leaves the test. mountPoint is declared before it and so still exists when the deleter
        // reads the path.
        const std::unique_ptr<const char, void (*)(const char*)> unmount(mountPoint.constData(),
                                                                         [](const char* at) { ::umount(at); });
        const QString path = folder + QStringLiteral("/kept.qrx");
        // Written before the remount, since the read-only file system would refuse it afterwards.
        ASSERT_TRUE(writeBytes(path, "old contents\r\n"));
        if (readOnly) {
            ASSERT_EQ(::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=4k"), 0);
        }
        // A name that differs from the path, to show that a failed save does not make its file the
        // current one.
        test.state.gParameterFileName = QStringLiteral("before.qrx");

        EXPECT_FALSE(loadSave.saveParameterFile(path));
        EXPECT_EQ(fileBytes(path), QByteArray("old contents\r\n"));
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("Error when writing file") + path +
                                                           QStringLiteral("\r\n")));
        // The full disk is named, not an unknown error.
        if (!readOnly) {
            EXPECT_TRUE(test.messages.shown[0].text.endsWith(QStringLiteral("): '") + path +
                                                             QStringLiteral("' keeps its old content")))
                << test.messages.shown[0].text.toStdString();
            EXPECT_TRUE(test.messages.shown[0].text.contains(QStringLiteral("The disk is full")));
        }
        EXPECT_EQ(test.messages.shown[0].title, QStringLiteral("ERROR"));
        EXPECT_EQ(test.messages.shown[0].buttons, MessageButtons::AbortRetryIgnore);
        EXPECT_EQ(test.state.gParameterFileName, QStringLiteral("before.qrx"));
        // The old file is the sole one in the folder, so a failed save also leaves no temporary
        // file behind.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("kept.qrx")});
    }
}

} // namespace
} // namespace qoma::guitest
