#pragma once

#include <cstddef>
#include <cstdint>

namespace rtulink {

// One line on standard output: "RTLNKSnd: " (direction 0) or "RTLNKRcv: ",
// the bytes as upper-case hex pairs, a line end.
void dumpFrame(const std::uint8_t* bytes, std::size_t count, bool receive);

} // namespace rtulink
