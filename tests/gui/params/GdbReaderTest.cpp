// The description file reader: what a file puts into the parameter list, and
// that a file it cannot take leaves the list as it was.
#include "GdbFixture.h"
#include "params/GdbReader.h"
#include "params/ParaListe.h"
#include "params/RecorderObjectTable.h"
#include "params/parameter.h"
#include "support/FakeShell.h"
#include "support/FifoRelease.h"
#include "support/RowNames.h"
#include "support/TestState.h"

#include "core/services/MessageService.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QLocale>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qoma::guitest {
namespace {

using namespace gui;
using qoma::test::PrintTo;

class GdbReaderTest : public ::testing::Test {
protected:
    GdbReaderTest() : list(ParameterContext{&test.state, nullptr}) { QLocale::setDefault(QLocale::c()); }

    bool load(const QString& text, const std::string& name = "drive.gdb")
    {
        return list.ladeGdbDatei(writeGdb(test.folder, name, text));
    }

    QStringList names(const GroupList& groups) const
    {
        QStringList result;
        for (const auto& g : groups) result << g->name;
        return result;
    }

    TestState test;
    ParaListe list;
};

TEST_F(GdbReaderTest, LoadsParametersGroupsTextsAndMonitorLists)
{
    ASSERT_TRUE(load(gdbText(kSmallGdb)));
    EXPECT_TRUE(test.messages.shown.empty());
    ASSERT_EQ(names(list.paraAlleGrpListe), QStringList({"Alle Parameter"}));
    EXPECT_EQ(list.countAll(), 8);
    EXPECT_EQ(names(list.paraGruppenListe), QStringList({"Status", "Control", "Gear", "unknown"}));
    EXPECT_EQ(names(list.paraSubGrpListe),
              QStringList({"Status Words", "Control Speed", "Control ", "Gear ", "unknown Net"}));

    const parameter* kp = list.getParameterByName(QStringLiteral("CTRL1_KPN"));
    ASSERT_NE(kp, nullptr);
    EXPECT_EQ(kp->Index, 29);
    EXPECT_EQ(kp->subindex, 3);
    EXPECT_EQ(kp->datentyp, QStringLiteral("UINT16"));
    EXPECT_EQ(kp->nachkomma, 2);
    EXPECT_EQ(kp->wertMin, -100);
    EXPECT_EQ(kp->wertMax, 2500);
    EXPECT_EQ(kp->minmax, QStringLiteral("-1..25"));
    EXPECT_TRUE(kp->isWritable && kp->isPersistent && kp->isTraceable && kp->isConfiguration);
    EXPECT_EQ(kp->ixCAN, QStringLiteral("0x2029"));
    EXPECT_EQ(kp->bezeichnung, QStringLiteral("Speed gain"));
    EXPECT_EQ(kp->einheit, QStringLiteral("1/s"));
    EXPECT_FALSE(kp->isHidden);
    EXPECT_TRUE(kp->showInParamWindow);
    EXPECT_EQ(kp->gruppe->name, QStringLiteral("Control"));
    EXPECT_EQ(kp->subgrp->name, QStringLiteral("Control Speed"));

    const parameter* prg = list.getParameter(1, 1);
    ASSERT_NE(prg, nullptr);
    EXPECT_EQ(prg->wertMin, kNoMinimum);
    EXPECT_EQ(prg->wertMax, kNoMaximum);
    EXPECT_EQ(prg->minmax, QStringLiteral(".."));
    EXPECT_TRUE(prg->isHidden); // no group row
    EXPECT_EQ(prg->gruppe, nullptr);

    const parameter* numerator = list.getParameter(38, 3);
    EXPECT_EQ(numerator->darstmodus, darst::kValueList);
    EXPECT_EQ(numerator->darstCollDisplay, QStringList({"Aus", "Ein"}));

    const parameter* ip = list.getParameter(40, 1);
    EXPECT_EQ(ip->darstmodus, darst::kIpAddress);
    EXPECT_TRUE(ip->isHidden); // empty group name
    EXPECT_EQ(ip->gruppe->name, QStringLiteral("unknown"));

    EXPECT_EQ(list.getParameter(28, 2)->monitoring, QStringLiteral("Status word"));
    EXPECT_EQ(list.getParameter(30, 1)->operateMonitor, QStringLiteral("Operating"));
}

TEST_F(GdbReaderTest, SectionOrderDoesNotMatter)
{
    const QString reordered = gdbText({"[Monitoring]", "28,2,Watch", "", "[Groups]", "28,2,Status,Words", "",
                                       "[ParameterData]", "28,2,STD_STATUSWORD,Status,0,UINT32,0,0,0,,,0,1,,0,0"});
    ASSERT_TRUE(load(reordered));
    const parameter* status = list.getParameter(28, 2);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->monitoring, QStringLiteral("Watch"));
    EXPECT_EQ(status->grpname, QStringLiteral("Status"));
}

TEST_F(GdbReaderTest, NameMapHoldsTheAddressAsRead)
{
    // The number rule reads past blanks: "2 8" is 28.
    ASSERT_TRUE(load(gdbText({"[ParameterData]", "2 8,+2,STATUS,Status,0,UINT32,0,0,0,,,0,0,,0,0"})));
    qint16 index = 0, sub = 0;
    ASSERT_TRUE(list.getIndexSubindex(QStringLiteral("STATUS"), index, sub));
    EXPECT_EQ(index, 28);
    EXPECT_EQ(sub, 2);
    EXPECT_NE(list.getParameter(index, sub), nullptr);
}

