#pragma once
// The system's 8-bit code page (Windows-1252), in which the INI files of the
// program folder, the files described as 8-bit and the debugger stream's lines
// are read and written.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qoma::gui::cp1252 {

QString decode(const QByteArray& bytes);
// The same into text, which keeps its buffer when that is large enough: for
// a reader that decodes a file line by line.
void decode(QByteArrayView bytes, QString& text);
// Characters the code page lacks become '?'.
QByteArray encode(const QString& text);

} // namespace qoma::gui::cp1252
