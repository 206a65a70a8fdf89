#include "core/forms/ParameterListPrint.h"

#include "core/AppState.h"
#include "core/StringIds.h"
#include "core/services/MessageService.h"
#include "files/PrintAndExport.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace qoma::gui {

namespace {

constexpr double kMarginMm = 15.0;
constexpr int kFixedValueColumn = 60;
constexpr int kLookAheadLines = 4;

class PageWriter {
public:
    PageWriter(AppState& state, ObjectAccessServices& access, const ParaListe& list, QPrinter& printer)
        : state_(state), access_(access), list_(list), printer_(printer)
    {
        printer_.setFullPage(false);
    }

    bool begin()
    {
        if (!painter_.begin(&printer_)) return false;
        font_ = QFont(QStringLiteral("Arial"));
        font_.setPointSizeF(10);
        painter_.setFont(font_);
        dotsPerMm_ = printer_.resolution() / 25.4;
        page_ = printer_.pageLayout().paintRectPixels(printer_.resolution());
        return true;
    }
    void end() { painter_.end(); }

    void setValueColumn(int letters) { valueColumn_ = lettersWidth(letters); }

    void outputHeader()
    {
        y_ = mm(kMarginMm);
        const QLocale locale;
        const QDateTime now = QDateTime::currentDateTime();
        text(mm(kMarginMm), QStringLiteral("Date: ") + locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
                                locale.toString(now.time(), QLocale::LongFormat));
        text(page_.width() - lettersWidth(10), QStringLiteral("Page: %1").arg(pageNumber_));
        newLine();
        if (!state_.gParameterFileName.isEmpty()) {
            text(mm(kMarginMm), QStringLiteral("Path: ") + state_.gParameterFileName);
            newLine();
        }
        rule();
        const IdentificationBlock block = PrintAndExport::readIdentification(access_, list_);
        for (const QString& message : block.messages)
            state_.messages->show(MessageIcon::None, QString(), message, MessageButtons::Ok);
        for (const IdentificationRow& row : block.rows) {
            text(mm(kMarginMm), row.label);
            text(lettersWidth(kFixedValueColumn), row.value);
            newLine();
        }
        rule();
    }

    void heading(const QString& title)
    {
        newLine();
        checkNewPage();
        text(mm(kMarginMm), title);
        newLine();
    }

    void row(const QString& name, const QString& value, const QString& unit)
    {
        checkNewPage();
        text(mm(kMarginMm), name);
        text(valueColumn_, value + u' ' + unit);
        newLine();
    }

    void newLine() { y_ += QFontMetricsF(font_, &printer_).lineSpacing(); }

private:
    qreal mm(double millimetres) const { return millimetres * dotsPerMm_; }
    qreal lettersWidth(int letters) const
    {
        return QFontMetricsF(font_, &printer_).horizontalAdvance(QString(letters, u'a'));
    }
    void text(qreal x, const QString& line)
    {
        painter_.drawText(QPointF(x, y_ + QFontMetricsF(font_, &printer_).ascent()), line);
    }
    void rule()
    {
        const qreal at = y_ + mm(1);
        painter_.drawLine(QPointF(0, at), QPointF(page_.width(), at));
        y_ = at + mm(1);
    }
    // Each new page starts with the full header.
    void checkNewPage()
    {
        if (y_ + kLookAheadLines * QFontMetricsF(font_, &printer_).lineSpacing() <= page_.height()) return;
        printer_.newPage();
        ++pageNumber_;
        outputHeader();
        newLine();
    }

    AppState& state_;
    ObjectAccessServices& access_;
    const ParaListe& list_;
    QPrinter& printer_;
    QPainter painter_;
    QFont font_;
    QRectF page_;
    double dotsPerMm_ = 1;
    qreal y_ = 0;
    qreal valueColumn_ = 0;
    int pageNumber_ = 1;
};

} // namespace

int printParameterRows(AppState& state, ObjectAccessServices& access, const ParaListe& list, QPrinter& printer)
{
    const QList<ParameterRow> rows = PrintAndExport::visibleRows(list);
    PageWriter writer(state, access, list, printer);
    if (!writer.begin()) {
        state.messages->show(MessageIcon::Critical, state.str(str::kError),
                             QStringLiteral("The printer cannot be opened."), MessageButtons::Ok);
        return 0;
    }
    writer.setValueColumn(PrintAndExport::nameColumnChars(rows) + 2);
    writer.outputHeader();
    QString lastGroup;
    QString lastSubgroup;
    bool first = true;
    for (const ParameterRow& row : rows) {
        if (first || row.groupName != lastGroup) writer.heading(QStringLiteral("   ") + row.groupName);
        first = false;
        lastGroup = row.groupName;
        // The sub-group remembered across groups, as the headings show it.
        if (!row.subgroupName.isEmpty() && row.subgroupName != lastSubgroup) {
            writer.heading(QStringLiteral("      ") + row.subgroupName);
            writer.newLine();
            lastSubgroup = row.subgroupName;
        }
        const QString indent = row.subgroupName.isEmpty() ? QString(6, u' ') : QString(12, u' ');
        writer.row(indent + row.shortName, row.value, row.unit);
    }
    writer.end();
    return int(rows.size());
}

void printParameterList(AppState& state, ObjectAccessServices& access, const ParaListe& list, QWidget* owner)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() != QDialog::Accepted) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    printParameterRows(state, access, list, printer);
    QGuiApplication::restoreOverrideCursor();
}

} // namespace qoma::gui