TEST_F(GdbReaderTest, NameMapKeepsEverySixteenBitAddress)
{
    // Negative and extreme indexes and subindexes, each half on its own:
    // neither may spill into the other.
    const struct {
        const char* name;
        qint16 index;
        qint16 sub;
    } rows[] = {{"LOWEST", -32768, -32768}, {"HIGHEST", 32767, 32767}, {"NEG_SUB", 1, -2},
                {"NEG_INDEX", -1, 0},       {"ZERO", 0, 0},            {"MIXED", -300, 32767}};
    QStringList lines{QStringLiteral("[ParameterData]")};
    for (const auto& row : rows)
        lines << QStringLiteral("%1,%2,%3,S,0,INT32,0,0,0,,,0,0,,0,0").arg(row.index).arg(row.sub).arg(row.name);
    ASSERT_TRUE(load(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        qint16 index = 7, sub = 7;
        ASSERT_TRUE(list.getIndexSubindex(QString::fromLatin1(row.name).toLower(), index, sub));
        EXPECT_EQ(index, row.index);
        EXPECT_EQ(sub, row.sub);
        const parameter* p = list.getParameter(index, sub);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->ObjID, QString::fromLatin1(row.name));
    }
}

// A file whose own structure shows it incomplete loads what it holds and
// says so once, naming the file and what is missing.
struct IncompleteFile {
    const char* name;
    std::vector<const char*> lines;
    qsizetype parameters; // loaded all the same
    const char* said;     // a part of the warning; nullptr for none
};

const IncompleteFile kIncomplete[] = {
    // Rows naming a parameter the file does not define are skipped without a word.
    {"GroupRowForAnUndefinedParameter",
     {"[ParameterData]", "1,1,A,A,0,INT32,0,0,0,,,0,0,,0,0", "", "[Groups]", "1,1,G,S", "7,3,G,S", "7,4,G,S", "",
      "[ParameterText]", "1,1,T,,0", "", "[Monitoring]", "", "[OperateMonitor]", "1,1,x"},
     1,
     nullptr},
    {"TextAndMonitorRowsForAnUndefinedParameter",
     {"[ParameterText]", "2,1,Second,,0", "1,1,First,,0", "", "[ParameterData]", "1,1,A,A,0,INT32,0,0,0,,,0,0,,0,0",
      "", "[Groups]", "1,1,G,S", "", "[Monitoring]", "2,1,M", "", "[OperateMonitor]", "1,1,x"},
     1,
     nullptr},
    {"CutInsideItsGroups",
     {"#QOMA#", "[ParameterData]", "1,1,A,A,0,INT32,0,0,0,,,0,0,,0,0", "", "[ParameterText]", "1,1,T,,0", "",
      "[Groups]", "1,1,G,S"},
     1,
     "it ends with its section [Groups] and lacks [Monitoring], [OperateMonitor], which follow it"},
    {"NoParameterAtAll", {"#QOMA#", "[ParameterData]", "# a comment"}, 0, "its section [ParameterData] is empty"},
    {"WholeInAnotherOrder",
     {"[ParameterText]", "1,1,T,,0", "", "[OperateMonitor]", "1,1,x", "", "[ParameterData]",
      "1,1,A,A,0,INT32,0,0,0,,,0,0,,0,0", "", "[Groups]", "1,1,G,S", "", "[Monitoring]", "1,1,M"},
     1,
     nullptr},
    {"DataAloneLacksTheOthers",
     {"#QOMA#", "[ParameterData]", "1,1,A,A,0,INT32,0,0,0,,,0,0,,0,0"},
     1,
     "it ends with its section [ParameterData] and lacks [ParameterText], [Groups], [Monitoring], [OperateMonitor], "
     "which follow it"},
};

class IncompleteGdb : public GdbReaderTest, public ::testing::WithParamInterface<IncompleteFile> {};

TEST_P(IncompleteGdb, LoadsWhatItHoldsAndSaysWhatIsMissing)
{
    QStringList lines;
    for (const char* line : GetParam().lines) lines << QString::fromLatin1(line);
    const QString path = writeGdb(test.folder, "part.gdb", lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    ASSERT_TRUE(list.ladeGdbDatei(path));
    EXPECT_EQ(list.countAll(), GetParam().parameters);
    if (!GetParam().said) {
        EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown[0].text.toStdString();
        return;
    }
    ASSERT_EQ(test.messages.shown.size(), 1u);
    const auto& shown = test.messages.shown[0];
    EXPECT_EQ(shown.title, QStringLiteral("WARNING"));
    EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("The device description file is incomplete")))
        << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(path + QStringLiteral(":\r\n- ") + QString::fromLatin1(GetParam().said)))
        << shown.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, IncompleteGdb, ::testing::ValuesIn(kIncomplete), test::RowName());

