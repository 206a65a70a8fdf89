/*
 * Completes a frame by appending the CRC to a by-value copy.
 */
#include "Frames.h"

#include "qoma/sim/RtuRequest.h"

namespace rtutest {

Bytes withCrc(Bytes frame)
{
    qoma::sim::appendRtuCrc(frame);
    return frame;
}

} // namespace rtutest
