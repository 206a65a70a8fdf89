#pragma once
// Which line on the ASCII protocol's RS485 line is the answer to a request.
// The address selection "#NN" is answered by its own echo; an object read or
// write by a 16-character frame with the request's command code (or 7, an
// abort) and the request's subindex and index. Anything else on the line
// (another drive's or request's answer, a copy of an earlier one, noise) is
// no answer to it.

#include <QString>

#include <optional>

namespace qoma::gui {

// The answer to request in one received line (without its carriage
// return): the frame itself, without the stray characters that came in
// front of it; nothing when the line does not answer this request.
std::optional<QString> asciiAnswerTo(const QString& request, const QString& line);

} // namespace qoma::gui
