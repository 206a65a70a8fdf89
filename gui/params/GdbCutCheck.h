#pragma once
// What a device description file's own text shows of a file cut short: its
// last line without a line end, a section header as its last line, no data
// section or one without rows, or the sections that follow its last one
// missing (also when it has no other than its data section). Every load of a
// description file and the download's keep decision ask this one check. A
// cut at a line end inside the last section still looks whole.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qoma::gui {

namespace gdb {
// The reasons in the order found, each a sentence part; empty when the text
// looks whole. lines: the file's lines without their line ends (a final line
// end opens no further line); lastLineEnded: the file ends with a line end or
// is empty.
QStringList cutReasons(const QList<QByteArrayView>& lines, bool lastLineEnded);
} // namespace gdb

// The first reason why the bytes are no whole description file; nothing when
// they look whole.
std::optional<QString> incompleteDescription(const QByteArray& bytes);

} // namespace qoma::gui
