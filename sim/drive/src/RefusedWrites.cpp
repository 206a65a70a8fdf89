/*
 * Refuses a write as one to a read-only object when its index and subindex pair is in objects_,
 * whatever the value; otherwise returns nullopt.
 */
#include "qoma/sim/RefusedWrites.h"

#include "qoma/sim/DriveCore.h"

namespace qoma::sim {

std::optional<WriteRefusal> RefusedWrites::checkWrite(const ObjectDictionary& objects, std::uint16_t index,
                                                      std::uint16_t subindex, std::uint32_t value)
{
    (void)objects;
    (void)value;
    if (!objects_.count({index, subindex})) return std::nullopt;
    return WriteRefusal{diag::kIllegalValue, diag::kObjectReadOnly};
}

} // namespace qoma::sim
