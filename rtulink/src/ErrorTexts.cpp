#include "ErrorTexts.h"

#include <algorithm>
#include <cstring>

namespace rtulink {

MbText composeText(std::string_view text)
{
    // Nothing to destroy: a thread's own thread-local objects end before the
    // exit handlers run, and a client's global may still call in from one of
    // those at the process's exit (crash).
    thread_local char buffer[kMaxTextLength + 1];
    const std::size_t length = std::min(text.size(), kMaxTextLength);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return buffer;
}

MbText composeNumbered(std::string_view text, long code)
{
    std::string composed(text);
    composed += kNumberSeparator;
    composed += std::to_string(static_cast<std::uint16_t>(code));
    return composeText(composed);
}

} // namespace rtulink
