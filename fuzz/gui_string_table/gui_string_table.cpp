// The program's string table, as an edit of strings.txt might leave it. An
// input: the table's text. A table that loads holds texts that, written out
// again with their escapes, load back to the same table; a table that does
// not load names its line and leaves the table it was loaded into as it was.
#include "core/StringTable.h"
#include "support/FuzzCheck.h"

#include <QByteArray>
#include <QString>

using qoma::fuzz::check;
using qoma::gui::StringTable;

namespace {

const QString kKept = QStringLiteral("kept");

QString escaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'\\':
                out += QStringLiteral("\\\\");
                break;
            case u'\n':
                out += QStringLiteral("\\n");
                break;
            case u'\r':
                out += QStringLiteral("\\r");
                break;
            case u'\t':
                out += QStringLiteral("\\t");
                break;
            default:
                out += c;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    StringTable table;
    check(!table.load("7\tkept\n").has_value(), "the starting table does not load");
    if (const auto error = table.load(text)) {
        check(error->startsWith(QStringLiteral("line ")), "a refusal that does not name its line");
        check(table.size() == 1 && table.text(7) == kKept, "a refused table changed the one before it");
        return 0;
    }
    check(table.size() <= StringTable::kMaxEntries, "more texts than the bound");
    QString written;
    int found = 0;
    for (int id = 0; id <= StringTable::kMaxId && found < table.size(); ++id) {
        const auto entry = table.find(id);
        if (!entry) continue;
        ++found;
        check(table.text(id) == *entry, "find and text disagree");
        written += QString::number(id) + u'\t' + escaped(*entry) + u'\n';
    }
    check(found == table.size(), "a text outside the numbers of the table");
    StringTable again;
    const auto error = again.load(written.toUtf8());
    check(!error.has_value(), "the table written out again does not load");
    check(again.size() == table.size(), "the table written out again has other texts");
    for (int id = 0; id <= StringTable::kMaxId; ++id)
        if (const auto entry = table.find(id)) check(again.find(id) == entry, "a text changed on the way back");
    return 0;
}
