#pragma once
// Which line on the ASCII protocol's RS485 line is taken as the answer to a
// request: a line that begins with "#" (the address selection's echo), or
// the last 16 characters of a line of at least 16 (stray characters may
// stand in front). A shorter line is rejected and the wait goes on. Whether
// the answer fits its request (the address echoed, the command code, the
// subindex and index) the exchange checks next, and one that does not fails
// the access at once.

#include <QString>

#include <optional>

namespace qoma::gui {

// The answer in one received line (without its carriage return): the frame
// itself, without the stray characters in front of it; nothing when the
// line is rejected.
std::optional<QString> asciiAnswer(const QString& line);

} // namespace qoma::gui
