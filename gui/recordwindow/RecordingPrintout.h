#pragma once
// What the print-out of a recording says below its chart: the set-up of the
// recording, trigger and tune tabs as headings and rows, and the comment, in
// print order. Built from the window's state; the form lays it out on pages.

#include "recordwindow/RecordWindowLogic.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qoma::gui {

class StringTable;

struct PrintItem {
    enum class Kind { Line, Heading, Row };
    Kind kind = Kind::Row;
    QString name;
    QString value;
    QString unit;
    bool bold = false;
    // A heading followed by an empty line.
    bool gapAfter = false;
    bool operator==(const PrintItem&) const = default;
};

// The comment's lines: cut at each escaped line break (either case), each
// line in rows of at most 80 characters; an empty rest after the last break
// is left out.
QStringList commentRows(const QString& comment);

QList<PrintItem> recordingOutline(const RecordWindowLogic::State& window, const QString& comment,
                                  const StringTable& strings);

} // namespace qoma::gui
