#pragma once
// The stand-in for the debugger output stream: standard error, written only
// when the environment variable QOMA_DEBUG_STREAM is set to something other
// than "" or "0". The program and the component share this one sink; a line
// goes out in one write, so lines of two threads never interleave.

#include <string_view>

namespace qoma::debugstream {

inline constexpr char kVariable[] = "QOMA_DEBUG_STREAM";

// Whether the stream is wanted. The variable is read the first time this is
// asked and the answer kept: the component's trace gate is set from it, so
// that a line nobody reads is never composed. A process that changes the
// variable while it runs calls rereadSwitch().
bool wanted();

// Reads the variable again; when the answer changed, calls the listener.
void rereadSwitch();

// The one function told when the switch changes (the component's trace gate
// uses it); nullptr for none.
void setSwitchListener(void (*listener)());

// Writes the line as it is (the caller brings its line end) when the stream
// is wanted. True when it was written whole or the stream is not wanted.
bool write(std::string_view line);

} // namespace qoma::debugstream
