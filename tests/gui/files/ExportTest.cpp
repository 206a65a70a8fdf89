// The parameter list's CSV export against the simulated drive: the
// identification block, one row per visible parameter with its group path,
// a field with a comma in double quotes (read back by Python's csv module),
// and an identification name the list lacks read as an object that did not
// answer.
#include "FilesFixture.h"

#include "files/PrintAndExport.h"

#include <QProcess>

namespace qoma::guitest {
namespace {

using namespace gui;

class ExportTest : public FilesFixture {};

// A field with a comma is enclosed in double quotes; nothing else changes,
// quotes inside a text included.
TEST_F(ExportTest, OnlyAFieldWithACommaIsQuoted)
{
    const std::pair<const char*, const char*> rows[] = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "say \"hi\""},
        {"a, \"b\"", "\"a, \"b\"\""},
        {"", ""},
    };
    for (const auto& [text, quoted] : rows)
        EXPECT_EQ(PrintAndExport::quoteCsvField(QString::fromLatin1(text)), QString::fromLatin1(quoted)) << text;
}

TEST_F(ExportTest, IdentificationValuesAreDecodedAsTheDriveHoldsThem)
{
    connectServo();
    drive.define(1, 14, {0x54415256, 4, sim::Access::ReadOnly}); // "TARV"
    drive.define(1, 15, {0x454C494E, 4, sim::Access::ReadOnly}); // "ELIN"
    drive.define(1, 16, {0, 4, sim::Access::ReadOnly});
    drive.define(1, 17, {0, 4, sim::Access::ReadOnly});
    driveIdentity("QSD-SIM", 0);
    drive.define(1, 22, {1, 4, sim::Access::ReadOnly});
    drive.define(1, 23, {0x80000002, 4, sim::Access::ReadOnly});
    drive.define(1, 1, {1234, 4, sim::Access::ReadOnly});
    drive.define(1, 2, {1234, 4, sim::Access::ReadOnly});
    drive.define(1, 24, {0x14032026, 4, sim::Access::ReadOnly});
    drive.define(1, 25, {5, 4, sim::Access::ReadOnly});
    const IdentificationBlock block = PrintAndExport::readIdentification(link, list);
    EXPECT_TRUE(block.messages.isEmpty()) << block.messages.join(u'\n').toStdString();
    QStringList rows;
    for (const IdentificationRow& row : block.rows) rows << row.label + u'=' + row.value;
    EXPECT_EQ(rows, QStringList({
                        // Zero codes stay.
                        QStringLiteral("Manufacturer:=TARVELIN") + QString(8, QChar(u'\0')),
                        "Device Type:=QSD-SIM         ",
                        QStringLiteral("Material No:=%1").arg(0x2026ull * 4294967296ull + 5),
                        // The high word above the low double word, which is unsigned:
                        // 1 and 0x80000002 give 6442450946.
                        QStringLiteral("Serial No:=%1").arg(1ull * 4294967296ull + 0x80000002ull),
                        "Prog. No:=123.4",
                        "Prog. Vers:=V1.234",
                        "Prog. Date:=14.03.2026",
                    }));
}

