#pragma once
// The program's string table: texts by number. It is compiled into the program
// as a resource; its lines read "number<TAB>text", where "\n", "\r", "\t" and
// "\\" in a text stand for a line feed, a carriage return, a tab and a
// backslash. Empty lines and lines starting with '#' are skipped.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace qoma::gui {

class StringTable {
public:
    static constexpr int kMaxId = 32767;
    static constexpr qsizetype kMaxLineLength = 4096;
    static constexpr int kMaxEntries = 20000;

    // The table compiled into the program; throws std::runtime_error naming the
    // line when it cannot be read.
    static StringTable fromResource();

    // Reads a table's text into this table. On a bad line (no number, a number
    // outside 0..kMaxId, a number given twice, a line too long as it stands
    // or as it is written back with its escapes, too many lines) the table
    // stays as it was and the result names the line and why.
    std::optional<QString> load(const QByteArray& text);

    // Nothing when the number has no text.
    std::optional<QString> find(int id) const;
    // The text, or an empty text when the number has none.
    QString text(int id) const;
    int size() const { return static_cast<int>(texts_.size()); }

private:
    QHash<int, QString> texts_;
};

} // namespace qoma::gui
