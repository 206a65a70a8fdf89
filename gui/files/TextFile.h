#pragma once
// The program's 8-bit text files (parameter, script and export files) as
// bytes on disk: Windows-1252, every line ended by carriage return and line
// feed. Reading is bounded and refuses what such a file cannot hold, naming
// the line; writing goes to a temporary file that replaces the old one only
// when everything was written.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace qoma::gui::files {

// Bounds of a file we read: its size and the length of one line.
inline constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
inline constexpr qsizetype kMaxLineLength = 4096;

// Why a file is refused: a line number from 1, or 0 for the whole file.
struct FileFault {
    int line = 0;
    QString text;
    // "line <n>: <text>", or the text alone for the whole file.
    QString describe() const;
};

struct TextLines {
    QStringList lines;
    std::optional<FileFault> fault;
};

// The lines of a file's bytes. Refused: NUL bytes, a byte-order mark or
// UTF-8 text in place of Windows-1252, a line feed without its carriage
// return, a line longer than kMaxLineLength. A carriage return ends a line
// (its line feed is dropped); text after the last line end is a last line.
TextLines splitTextLines(const QByteArray& bytes);

// The whole file, or the system's description of why it cannot be read
// (files above kMaxFileBytes too).
std::optional<QByteArray> readFileBytes(const QString& path, QString& error);

// Writes the lines, each followed by carriage return and line feed, in
// Windows-1252 (missing characters become '?'). The old file stays until the
// new one is complete. False with the system's description on failure.
bool writeTextLines(const QString& path, const QStringList& lines, QString& error);

} // namespace qoma::gui::files
