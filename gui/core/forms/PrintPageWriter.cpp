/*
 * Writes lines of text, rules and pictures onto printed pages from top to bottom. begin must
 * succeed first, as it sets the font, the scale and the page size that all measuring uses. y_ is
 * the top of the current line: text draws there without moving it, and newLine moves it on.
 * heading and row check for a page break before they draw, and a new page repeats the header.
 */
#include "core/forms/PrintPageWriter.h"

#include "core/AppState.h"
#include "core/services/MessageService.h"
#include "files/PrintAndExport.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPrinter>

namespace qoma::gui {

namespace {

constexpr double kMarginMm = 15.0;
constexpr int kFixedValueColumn = 60;
constexpr int kLookAheadLines = 4;

} // namespace

PrintPageWriter::PrintPageWriter(AppState& state, ObjectAccessServices& access, const ParaListe& list,
                                 QPrinter& printer)
    : state_(state), access_(access), list_(list), printer_(printer)
{
    // The painter's origin is then the corner of the printable area, so x and y count from there
    // and only the width and height of page_ are used.
    printer_.setFullPage(false);
}

bool PrintPageWriter::begin()
{
    if (!painter_.begin(&printer_)) return false;
    font_ = QFont(QStringLiteral("Arial"));
    font_.setPointSizeF(10);
    painter_.setFont(font_);
    // At 1200 dots per inch this is about 47.2 dots to the millimetre.
    dotsPerMm_ = printer_.resolution() / 25.4;
    page_ = printer_.pageLayout().paintRectPixels(printer_.resolution());
    return true;
}

bool PrintPageWriter::end()
{
    return painter_.end();
}

// Letters are counted as widths of "a" in the current font, so this needs begin to have run.
void PrintPageWriter::setValueColumn(int letters)
{
    valueColumn_ = lettersWidth(letters);
}

void PrintPageWriter::outputHeader()
{
    // Starts again at the top, which makes this fit for the first page as well as for those
    // checkNewPage begins.
    y_ = mm(kMarginMm);
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    text(mm(kMarginMm), QStringLiteral("Date: ") + locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
                            locale.toString(now.time(), QLocale::LongFormat));
    // Leaves room for ten letters at the right edge.
    text(page_.width() - lettersWidth(10), QStringLiteral("Page: %1").arg(pageNumber_));
    newLine();
    if (!state_.gParameterFileName.isEmpty()) {
        text(mm(kMarginMm), QStringLiteral("Path: ") + state_.gParameterFileName);
        newLine();
    }
    rule();
    // Read through access_ for every page, so each page break reads the block anew and can show
    // its messages again.
    const IdentificationBlock block = PrintAndExport::readIdentification(access_, list_);
    for (const QString& message : block.messages)
        state_.messages->show(MessageIcon::None, QString(), message, MessageButtons::Ok);
    for (const IdentificationRow& row : block.rows) {
        text(mm(kMarginMm), row.label);
        text(lettersWidth(kFixedValueColumn), row.value);
        newLine();
    }
    // A block that a missing answer ended has no closing line.
    if (block.messages.isEmpty()) rule();
}

void PrintPageWriter::heading(const QString& title, bool bold)
{
    newLine();
    // Checked after the blank line, so that the line counts towards the space used.
    checkNewPage();
    QFont font = font_;
    font.setBold(bold);
    painter_.setFont(font);
    text(mm(kMarginMm), title);
    // Back to the plain font, as the rows that follow draw with whatever font the painter holds.
    painter_.setFont(font_);
    newLine();
}

void PrintPageWriter::row(const QString& name, const QString& value, const QString& unit)
{
    checkNewPage();
    text(mm(kMarginMm), name);
    text(valueColumn_, value + u' ' + unit);
    newLine();
}

void PrintPageWriter::newLine()
{
    y_ += QFontMetricsF(font_, &printer_).lineSpacing();
}

bool PrintPageWriter::picture(const QImage& image, double gapMm)
{
    // The width is the divisor below, so an empty image is turned away here.
    if (image.isNull() || image.width() <= 0) return false;
    const qreal width = page_.width();
    // Scaled to the page's width with its proportions kept: 800 by 600 on a width of 4000 becomes
    // 3000 high.
    const qreal height = width * image.height() / image.width();
    painter_.drawImage(QRectF(0, y_ + mm(gapMm), width, height), image);
    y_ += height;
    return true;
}

qreal PrintPageWriter::mm(double millimetres) const
{
    return millimetres * dotsPerMm_;
}

qreal PrintPageWriter::lettersWidth(int letters) const
{
    return QFontMetricsF(font_, &printer_).horizontalAdvance(QString(letters, u'a'));
}

void PrintPageWriter::text(qreal x, const QString& line)
{
    // drawText places the baseline, so the ascent is added to make y_ the top of the line.
    painter_.drawText(QPointF(x, y_ + QFontMetricsF(font_, &printer_).ascent()), line);
}

void PrintPageWriter::rule()
{
    const qreal at = y_ + mm(1);
    painter_.drawLine(QPointF(0, at), QPointF(page_.width(), at));
    y_ = at + mm(1);
}

// Each new page starts with the full header.
void PrintPageWriter::checkNewPage()
{
    // Room for four lines must be left, so a heading is not parted from its first row. With a line
    // of 200 and a page of 6000, y_ may be 5200 at most.
    if (y_ + kLookAheadLines * QFontMetricsF(font_, &printer_).lineSpacing() <= page_.height()) return;
    printer_.newPage();
    ++pageNumber_;
    outputHeader();
    newLine();
}

} // namespace qoma::gui
