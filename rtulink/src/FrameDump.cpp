#include "FrameDump.h"

#include "HexText.h"

#include <cstdio>
#include <string>

namespace rtulink {

void dumpFrame(const std::uint8_t* bytes, std::size_t count, bool receive)
{
    std::string line = receive ? "RTLNKRcv: " : "RTLNKSnd: ";
    if (bytes) appendHexDigits(line, bytes, count);
    line += '\n';
    // One write per line, so lines of two threads do not interleave.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

} // namespace rtulink
