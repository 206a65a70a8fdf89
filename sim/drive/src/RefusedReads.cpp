/*
 * Refuses a read when its index and subindex pair is in objects_; nullopt lets the read pass.
 */
#include "qoma/sim/RefusedReads.h"

#include "qoma/sim/DriveCore.h"

namespace qoma::sim {

std::optional<WriteRefusal> RefusedReads::checkRead(const ObjectDictionary&, std::uint16_t index, std::uint16_t subindex)
{
    if (!objects_.count({index, subindex})) return std::nullopt;
    return WriteRefusal{diag::kIllegalAddress, diag::kObjectUnknown};
}

} // namespace qoma::sim
