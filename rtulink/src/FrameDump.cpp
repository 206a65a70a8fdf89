#include "FrameDump.h"

#include <cstdio>
#include <string>

namespace rtulink {

void dumpFrame(const std::uint8_t* bytes, std::size_t count, bool receive)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line = receive ? "RTLNKRcv: " : "RTLNKSnd: ";
    for (std::size_t i = 0; bytes && i < count; ++i) {
        line += kDigits[bytes[i] >> 4];
        line += kDigits[bytes[i] & 0x0F];
    }
    line += '\n';
    // One write per line, so lines of two threads do not interleave.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

} // namespace rtulink
