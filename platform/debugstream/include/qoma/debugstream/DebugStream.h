#pragma once
// The stand-in for the debugger output stream: standard error, written only
// when the environment variable QOMA_DEBUG_STREAM is set to something other
// than "" or "0". The program and the component share this one sink; a line
// goes out in one write, so lines of two threads never interleave.

#include <string_view>

namespace qoma::debugstream {

inline constexpr char kVariable[] = "QOMA_DEBUG_STREAM";

// Whether the environment asks for the stream now (read on every call, so a
// test or a user can switch it while the program runs).
bool wanted();

// Writes the line as it is (the caller brings its line end) when the stream
// is wanted. True when it was written whole or the stream is not wanted.
bool write(std::string_view line);

} // namespace qoma::debugstream
