// The printed parameter list, printed to a PDF file and read back with
// pdftotext: the page header with the identification block on every page,
// group and sub-group headings, and each visible parameter with its value.
#include "FilesFixture.h"
#include "support/PdfText.h"

#include "core/forms/ParameterListPrint.h"
#include "files/PrintAndExport.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

namespace qoma::guitest {
namespace {

using namespace gui;

// Adds nothing to the fixture; it gives the printing tests a suite name of their own.
class PrintTest : public FilesFixture {};

TEST_F(PrintTest, EveryPageCarriesTheHeaderAndEveryVisibleParameterIsPrinted)
{
    connectServo();
    driveIdentity("QSD-SIM", 0);
    drive.define(1, 14, {0x54415256, 4, sim::Access::ReadOnly}); // "TARV"
    test.state.gParameterFileName = QStringLiteral("/data/servo.qrx");
    // An edit not sent to the drive, so the printed -25 shows that the list prints user values.
    param("GEAR_NUMERATOR").wertUser = -25;

    const QString pdf = filePath("list.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const int printed = printParameterRows(test.state, link, list, printer);
    // The count is compared with the rows the export road considers visible, so print and export
    // must agree on what is shown.
    EXPECT_EQ(printed, PrintAndExport::visibleRows(list).size());
    EXPECT_GT(printed, 100);
    // The text after << is evaluated only when the check fails, and then there is a message, so
    // front() is not called on an empty list.
    EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
    keepArtefact(pdf, QStringLiteral("parameter-list.pdf"));

    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils) could not read the printout";
    // pdftotext ends a page with a form feed, so the pieces are the pages in order and n + 1 is
    // the page number expected in the header.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    for (qsizetype n = 0; n < pages.size(); ++n) {
        const QString& page = pages[n];
        if (page.trimmed().isEmpty()) continue;
        SCOPED_TRACE(n + 1);
        EXPECT_TRUE(page.contains(QStringLiteral("Date: ")));
        EXPECT_TRUE(page.contains(QStringLiteral("Page: %1").arg(n + 1)));
        EXPECT_TRUE(page.contains(QStringLiteral("Path: /data/servo.qrx")));
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("Manufacturer:\\s+TARV"))));
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("Device Type:\\s+QSD-SIM"))));
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("Prog. Date:\\s+\\d\\d\\."))));
    }
    // The six or more blanks before the name stand for the indentation under its headings, and the
    // value must follow on the same printed line.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\n\\s{6,}Numerator\\s+-25"))));
    // Every visible parameter's short name appears.
    for (const ParameterRow& row : PrintAndExport::visibleRows(list))
        EXPECT_TRUE(text.contains(row.shortName)) << row.shortName.toStdString();
}

} // namespace
} // namespace qoma::guitest