// The largest sample cut at each of its line ends: every cut the file's
// structure shows is reported, a cut inside the data section too (the file
// then lacks every later section). What it cannot show: a cut inside the
// last section.
TEST_F(GdbReaderTest, TheSampleCutAtEveryLineEndSaysSoWhereItsStructureShows)
{
    QFile sample(QStringLiteral(QOMA_PROGRAM_DIR "/database/qoma212490_00260.gdb"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = sample.readAll().split('\n');
    ASSERT_EQ(lines.size(), 1060); // 1059 lines, each ended
    const auto lineOf = [&lines](const char* header) {
        for (qsizetype at = 0; at < lines.size(); ++at)
            if (lines[at].startsWith(header)) return at + 1;
        return qsizetype(0);
    };
    const qsizetype data = lineOf("[ParameterData]");
    const qsizetype text = lineOf("[ParameterText]");
    const qsizetype lastHeader = lineOf("[OperateMonitor]");
    ASSERT_TRUE(data > 0 && text > data + 300 && lastHeader > text);
    const QString path = QString::fromStdString((test.folder.path() / "cut.gdb").string());
    int silent = 0;
    for (qsizetype kept = 1; kept < 1059; ++kept) {
        SCOPED_TRACE(kept);
        QFile cut(path);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (qsizetype at = 0; at < kept; ++at) cut.write(lines[at] + '\n');
        cut.close();
        test.messages.shown.clear();
        // Cut right after a header, its reader reads past the end: its error
        // comes before the warning.
        const bool afterHeader = lines[kept - 1].startsWith('[');
        ASSERT_EQ(list.ladeGdbDatei(path), !afterHeader);
        const bool unseen = kept > lastHeader;
        ASSERT_EQ(test.messages.shown.size(), unseen ? 0u : afterHeader ? 2u : 1u);
        const QString& warning = test.messages.shown.empty() ? QString() : test.messages.shown.back().text;
        if (kept > data && kept < text) {
            EXPECT_TRUE(warning.contains(QStringLiteral("- it ends with its section [ParameterData] "
                                                        "and lacks [ParameterText], [Groups]")))
                << warning.toStdString();
        }
        silent += unseen ? 1 : 0;
    }
    EXPECT_EQ(silent, 1059 - lastHeader - 1);
    test.messages.shown.clear();
    ASSERT_TRUE(list.ladeGdbDatei(sample.fileName()));
    EXPECT_TRUE(test.messages.shown.empty());
}

// The sample cut at every byte of a row of each kind of section (the data
// section, one in the middle, the last): a cut inside the row says that its
// last line is cut off, first; one at the row's end is what the line-end
// cuts above show. The cut row itself is left out: a data row cut off is no
// parameter (with empty fields, or "...,1,30" for a range of 1..3000).
TEST_F(GdbReaderTest, TheSampleCutInsideARowSaysItsLastLineIsCutOff)
{
    QFile sample(QStringLiteral(QOMA_PROGRAM_DIR "/database/qoma212490_00260.gdb"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray bytes = sample.readAll();
    for (const char* row : {"\r\n48,19,DATSET_DATASPEED,", "\r\n48,19,Dataspeed,", "\r\n41,14,Operating"}) {
        SCOPED_TRACE(row);
        const qsizetype from = bytes.indexOf(row) + 2;
        const qsizetype end = bytes.indexOf("\r\n", from);
        ASSERT_TRUE(from > 2 && end > from);
        for (qsizetype cut = from + 1; cut < end; ++cut) {
            SCOPED_TRACE(cut);
            ParaListe into(ParameterContext{&test.state, nullptr});
            QStringList gaps;
            ASSERT_FALSE(parseGdb(bytes.left(cut), into, {}, &gaps).has_value());
            ASSERT_FALSE(gaps.isEmpty());
            EXPECT_EQ(gaps[0], QStringLiteral("its last line is cut off"));
            const QByteArrayView cutRow(row);
            const parameter* speed = into.getParameter(48, 19);
            if (cutRow.contains("DATSET")) {
                EXPECT_EQ(speed, nullptr);
            } else if (cutRow.contains("Dataspeed")) {
                // Nor does a cut row of a later section set anything.
                ASSERT_NE(speed, nullptr);
                EXPECT_TRUE(speed->bezeichnung.isEmpty()) << speed->bezeichnung.toStdString();
            } else {
                const parameter* follower = into.getParameter(41, 14);
                ASSERT_NE(follower, nullptr);
                EXPECT_TRUE(follower->operateMonitor.isEmpty()) << follower->operateMonitor.toStdString();
            }
        }
    }
}

// Every sample lists the recorder's objects (group 50) as the recorder's
// table fixes them, and no other object there.
TEST_F(GdbReaderTest, TheSamplesListTheRecorderObjectsOfTheRecordersTable)
{
    for (const char* sample : {"qoma123450_00100.gdb", "qoma212490_00260.gdb", "qoma402000_00312.gdb"}) {
        SCOPED_TRACE(sample);
        ASSERT_TRUE(list.ladeGdbDatei(QStringLiteral(QOMA_PROGRAM_DIR "/database/") + QString::fromLatin1(sample)));
        EXPECT_TRUE(test.messages.shown.empty());
        qsizetype inGroup = 0;
        for (const auto& p : list.paraAlleGrpListe[0]->ParaListe) {
            if (p->Index != recobj::kIndex) continue;
            ++inGroup;
            const FixedObject* fixed = recorderObject(p->Index, p->subindex);
            ASSERT_NE(fixed, nullptr) << p->subindex;
            EXPECT_EQ(p->ObjID, QString::fromLatin1(fixed->objId));
            EXPECT_EQ(p->datentyp, QString::fromUtf16(fixed->dataType)) << p->ObjID.toStdString();
        }
        EXPECT_EQ(inGroup, qsizetype(recorderObjectTable().size()));
    }
}

// A FIFO, a folder or a device chosen as a description file (the serial
// dialog's SIM port takes any path) is refused before it is opened.
TEST_F(GdbReaderTest, OnlyRegularFilesAreRead)
{
    ASSERT_TRUE(load(gdbText(kSmallGdb)));
    const QString fifo = QString::fromStdString((test.folder.path() / "pipe.gdb").string());
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = QString::fromStdString((test.folder.path() / "folder.gdb").string());
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::pair<QString, const char*> cases[] = {
        {fifo, "is a FIFO, not a regular file"},
        {folder, "is a folder, not a regular file"},
        {QStringLiteral("/dev/null"), "is a device, not a regular file"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path.toStdString());
        test.messages.shown.clear();
        {
            FifoRelease release(QFile::encodeName(path));
            EXPECT_FALSE(list.ladeGdbDatei(path));
        }
        EXPECT_EQ(list.countAll(), 0);
        ASSERT_EQ(test.messages.shown.size(), 1u);
        const QString& text = test.messages.shown[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Error when reading fileladeGdbDatei") + path + QStringLiteral("\r\n")))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QString::fromLatin1(reason))) << text.toStdString();
    }
}

struct MalformedRow {
    const char* name;
    const char* reader; // the step the message names
    std::vector<const char*> lines;
    qsizetype parameters; // what was read all the same
    const char* says = nullptr; // the end of the message, where it matters
};

// Each file breaks one reader at one row; the rows before stay, and the
// section after it ("[OperateMonitor]", last) is still read.
const MalformedRow kMalformed[] = {
    {"DuplicateNameOtherCase",
     "ladeParameterData",
     {"[ParameterData]", "1,1,NAME,A,0,INT32,0,0,0,,,0,0,,0,0", "1,2,name,B,0,INT32,0,0,0,,,0,0,,0,0",
      "1,3,OTHER,C,0,INT32,0,0,0,,,0,0,,0,0"},
     1,
     "line 3: the name 'name' is given twice"},
    {"IndexBeyond16Bits", "ladeParameterData", {"[ParameterData]", "40000,1,A,A,0,INT32,0,0,0,,,0,0,,0,0"}, 0},
    {"DecimalsBeyond16Bits", "ladeParameterData", {"[ParameterData]", "1,1,A,A,99999,INT32,0,0,0,,,0,0,,0,0"}, 0},
    {"CanSubindexBeyond16Bits", "ladeParameterData", {"[ParameterData]", "1,1,A,A,0,INT32,0,0,0,,,0,0,,-40000,0"}, 0},
    {"EntryValueBeyond32Bits",
     "ladeParameterText",
     {"[ParameterData]", "1,1,A,A,0,INT32,0,0,0,,,0,0,,0,0", "", "[ParameterText]", "1,1,T,,\"3,X=5000000000\""},
     1},
    {"GroupRowIndexBeyond16Bits",
     "ladeGroups",
     {"[ParameterData]", "1,1,A,A,0,INT32,0,0,0,,,0,0,,0,0", "", "[Groups]", "1,70000,G,S"},
     1},
    {"HeaderAsLastLine",
     "ladeOperateMonitor",
     {"[ParameterData]", "1,1,A,A,0,INT32,0,0,0,,,0,0,,0,0", "", "[OperateMonitor]"},
     1,
     "line 4: Input past end of file"},
};

class MalformedGdb : public GdbReaderTest, public ::testing::WithParamInterface<MalformedRow> {};

TEST_P(MalformedGdb, KeepsWhatItsReadersReadAndReportsTheStep)
{
    ASSERT_TRUE(load(gdbText(kSmallGdb), "good.gdb"));

    QStringList lines;
    for (const char* line : GetParam().lines) lines << QString::fromLatin1(line);
    // A last section for every file but the one whose last line is its header.
    if (!lines.last().startsWith(u'['))
        lines << QString() << QStringLiteral("[OperateMonitor]") << QStringLiteral("1,1,Operating");
    const QString path =
        writeGdb(test.folder, "bad.gdb", lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    EXPECT_FALSE(list.ladeGdbDatei(path));

    // The list of before is gone: it holds what the file's readers read.
    EXPECT_EQ(list.countAll(), GetParam().parameters);
    EXPECT_EQ(list.getParameter(29, 3), nullptr);
    qint16 index = 0, sub = 0;
    EXPECT_FALSE(list.getIndexSubindex(QStringLiteral("CTRL1_KPN"), index, sub));
    if (const parameter* first = list.getParameter(1, 1); first && !lines.last().startsWith(u'[')) {
        EXPECT_EQ(first->operateMonitor, QStringLiteral("Operating"));
    }
    // One error, first; the file's cut, if its text shows one, after it.
    ASSERT_GE(test.messages.shown.size(), 1u);
    const auto& shown = test.messages.shown[0];
    EXPECT_EQ(shown.title, QStringLiteral("ERROR"));
    EXPECT_EQ(shown.buttons, MessageButtons::AbortRetryIgnore);
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("Error when reading file") +
                                      QString::fromLatin1(GetParam().reader) + path + QStringLiteral("\r\n")))
        << shown.text.toStdString();
    if (GetParam().says) {
        EXPECT_TRUE(shown.text.endsWith(QString::fromLatin1(GetParam().says))) << shown.text.toStdString();
    }
    for (std::size_t i = 1; i < test.messages.shown.size(); ++i)
        EXPECT_EQ(test.messages.shown[i].title, QStringLiteral("WARNING"));
}

// More decimals than a 32-bit value has digits are taken as the file gives
// them: the value shows with them, and typed values count them.
TEST_F(GdbReaderTest, AnyNumberOfDecimalsIsTaken)
{
    ASSERT_TRUE(load(gdbText({"[ParameterData]", "1,1,A,A,309,INT32,0,0,0,,,0,0,,0,0", "1,2,B,B,11,UINT32,0,0,0,5,,0,0,,0,0"})));
    const parameter* a = list.getParameter(1, 1);
    const parameter* b = list.getParameter(1, 2);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->nachkomma, 309);
    EXPECT_EQ(b->nachkomma, 11);
    EXPECT_EQ(b->minmax, QStringLiteral("5e-11.."));
    EXPECT_EQ(a->getValueAsString(), QStringLiteral("0.") + QString(309, u'0'));
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedGdb, ::testing::ValuesIn(kMalformed), test::RowName());

TEST_F(GdbReaderTest, AnUnreadableFileEmptiesTheListAndNamesTheLoad)
{
    ASSERT_TRUE(load(gdbText(kSmallGdb)));
    const QString missing = QString::fromStdString((test.folder.path() / "missing.gdb").string());
    EXPECT_FALSE(list.ladeGdbDatei(missing));
    EXPECT_EQ(list.countAll(), 0);
    EXPECT_TRUE(list.paraGruppenListe.isEmpty());
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(
        test.messages.shown[0].text.startsWith(QStringLiteral("Error when reading fileladeGdbDatei") + missing));
}

// A file larger than the reader takes in is refused unread; a long line is
// read as any other.
TEST_F(GdbReaderTest, OversizedFileIsRefusedUnread)
{
    ASSERT_TRUE(load(gdbText(kSmallGdb)));
    QByteArray huge(static_cast<qsizetype>(gdb::kMaxFileBytes) + 1, '#');
    const QString path = writeGdb(test.folder, "huge.gdb", QString::fromLatin1(huge));
    EXPECT_FALSE(list.ladeGdbDatei(path));
    EXPECT_EQ(list.countAll(), 0);
    const QString longName(70000, u'x');
    ASSERT_TRUE(load(QStringLiteral("[ParameterData]\r\n1,1,LONG,") + longName +
                         QStringLiteral(",0,INT32,0,0,0,,,0,0,,0,0\r\n"),
                     "longline.gdb"));
    ASSERT_NE(list.getParameter(1, 1), nullptr);
    EXPECT_EQ(list.getParameter(1, 1)->ShortName, longName);
}

TEST_F(GdbReaderTest, LinesEndEitherWayAndTextsKeepTheCodePage)
{
    // LF and CRLF line ends, a section the reader does not know, and a last
    // line without a line end, which is cut off and no row; € ä ß µ are one
    // byte each in the code page.
    const QByteArray bytes =
        "#QOMA#\n[ParameterData]\r\n1,1,EURO,E,0,INT32,0,0,0,,,0,0,,0,0\n"
        "[Other]\r\n1,1,x\r\n\r\n[ParameterText]\r\n1,1,\x80 \xe4\xdf,\xb5m,0\n1,1,Cut,c";
    const QString path = QString::fromStdString((test.folder.path() / "bytes.gdb").string());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_TRUE(list.ladeGdbDatei(path));
    // It is cut and lacks the sections that follow its texts, and says so once.
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.contains(QStringLiteral("its last line is cut off")))
        << test.messages.shown[0].text.toStdString();
    test.messages.shown.clear();
    const parameter* euro = list.getParameter(1, 1);
    ASSERT_NE(euro, nullptr);
    EXPECT_EQ(euro->ObjID, QStringLiteral("EURO"));
    EXPECT_EQ(euro->bezeichnung, QString::fromUtf8("\u20ac \u00e4\u00df"));
    EXPECT_EQ(euro->einheit, QString::fromUtf8("\u00b5m"));

}

TEST_F(GdbReaderTest, KeptTextsAreEachTheirOwn)
{
    ASSERT_TRUE(load(gdbText(kSmallGdb)));
    const auto& all = list.paraAlleGrpListe[0]->ParaListe;
    const auto texts = [](parameter& p) { return std::vector<QString*>{&p.ObjID, &p.ShortName, &p.bezeichnung}; };
    // Deep copies, so that a text changed in place shows against them.
    std::vector<std::string> before;
    for (const auto& p : all)
        for (const QString* text : texts(*p)) {
            before.push_back(text->toStdString());
            // Ends in a null, as Qt's own texts do, for code that hands the
            // characters on.
            if (!text->isEmpty()) {
                EXPECT_EQ(text->utf16()[text->size()], 0) << text->toStdString();
            }
        }
    // Changing each text must leave every other as it was.
    for (const auto& p : all)
        for (QString* text : texts(*p))
            if (!text->isEmpty()) text->append(u'!');
    std::size_t at = 0;
    for (const auto& p : all)
        for (const QString* text : texts(*p)) {
            const std::string& was = before[at++];
            EXPECT_EQ(text->toStdString(), was.empty() ? was : was + '!');
        }
    qint16 index = 0, sub = 0;
    EXPECT_TRUE(list.getIndexSubindex(QStringLiteral("ctrl1_kpn"), index, sub));
    EXPECT_EQ(index, 29);
}

TEST_F(GdbReaderTest, AddressLookupsFindTheFirstInFileOrder)
{
    // Rows out of address order, one address twice; the texts come in
    // another order again.
    ASSERT_TRUE(
        load(gdbText({"[ParameterData]", "50,2,E,E,0,INT32,0,0,0,,,0,0,,0,0", "10,1,A,A,0,INT32,0,0,0,,,0,0,,0,0",
                      "30,5,C,C,0,INT32,0,0,0,,,0,0,,0,0", "10,1,A_AGAIN,A2,0,INT32,0,0,0,,,0,0,,0,0",
                      "-3,7,B,B,0,INT32,0,0,0,,,0,0,,0,0", "", "[ParameterText]", "-3,7,Text B,,0", "50,2,Text E,,0",
                      "10,1,Text A,,0", "30,5,Text C,,0"})));
    struct Case {
        qint16 index, subindex;
        const char* name; // nullptr: none there
        const char* text;
    };
    const Case cases[] = {
        {10, 1, "A", "Text A"},    {-3, 7, "B", "Text B"},    {30, 5, "C", "Text C"},    {50, 2, "E", "Text E"},
        {10, 2, nullptr, nullptr}, {7, -3, nullptr, nullptr}, {5, 30, nullptr, nullptr}, {99, 9, nullptr, nullptr},
        {50, 2, "E", "Text E"},    {10, 1, "A", "Text A"},
    };
    for (const Case& c : cases) {
        const parameter* p = list.getParameter(c.index, c.subindex);
        if (!c.name) {
            EXPECT_EQ(p, nullptr) << c.index << "." << c.subindex;
            continue;
        }
        ASSERT_NE(p, nullptr) << c.index << "." << c.subindex;
        EXPECT_EQ(p->ObjID, QString::fromLatin1(c.name));
        EXPECT_EQ(p->bezeichnung, QString::fromLatin1(c.text));
    }
    EXPECT_TRUE(list.getParameterByName(QStringLiteral("A_AGAIN"))->bezeichnung.isEmpty());
}

// The index is kept up as the rows are read: rows in rising order, an
// address again right after or later, rows that fall back. The first row at
// an address is the one found.
TEST_F(GdbReaderTest, AddressIndexKeptWhileReadingFindsTheFirstRow)
{
    struct File {
        const char* name;
        std::vector<std::pair<int, int>> rows; // index, subindex; named R0, R1, ...
    };
    const File files[] = {
        {"Rising", {{1, 1}, {1, 2}, {2, 0}, {300, 7}}},
        {"SameRightAfter", {{1, 1}, {1, 2}, {1, 2}, {2, 0}}},
        {"SameLater", {{1, 1}, {1, 2}, {2, 0}, {1, 2}, {3, 0}}},
        {"FallsBackOnce", {{5, 0}, {6, 0}, {2, 0}, {7, 0}}},
        {"NegativeIndexesLast", {{1, 0}, {-1, 0}, {-2, 0}}},
    };
    for (const File& file : files) {
        QStringList lines{QStringLiteral("[ParameterData]")};
        for (std::size_t row = 0; row < file.rows.size(); ++row)
            lines << QStringLiteral("%1,%2,R%3,S,0,INT32,0,0,0,,,0,0,,0,0")
                         .arg(file.rows[row].first)
                         .arg(file.rows[row].second)
                         .arg(row);
        ASSERT_TRUE(load(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), std::string(file.name) + ".gdb"))
            << file.name;
        for (std::size_t row = 0; row < file.rows.size(); ++row) {
            const auto [index, subindex] = file.rows[row];
            const auto first = std::find(file.rows.begin(), file.rows.end(), file.rows[row]) - file.rows.begin();
            // Twice: a lookup right after one at the same address too.
            for (int again = 0; again < 2; ++again) {
                const parameter* p = list.getParameter(static_cast<qint16>(index), static_cast<qint16>(subindex));
                ASSERT_NE(p, nullptr) << file.name << " " << index << "." << subindex;
                EXPECT_EQ(p->ObjID, QStringLiteral("R%1").arg(first)) << file.name << " " << index << "." << subindex;
            }
        }
        // Every other row, as a section without a row for each parameter asks.
        for (std::size_t row = 0; row < file.rows.size(); row += 2) {
            const auto [index, subindex] = file.rows[row];
            const auto first = std::find(file.rows.begin(), file.rows.end(), file.rows[row]) - file.rows.begin();
            const parameter* p = list.getParameter(static_cast<qint16>(index), static_cast<qint16>(subindex));
            ASSERT_NE(p, nullptr) << file.name << " " << index << "." << subindex;
            EXPECT_EQ(p->ObjID, QStringLiteral("R%1").arg(first)) << file.name << " " << index << "." << subindex;
        }
        EXPECT_EQ(list.getParameter(4, 0), nullptr) << file.name;
    }
}

TEST_F(GdbReaderTest, ValueListsAreAsIfReadForEachParameter)
{
    // Parameters share list texts; 1's row comes again, which appends to its
    // lists and must not change what the others get.
    ASSERT_TRUE(
        load(gdbText({"[ParameterData]", "1,1,P1,P1,0,INT32,1,1,0,,,0,0,,0,0", "2,1,P2,P2,0,INT32,1,0,0,,,0,0,,0,0",
                      "3,1,P3,P3,2,INT32,1,0,0,,,0,0,,0,0", "4,1,P4,P4,0,INT32,1,0,0,,,0,0,,0,0",
                      "5,1,P5,P5,0,INT32,1,0,0,,,0,0,,0,0", "6,1,P6,P6,0,INT32,1,0,0,,,0,0,,0,0",
                      "7,1,P7,P7,0,INT32,1,0,0,,,0,0,,0,0", "", "[ParameterText]", "1,1,T,,\"3,Off,On\"",
                      "2,1,T,,\"3,Off,On\"", "3,1,T,,\"4,a=1,b=2\"", "4,1,T,,\"4,a=1,b=2\"", "1,1,T,,\"3,Off,On\"",
                      "5,1,T,,\"3,Off,On\"", "6,1,T,,\"4,LIMP=0,a=1\"", "7,1,T,,\"3,X=7,Y\""})));
    struct Case {
        qint16 index;
        std::vector<const char*> texts; // the parameter's list texts in file order
        qint16 mode;
        QStringList display, value;
    };
    const Case cases[] = {
        {1, {"3,Off,On", "3,Off,On"}, darst::kValueList, {"Off", "On", "Off", "On"}, {"0", "1", "0", "1"}},
        {2, {"3,Off,On"}, darst::kValueList, {"Off", "On"}, {"0", "1"}},
        {3, {"4,a=1,b=2"}, darst::kScaled, {"a", "b"}, {"1", "2"}}, // a bit list without its marker
        {4, {"4,a=1,b=2"}, darst::kScaled, {"a", "b"}, {"1", "2"}},
        {5, {"3,Off,On"}, darst::kValueList, {"Off", "On"}, {"0", "1"}},
        {6, {"4,LIMP=0,a=1"}, darst::kBitList, {"LIMP", "a"}, {"0", "1"}},
        {7, {"3,X=7,Y"}, darst::kValueList, {"X", "Y"}, {"7", "8"}},
    };
    for (const Case& c : cases) {
        const parameter* p = list.getParameter(c.index, 1);
        ASSERT_NE(p, nullptr) << c.index;
        EXPECT_EQ(p->darstmodus, c.mode) << c.index;
        EXPECT_EQ(p->darstCollDisplay, c.display) << c.index;
        EXPECT_EQ(p->darstCollValue, c.value) << c.index;
        // The same as the parameter's own reading of its texts.
        parameter alone;
        alone.isPersistent = p->isPersistent;
        alone.nachkomma = p->nachkomma;
        for (const char* text : c.texts) alone.setDarstModus(QString::fromLatin1(text));
        EXPECT_EQ(p->darstmodus, alone.darstmodus) << c.index;
        EXPECT_EQ(p->darstCollDisplay, alone.darstCollDisplay) << c.index;
        EXPECT_EQ(p->darstCollValue, alone.darstCollValue) << c.index;
    }
    // Shared lists part when one parameter's list is changed.
    list.getParameter(2, 1)->darstCollDisplay[0] = QStringLiteral("Changed");
    EXPECT_EQ(list.getParameter(5, 1)->darstCollDisplay[0], QStringLiteral("Off"));
}

// The load's count reaches the progress window at the pace of its events,
// and always for the first line and for the last, whatever that pace: the
// window ends the load as the last count leaves it. A row is a pace: the
// progress steps (1 the first; countBelowLast of them come before the first
// that counts as much as the last) at which the interval has passed.
struct ProgressPace {
    const char* name;
    bool (*due)(int step, int countBelowLast);
};

void PrintTo(const ProgressPace& row, std::ostream* out)
{
    *out << row.name;
}

class DescriptionLoadProgress : public GdbReaderTest, public ::testing::WithParamInterface<ProgressPace> {
protected:
    // The counts the progress window was told by one load of path.
    QList<qint32> countsTold(const QString& path)
    {
        FakeShell window(test.state);
        EXPECT_TRUE(list.ladeGdbDatei(path));
        QList<qint32> counts;
        for (const QString& call : window.recordedProgress.callsOf(QStringLiteral("Count ")))
            counts << call.mid(6).toInt();
        return counts;
    }
};

TEST_P(DescriptionLoadProgress, TellsTheFirstCountAndTheLastAndNeverGoesBack)
{
    // A first line of one character: the first count is 1.
    const QString path = writeGdb(test.folder, "paced.gdb", QStringLiteral("#\r\n") + gdbText(kSmallGdb));
    // Every step due: every count told, the measure of the paced load.
    list.pacedEvents() = Util::PacedEvents(0);
    const QList<qint32> every = countsTold(path);
    ASSERT_GE(every.size(), 12);
    ASSERT_EQ(every.first(), 1);
    const int countBelowLast = int(every.indexOf(every.last()));
    ASSERT_GE(countBelowLast, 9);

    // The clock moves on by one interval at each due step, and only there.
    int step = 0;
    int intervals = 0;
    const ProgressPace& pace = GetParam();
    list.pacedEvents() = Util::PacedEvents(Util::PacedEvents::kIntervalMilliseconds, [&] {
        ++step;
        if (pace.due(step, countBelowLast)) ++intervals;
        return qint64(intervals) * Util::PacedEvents::kIntervalMilliseconds;
    });
    const QList<qint32> told = countsTold(path);
    ASSERT_EQ(step, every.size()); // one look at the clock for each count
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.first(), 1);
    EXPECT_EQ(told.last(), every.last());
    for (qsizetype k = 1; k < told.size(); ++k) EXPECT_GE(told[k], told[k - 1]) << "count " << k;
    EXPECT_LT(told.size(), every.size());
}