// A name the list lacks is read as an object that did not answer: a
// required row then ends the block with its message, the device type shows
// code 0 for the missing part; no object is read in its place.
TEST_F(ExportTest, AMissingIdentificationNameIsAnObjectThatDidNotAnswer)
{
    connectServo();
    driveIdentity("QSD-SIM", 0);
    const struct {
        const char* missing;
        const char* message; // none: the block is whole
        int rows;
    } cases[] = {
        {"MAND_VENDOR2", "Fehler beim Lesen von Objekt (1.14-17) MAND.VENDOR1-4", 0},
        {"MAND_PNAME4", nullptr, 7},
        {"MAND_SERNUM1", "Fehler beim Lesen von Objekt 1.22-23 NAMD_SERNUM1-2", 3},
        {"MAND_DATE", "Fehler beim Lesen von Objekt 1.3 MAND_DATE", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        ParaListe named;
        ASSERT_TRUE(named.ladeGdbDatei(databasePath(kServoFile)));
        named.internNameListe.removeIf([&](const QString& name, quint32) {
            return name.compare(QString::fromLatin1(c.missing), Qt::CaseInsensitive) == 0;
        });
        drive.clearAccessLog();
        const IdentificationBlock block = PrintAndExport::readIdentification(link, named);
        EXPECT_EQ(block.messages, c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList());
        ASSERT_EQ(block.rows.size(), qsizetype(c.rows));
        if (c.rows > 1) {
            const bool cut = QByteArrayView(c.missing) == "MAND_PNAME4";
            EXPECT_EQ(block.rows[1].value, cut ? QStringLiteral("QSD-SIM").leftJustified(12) + QString(4, QChar(u'\0'))
                                               : QStringLiteral("QSD-SIM").leftJustified(16));
        }
        for (const auto& access : drive.accessLog()) EXPECT_FALSE(access.index == 0 && access.subindex == 0);
    }
}

TEST_F(ExportTest, TheExportReadsBackWithPythonsCsvModule)
{
    connectServo();
    // A group name with a comma and a unit with a quote.
    parameter& numerator = param("GEAR_NUMERATOR");
    numerator.einheit = QStringLiteral("rev \"motor\"");
    ASSERT_NE(numerator.gruppe, nullptr);
    numerator.gruppe->name = QStringLiteral("Gear, ratio");
    test.state.gParameterFileName = QStringLiteral("/tmp/a,b.qrx");
    const QString path = filePath("export.csv");

    const auto written = Aufzeichnung::exportParameterList(test.state, link, list, path);
    ASSERT_TRUE(written);
    const QList<ParameterRow> rows = PrintAndExport::visibleRows(list);
    EXPECT_EQ(*written, rows.size());
    EXPECT_GT(*written, 100);
    ASSERT_FALSE(test.messages.shown.empty());
    EXPECT_EQ(test.messages.shown.back().text, QString::number(*written) + QStringLiteral(" Parameters written"));

    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,sys\n"
                                 "rows=list(csv.reader(open(sys.argv[1],encoding='cp1252',newline='')))\n"
                                 "for r in rows: print(len(r), '|'.join(r))\n"),
                  path});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList out = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(out.size(), 10);
    EXPECT_TRUE(out[0].startsWith(QStringLiteral("2 Date:|")));
    EXPECT_EQ(out[1], QStringLiteral("2 Path:|/tmp/a,b.qrx"));
    EXPECT_TRUE(out.contains(QStringLiteral("6 Name|Value|Unit|Idx|Sub|Raw value")));
    const qsizetype header = out.indexOf(QStringLiteral("6 Name|Value|Unit|Idx|Sub|Raw value"));
    EXPECT_EQ(out.size() - header - 1, rows.size());
    QString numeratorLine;
    for (const QString& line : out)
        if (line.contains(QStringLiteral("|38|3|"))) numeratorLine = line;
    EXPECT_TRUE(numeratorLine.contains(QStringLiteral("|rev \"motor\"|38|3|1"))) << numeratorLine.toStdString();
    EXPECT_TRUE(numeratorLine.startsWith(QStringLiteral("6 Gear, ratio.")) && numeratorLine.contains(QStringLiteral("Numerator|")))
        << numeratorLine.toStdString();
}

TEST_F(ExportTest, AFileThatCannotBeWrittenIsReported)
{
    connectServo();
    const QString path = filePath("no-such-folder/export.csv");
    EXPECT_FALSE(Aufzeichnung::exportParameterList(test.state, link, list, path));
    ASSERT_FALSE(test.messages.shown.empty());
    EXPECT_TRUE(test.messages.shown.back().text.startsWith(QStringLiteral("Error when writing file") + path + QStringLiteral("\r\n")));
    EXPECT_EQ(test.messages.shown.back().buttons, MessageButtons::AbortRetryIgnore);
}

} // namespace
} // namespace qoma::guitest
