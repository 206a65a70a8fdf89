#pragma once
// The program's 8-bit text files (parameter, script and export files) as
// bytes on disk: Windows-1252, every line ended by carriage return and line
// feed. Only regular files are read (a FIFO or device would block for good:
// a hang only a kill ends), and at most kMaxFileBytes of them: a file is read
// whole into memory, and a larger one would exhaust it (a crash). Writing goes to a temporary file that
// replaces the old one only when everything was written: a save that fails
// half way would otherwise lose the old file (lost data).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qoma::gui::files {

// The most of a file we read.
inline constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// Why a file is refused: a line number from 1, or 0 for the whole file.
struct FileFault {
    int line = 0;
    QString text;
    // "line <n>: <text>", or the text alone for the whole file.
    QString describe() const;
};

// The lines of a file's bytes, read as Windows-1252. A carriage return, or a
// carriage return and line feed, ends a line; a line feed alone does not
// (it stays in the line). Text after the last line end is a last line.
// everyFewLines, when given, is called after every kLinesBetweenCalls lines
// (a long file's caller lets window events run there).
inline constexpr qsizetype kLinesBetweenCalls = 256;
QStringList splitTextLines(const QByteArray& bytes, const std::function<void()>& everyFewLines = {});

// The whole file, or why it cannot be read: it is not a regular file, is
// larger than kMaxFileBytes, or the system's description.
std::optional<QByteArray> readFileBytes(const QString& path, QString& error);

// Writes the lines, each followed by carriage return and line feed, in
// Windows-1252 (missing characters become '?'). The old file stays until the
// new one is complete; temporary files that an earlier save of this file
// left behind are removed. False with the reason on failure (a full disk
// named as such).
bool writeTextLines(const QString& path, const QStringList& lines, QString& error);

// File names as the system holds them, bytes: UTF-8 where they are UTF-8,
// each other byte kept as a character of its own, so that every name the
// system gives can be opened again.
QString pathFromBytes(const QByteArray& bytes);
QByteArray pathToBytes(const QString& path);

} // namespace qoma::gui::files