INSTANTIATE_TEST_SUITE_P(
    Paces, DescriptionLoadProgress,
    ::testing::Values(
        // Two intervals while the lines are split, none from there to the end.
        ProgressPace{"IntervalsEndBeforeTheLastCount",
                     [](int step, int countBelowLast) {
                         return step == countBelowLast / 3 || step == 2 * countBelowLast / 3;
                     }},
        // Every step from the third on: the second's count is passed by.
        ProgressPace{"EveryStepFromTheThird", [](int step, int) { return step >= 3; }}),
    [](const ::testing::TestParamInfo<ProgressPace>& info) { return std::string(info.param.name); });

TEST(GdbSampleFiles, ProgramFolderFilesLoadWhole)
{
    TestState test;
    ParaListe list(ParameterContext{&test.state, nullptr});
    const QDir database(QStringLiteral(QOMA_PROGRAM_DIR "/database"));
    const auto files = database.entryList({QStringLiteral("*.gdb")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 3);
    qsizetype largest = 0;
    for (const auto& name : files) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(list.ladeGdbDatei(database.filePath(name)));
        EXPECT_TRUE(test.messages.shown.empty());
        largest = std::max(largest, list.countAll());
        // Names the program looks up by feature.
        for (const char* name : {"MAND_STARTUPMSG", "DEVICE_MOTTYPE", "PARAM_DEFAULTS", "STD_STATUSWORD"}) {
            qint16 index = 0, sub = 0;
            EXPECT_TRUE(list.getIndexSubindex(QString::fromLatin1(name), index, sub)) << name;
        }
        EXPECT_FALSE(list.paraGruppenListe.isEmpty());
    }
    EXPECT_GE(largest, 300);
}

