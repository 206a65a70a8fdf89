#include "recordwindow/SignalTexts.h"

#include "core/NumberReading.h"

#include <QRegularExpression>

#include <cmath>

namespace qoma::gui {

namespace {

// Rounds to 16 bits signed, halves to the even neighbour; none when out of range.
std::optional<qint16> toWord(double value)
{
    const double rounded = Util::roundHalfEven(value);
    if (rounded < -32768 || rounded > 32767) return std::nullopt;
    return qint16(rounded);
}

// Reads both halves into the result; false when a number does not fit.
bool takeNumbers(const QString& indexText, const QString& subindexText, const QString& whole, ParsedAddress& out)
{
    const auto index = decimalNumber(indexText);
    const auto subindex = decimalNumber(subindexText);
    if (!index || !subindex) return true;
    const auto i = toWord(*index);
    const auto s = toWord(*subindex);
    if (!i || !s) {
        out.failed = true;
        out.overflow = true;
        return false;
    }
    out.index = *i;
    out.subindex = *s;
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

std::optional<double> decimalNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?\s*(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!number.match(text).hasMatch()) return std::nullopt;
    const double value = Util::readNumber(text);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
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
