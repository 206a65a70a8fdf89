#pragma once
// What makes a downloaded device description file worth keeping: it is
// whole, as far as its text can tell (the check every load of a description
// file makes, params/GdbCutCheck.h). A body cut at a line end inside its
// last section looks whole; only the transfer, which knows the answer's
// length, tells. A whole file whose rows the reader refuses in part is kept
// as it came: its load reads the rows before the fault and says what it
// could not read, as for any file in the database folder.

#include "params/GdbCutCheck.h"

#include <QByteArray>

namespace qoma::gui {

// True when the bytes are a whole description file.
bool wholeDescription(const QByteArray& bytes);

} // namespace qoma::gui