// The rows of a description file's [ParameterData]: index and subindex.
std::vector<std::pair<qint16, qint16>> describedAddresses(const QString& path)
{
    QFile file(path);
    std::vector<std::pair<qint16, qint16>> addresses;
    if (!file.open(QIODevice::ReadOnly)) return addresses;
    bool inside = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inside = line == "[ParameterData]";
        } else if (inside && !line.isEmpty() && !line.startsWith('#')) {
            const QList<QByteArray> fields = line.split(',');
            addresses.emplace_back(static_cast<qint16>(fields[0].toInt()), static_cast<qint16>(fields[1].toInt()));
        }
    }
    return addresses;
}

// The sample drives show the tool as it is used: every parameter is named
// for what it sets, with no numbered stand-ins, and a bit list shows its "no
// bit set" entry (value 0, first) for a value none of its bits names, never
// its first bit.
TEST(GdbSampleFiles, ParametersAreNamedForWhatTheySetAndBitListsSayWhenNoBitIsSet)
{
    const QRegularExpression standIn(
        QStringLiteral("_(LIMIT|FILTER|OFFSET|SCALE|RAMP|DELAY|WINDOW|TOL|GAIN|MODE|CFG|SEL)[0-9]+$"));
    TestState test;
    ParaListe list(ParameterContext{&test.state, nullptr});
    const QDir database(QStringLiteral(QOMA_PROGRAM_DIR "/database"));
    for (const auto& name : database.entryList({QStringLiteral("*.gdb")}, QDir::Files, QDir::Name)) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(list.ladeGdbDatei(database.filePath(name)));
        const auto addresses = describedAddresses(database.filePath(name));
        ASSERT_GT(addresses.size(), 100u);
        int bitLists = 0;
        for (const auto& [index, subindex] : addresses) {
            parameter* p = list.getParameter(index, subindex);
            ASSERT_NE(p, nullptr) << index << "." << subindex;
            EXPECT_FALSE(standIn.match(p->ObjID).hasMatch()) << p->ObjID.toStdString();
            if (p->darstmodus != darst::kBitList) continue;
            ++bitLists;
            std::uint32_t named = 0;
            for (const QString& value : p->darstCollValue) named |= static_cast<std::uint32_t>(value.toLongLong());
            std::uint32_t unnamed = 1;
            while (unnamed & named) unnamed <<= 1;
            EXPECT_EQ(p->darstCollValue.value(0).toStdString(), "0") << p->ObjID.toStdString();
            p->wertUser = unnamed;
            EXPECT_EQ(p->getValueAsString().toStdString(), p->darstCollDisplay.value(0).toStdString()) << p->ObjID.toStdString();
            EXPECT_NE(p->getValueAsString().toStdString(), "LIMP") << p->ObjID.toStdString();
        }
        EXPECT_GT(bitLists, 0);
        // The mode status with a bit no entry names.
        parameter* modeStatus = list.getParameterByName(QStringLiteral("DCOM_STATUSWORD"));
        ASSERT_NE(modeStatus, nullptr);
        modeStatus->wertUser = 0x4000;
        EXPECT_EQ(modeStatus->getValueAsString().toStdString(), "None");
    }
}

} // namespace
} // namespace qoma::guitest
