#pragma once
// What makes a downloaded device description file worth keeping: it is
// whole, as far as its text can tell (the check every load of a description
// file makes, params/GdbCutCheck.h), and it loads. A body cut at a line end
// inside its last section looks whole; only the transfer, which knows the
// answer's length, tells.

#include "params/GdbCutCheck.h"

#include <QByteArray>

namespace qoma::gui {

struct ParameterContext;

// True when the bytes are a whole description file that the reader loads.
bool loadableDescription(const QByteArray& bytes, const ParameterContext& context);

} // namespace qoma::gui
