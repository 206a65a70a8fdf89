#pragma once
// A grid's format string, as a design gives a grid its columns: column texts
// separated by "|", each optionally led by its alignment ('<' left, '^'
// centred, '>' right); a ';' ends the column part (row headers are not used).
// The grid gets one column per text, the text (without its blanks) as header,
// and a width that fits the text with its blanks.

#include <QString>

class QTableWidget;

namespace qoma::gui {

inline constexpr char kFormatStringProperty[] = "FormatString";

void applyFlexGridFormat(QTableWidget& grid, const QString& format);

} // namespace qoma::gui
