#include "recordwindow/SignalTexts.h"

#include "core/NumberReading.h"
#include "params/TypedValue.h"

#include <limits>

namespace qoma::gui {

namespace {

// Reads both halves into the result; false when a number does not fit.
bool takeNumbers(const QString& indexText, const QString& subindexText, const QString& whole, ParsedAddress& out)
{
    // Each a decimal number as a whole (blanks around it and a sign allowed,
    // any decimals); one that is none leaves the text unparsed.
    TypedValueRule anyNumber;
    anyNumber.minimum = -std::numeric_limits<double>::max();
    anyNumber.maximum = std::numeric_limits<double>::max();
    anyNumber.keepFraction = true;
    const auto i = checkedNumber(indexText, anyNumber);
    const auto s = checkedNumber(subindexText, anyNumber);
    if (!i || !s) return true;
    // Rounded to 16 bits signed, halves to the even neighbour (4.5 gives 4);
    // one beyond is the parser's box.
    const double index = Util::roundHalfEven(*i);
    const double subindex = Util::roundHalfEven(*s);
    const auto fits = [](double v) { return v >= -32768 && v <= 32767; };
    if (!fits(index) || !fits(subindex)) {
        out.failed = true;
        out.overflow = true;
        return false;
    }
    out.index = static_cast<qint16>(index);
    out.subindex = static_cast<qint16>(subindex);
    out.shortName = whole;
    out.ok = true;
    return true;
}

} // namespace

std::optional<QString> dataTypeOfCode(const QString& code)
{
    if (code == QLatin1String("U16")) return QStringLiteral("UINT16");
    if (code == QLatin1String("U32")) return QStringLiteral("UINT32");
    if (code == QLatin1String("S16")) return QStringLiteral("INT16");
    if (code == QLatin1String("S32")) return QStringLiteral("INT32");
    return std::nullopt;
}

ParsedAddress parseSignalAddress(const QString& text)
{
    ParsedAddress out;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const qsizetype dot = colon < 0 ? -1 : text.indexOf(QLatin1Char('.'), colon);
    if (colon < 0 || dot < 0) {
        out.failed = true;
        return out;
    }
    out.datentyp = dataTypeOfCode(text.left(colon));
    if (!out.datentyp) return out;
    const qsizetype blank = text.indexOf(QLatin1Char(' '), dot);
    const QString indexText = text.mid(colon + 1, dot - colon - 1);
    const QString subindexText = blank < 0 ? text.mid(dot + 1) : text.mid(dot + 1, blank - dot - 1);
    takeNumbers(indexText, subindexText, text, out);
    return out;
}

ParsedAddress parseTriggerAddress(const QString& text)
{
    ParsedAddress out;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        out.failed = true;
        return out;
    }
    takeNumbers(text.left(dot), text.mid(dot + 1), text, out);
    return out;
}

QString unknownSignalText(qint16 index, qint16 subindex)
{
    return QStringLiteral("U32:%1.%2").arg(index).arg(subindex);
}

} // namespace qoma::gui
