#include "core/TextHelpers.h"

#include <cstdint>

namespace qoma::gui::Util {

namespace {

// A caller splitting line after line passes the same list: a field string
// that nobody else holds takes the next text in its own buffer, one that the
// caller kept gets a new one of its own size. An empty field holds no buffer,
// so that a caller keeping it keeps no memory either.
void setField(QString& field, QStringView text)
{
    if (!text.isEmpty() && !field.isNull() && field.isDetached())
        field.setUnicode(text.data(), text.size());
    else
        field = text.toString();
}

} // namespace

void splitLine(QStringView line, QStringView separator, int count, QStringList& fields)
{
    fields.resize(count < 0 ? 0 : count);
    const qsizetype length = line.size();
    const bool blankSeparated = separator == u" ";
    qsizetype p = 0;
    int k = 0;
    for (; k < count; ++k) {
        if (p >= length) break; // the remaining fields stay empty
        if (line[p] == u'"') {
            const qsizetype close = line.indexOf(u'"', p + 1);
            if (close < 0) {
                setField(fields[k], line.mid(p + 1));
                p = length;
                continue;
            }
            setField(fields[k], line.mid(p + 1, close - p - 1));
            p = close + 2;
        } else {
            qsizetype e = separator.isEmpty() ? -1 : line.indexOf(separator, p);
            if (e < 0) e = length;
            setField(fields[k], line.mid(p, e - p));
            p = e + (separator.isEmpty() ? 1 : separator.size());
        }
        if (blankSeparated) {
            while (p < length - 1 && line[p] == u' ') ++p;
        }
    }
    for (; k < count; ++k) fields[k] = QString();
}

int findChar(int start, QStringView text, QChar ch)
{
    const qsizetype from = start < 1 ? 0 : start - 1;
    if (from >= text.size()) return 0;
    const qsizetype found = text.indexOf(ch, from);
    return found < 0 ? 0 : static_cast<int>(found + 1);
}

QString splitFirst(QString& text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    if (at < 0) {
        QString whole = text;
        text.clear();
        return whole;
    }
    const QString first = text.left(at);
    qsizetype rest = at + 1;
    while (rest < text.size() && text[rest] == separator) ++rest;
    text = text.mid(rest);
    return first;
}

QString textBeforeNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

bool isBitSet(int bit, qint32 value)
{
    if (bit < 0 || bit >= 32) return false;
    return (static_cast<std::uint32_t>(value) >> bit) & 1u;
}

bool isBitSet16(int bit, qint16 value)
{
    if (bit < 0 || bit >= 16) return false;
    return (static_cast<std::uint16_t>(value) >> bit) & 1u;
}

void traceText(const QString&) {}

} // namespace qoma::gui::Util
