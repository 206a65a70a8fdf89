#pragma once
// The program's 8-bit text files (parameter, script and export files) as
// bytes on disk: Windows-1252, every line ended by carriage return and line
// feed. Reading is bounded, takes a file saved with other line ends or with a
// byte-order mark alike, and refuses what such a file cannot hold, naming the
// line; only regular files are read, so a FIFO or device never blocks.
// Writing goes to a temporary file that replaces the old one only when
// everything was written.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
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

// The lines of a file's bytes: Windows-1252 unless a byte-order mark says
// UTF-8 or UTF-16. A carriage return and line feed, a carriage return alone
// or a line feed alone ends a line (a file saved with line feeds alone would
// otherwise be one line, whose commands or values after the first are lost
// without a word); text after the last line end is a last line. Refused: NUL characters, text that its byte-order mark does not fit,
// a line longer than kMaxLineLength.
// everyFewLines, when given, is called after every kLinesBetweenCalls lines
// (a long file's caller lets window events run there).
inline constexpr qsizetype kLinesBetweenCalls = 256;
TextLines splitTextLines(const QByteArray& bytes, const std::function<void()>& everyFewLines = {});

// Why a line would not read back as that one line; empty when it would.
QString unreadableLine(const QString& line);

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
