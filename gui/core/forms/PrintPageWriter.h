#pragma once
// The pages of the tool's print-outs: the page header (date, page number, the
// current parameter file, the device identification block read afresh from
// the drive), headings and rows in millimetres with a 15 mm margin, Arial 10,
// a value column measured in letters "a", a page break that repeats the
// header, and pictures across the page's width. The parameter list and the
// recording print through it.

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

class QImage;
class QPrinter;

namespace qoma::gui {

struct AppState;
class ObjectAccessServices;
class ParaListe;

class PrintPageWriter {
public:
    PrintPageWriter(AppState& state, ObjectAccessServices& access, const ParaListe& list, QPrinter& printer);

    // False when the printer cannot be opened.
    bool begin();
    // Ends the document; false when the printer reported a failure.
    bool end();

    void setValueColumn(int letters);
    void outputHeader();
    // An empty line, the page-break check, then the text at the margin.
    void heading(const QString& title, bool bold = false);
    void row(const QString& name, const QString& value, const QString& unit);
    void newLine();
    // The picture as wide as the page, below the current position plus
    // gapMm; the position moves on by the picture's height (its last gapMm
    // lie below the new position). False for an empty picture.
    bool picture(const QImage& image, double gapMm);

private:
    qreal mm(double millimetres) const;
    qreal lettersWidth(int letters) const;
    void text(qreal x, const QString& line);
    void rule();
    void checkNewPage();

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

} // namespace qoma::gui
