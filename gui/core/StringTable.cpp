/*
 * Holds the program's texts by number, read from lines of a number, a tab and an escaped text.
 * fromResource() hands the built-in resource to load(), which checks line by line and fills a
 * separate hash that replaces the old one at the end. In load() and its helper unescape() a
 * returned string is an error and an empty optional means success.
 */
#include "core/StringTable.h"

#include <QFile>

#include <stdexcept>

namespace qoma::gui {
namespace {

const char* const kResourcePath = ":/qoma/strings.txt";

// On an error, out keeps what was unescaped so far, so the caller must not use it.
std::optional<QString> unescape(QStringView text, QString& out)
{
    out.clear();
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\') {
            out += c;
            continue;
        }
        // Steps on to the character after the backslash; the loop's own increment then passes that
        // one as well.
        if (++i == text.size()) return QStringLiteral("a backslash ends the text");
        switch (text[i].unicode()) {
            case u'n':
                out += u'\n';
                break;
            case u'r':
                out += u'\r';
                break;
            case u't':
                out += u'\t';
                break;
            case u'\\':
                out += u'\\';
                break;
            default:
                return QStringLiteral("unknown escape \\%1").arg(text[i]);
        }
    }
    return std::nullopt;
}

// The length of the line that writes the text back with its escapes: a raw
// tab or carriage return in a text takes two characters there.
qsizetype writtenLength(int id, const QString& text)
{
    // The digits, the tab and the text, then one more for each escaped character: number 12 with
    // a, line feed, b gives 2 + 1 + 3 + 1 = 7.
    qsizetype length = QString::number(id).size() + 1 + text.size();
    for (const QChar c : text)
        if (c == u'\\' || c == u'\n' || c == u'\r' || c == u'\t') ++length;
    return length;
}

} // namespace

StringTable StringTable::fromResource()
{
    QFile file(QString::fromLatin1(kResourcePath));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("the string table is missing from the program");
    StringTable table;
    if (const auto error = table.load(file.readAll()))
        throw std::runtime_error(("string table: " + *error).toStdString());
    return table;
}

std::optional<QString> StringTable::load(const QByteArray& text)
{
    QHash<int, QString> parsed;
    const QString all = QString::fromUtf8(text);
    qsizetype start = 0;
    int lineNumber = 0;
    // With <=, a text that ends in a line feed yields one last empty line, which is skipped; an
    // empty text loads as an empty table.
    while (start <= all.size()) {
        qsizetype end = all.indexOf(u'\n', start);
        if (end < 0) end = all.size();
        QStringView line = QStringView(all).mid(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.endsWith(u'\r')) line.chop(1);
        const auto where = [lineNumber](const QString& why) {
            return QStringLiteral("line %1: %2").arg(lineNumber).arg(why);
        };
        // Comes before the skipping below, so an overlong comment line is refused too.
        if (line.size() > kMaxLineLength) return where(QStringLiteral("longer than %1 characters").arg(kMaxLineLength));
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        const qsizetype tab = line.indexOf(u'\t');
        // A tab in the first place leaves no number before it, hence 0 is refused like -1.
        if (tab <= 0) return where(QStringLiteral("no number and tab"));
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        if (!ok || id < 0 || id > kMaxId) return where(QStringLiteral("no number from 0 to %1").arg(kMaxId));
        if (parsed.contains(id)) return where(QStringLiteral("number %1 given twice").arg(id));
        // Tested before the insertion, so exactly kMaxEntries texts still fit.
        if (parsed.size() >= kMaxEntries) return where(QStringLiteral("more than %1 texts").arg(kMaxEntries));
        QString value;
        // Only the first tab separates; later raw tabs belong to the text.
        if (const auto error = unescape(line.mid(tab + 1), value)) return where(*error);
        // A table that loads can be written out and loaded again.
        if (writtenLength(id, value) > kMaxLineLength)
            return where(QStringLiteral("longer than %1 characters written with its escapes").arg(kMaxLineLength));
        parsed.insert(id, value);
    }
    // Reached only when every line has passed, which leaves the old texts in place after an error.
    texts_ = std::move(parsed);
    return std::nullopt;
}

std::optional<QString> StringTable::find(int id) const
{
    const auto found = texts_.constFind(id);
    if (found == texts_.constEnd()) return std::nullopt;
    return *found;
}

// Cannot tell a missing number from one whose text is empty; find() can.
QString StringTable::text(int id) const
{
    return texts_.value(id);
}

} // namespace qoma::gui
