/*
 * Turns the recording window's state and comment into a flat list of print items, in the order
 * they go on paper. recordingOutline reads the state without changing it and builds its items
 * through heading, line and row, showing depth by blanks before the name. The comment comes last,
 * cut up by commentRows. Nothing here knows the page: printRecordingPages walks the list and uses
 * its names to place the value column.
 */
#include "recordwindow/RecordingPrintout.h"

#include "core/DeviceConfigFiles.h"
#include "core/StringTable.h"

#include <QRegularExpression>

namespace qoma::gui {

namespace {

constexpr int kCommentRowLength = 80;
// The caption of the tune tab's label beside the signal form.
constexpr int kLabelSignal = 2305;

PrintItem heading(const QString& text, bool bold, bool gapAfter)
{
    return {PrintItem::Kind::Heading, text, {}, {}, bold, gapAfter};
}

PrintItem line(const QString& text = {})
{
    return {PrintItem::Kind::Line, text, {}, {}, false, false};
}

PrintItem row(const QString& name, const QString& value, const QString& unit = {})
{
    return {PrintItem::Kind::Row, name, value, unit, false, false};
}

// A combo with nothing chosen (index -1), or an index past its items, gives an empty text, so the
// row is still listed.
QString selected(const ComboControl& combo)
{
    return combo.index >= 0 && combo.index < combo.items.size() ? combo.items[combo.index] : QString();
}

QString noEquals(QString text)
{
    return text.replace(QLatin1Char('='), QLatin1Char(' '));
}

} // namespace

QStringList commentRows(const QString& comment)
{
    // The comment keeps its line breaks escaped (a break typed in the comment
    // window is a lone line feed): every kind of break starts a new line.
    static const QRegularExpression escapedBreak(QStringLiteral(R"(\\r\\n)"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // The pair stands first in the pattern: a carriage return with its line feed is one break,
    // where the single characters would make two and add an empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString plain = comment;
    plain.replace(escapedBreak, QStringLiteral("\n"));
    QStringList lines = Util::unescapeCrLf(plain).split(lineBreak);
    // Splitting an empty text gives one empty line, so an empty comment ends with no rows. Only
    // one is dropped: "a" with two breaks behind it keeps one blank row.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QStringList rows;
    for (QString line : lines) {
        // An escaped backslash prints as the one the user typed.
        line.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        // The cutting loop below adds nothing for an empty line, so its blank row is added here.
        if (line.isEmpty()) {
            rows << QString();
            continue;
        }
        for (qsizetype at = 0; at < line.size(); at += kCommentRowLength) rows << line.mid(at, kCommentRowLength);
    }
    return rows;
}

QList<PrintItem> recordingOutline(const RecordWindowLogic::State& w, const QString& comment,
                                  const StringTable& strings)
{
    const auto s = [&strings](int id) { return strings.text(id); };
    const QString in3(3, QLatin1Char(' '));
    const QString in6(6, QLatin1Char(' '));
    const QString in12(12, QLatin1Char(' '));
    QList<PrintItem> out;
    out << line(QStringLiteral(" "));
    out << heading(in3 + s(2282), true, true);
    // The first signal in the value column, the others behind it as the unit.
    QString others;
    // Signals A, B and C give the value "A" and the unit ", B, C".
    for (const QString& signal : w.listSignale.mid(1, kMaxSignals - 1)) others += QStringLiteral(", ") + signal;
    out << row(in6 + s(2283), w.listSignale.value(0), others);
    out << row(in6 + s(2285), selected(w.cbTimebase));
    out << row(in6 + noEquals(s(2286)), w.labelSamplesWert.trimmed());

    out << heading(in3 + s(2287), true, true);
    // The text, not selected(): checkTriggerText leaves the index at -1 for a typed address, which
    // would then print as nothing.
    out << row(in6 + noEquals(s(2288)), w.cbTrigger.text);
    out << row(in6 + noEquals(s(2289)), selected(w.cbSlope));
    const int slope = w.cbSlope.index;
    const bool binary = slope == 4 || slope == 5;
    out << row(in6 + noEquals(w.labelVal1), w.txtVal1.trimmed(), binary ? s(2293) : QString());
    // Slope 2 lists the first value only, 4 both with a unit, 6 both without one.
    if (slope > 3) out << row(in6 + noEquals(w.labelVal2), w.txtVal2.trimmed(), binary ? s(2294) : QString());
    out << row(in6 + noEquals(s(2295)), w.txtDelay.trimmed(), s(2297));
    out << row(in6 + noEquals(s(2298)), w.txtFilter.trimmed());

    out << heading(in3 + s(2299), true, false);
    out << heading(in6 + s(2300), true, true);
    out << row(in12 + noEquals(s(2301)), w.txtAmp.trimmed(), w.labelUnitAmp);
    out << row(in12 + noEquals(s(2302)), w.txtOffset.trimmed(), w.labelUnitOffset);
    out << row(in12 + noEquals(s(2303)), w.txtPeriod.trimmed(), s(2304));
    // labelSignal's caption as the value, the chosen test signal as its unit.
    out << row(in12 + s(2305), s(kLabelSignal), selected(w.cbTuneSignal));
    out << heading(in6 + s(2306), true, true);
    out << row(in12 + noEquals(s(2307)), selected(w.cbTuneTyp));
    out << row(in12 + noEquals(s(2308)), w.txtCount.trimmed(), s(2309));
    out << row(in12 + noEquals(s(2310)), w.txtRange.trimmed(), s(2311));
    out << line();
    out << heading(s(2376), false, true);
    // The text goes in as a name without a value, because printRecordingPages measures only names
    // that have one; a row of 80 characters would otherwise push the value column far to the
    // right.
    for (const QString& text : commentRows(comment)) out << row(text, QString());
    return out;
}

} // namespace qoma::gui
