#pragma once
// What makes a downloaded device description file worth keeping: it is
// whole, as far as its text can tell (its data section is there and holds
// rows, no section header stands at the end without its rows, and its last
// line is ended), and it loads. A body cut at a line end inside a section
// looks whole; only the transfer, which knows the answer's length, tells.

#include <QByteArray>
#include <QString>

#include <optional>

namespace qoma::gui {

struct ParameterContext;

// Why the bytes are no whole description file; nothing when they are.
std::optional<QString> incompleteDescription(const QByteArray& bytes);

// True when the bytes are a whole description file that the reader loads.
bool loadableDescription(const QByteArray& bytes, const ParameterContext& context);

} // namespace qoma::gui
