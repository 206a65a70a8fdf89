#pragma once

#include <cstddef>
#include <cstdint>

namespace rtulink {

// Whether a frame answers a request given as text of a function whose reply
// the library reads as one piece (its CRC is judged by the caller): it is of
// the request's function, its exception reply included, and where the
// library knows what the request asks, it answers that. A device
// identification request (function 43, MEI type 14) is answered only by a
// whole identification of the MEI type and read device ID code it asked
// for: a frame of another MEI type or code answers another request, and one
// whose objects run past its end is cut; the request's own answer may still
// come behind either. Both without their CRC; the request holds at least the
// address and the function.
bool answersRequest(const std::uint8_t* request, std::size_t requestLength, const std::uint8_t* reply,
                    std::size_t replyLength);

} // namespace rtulink
