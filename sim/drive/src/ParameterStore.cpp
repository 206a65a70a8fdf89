/*
 * Simulates a parameter save whose progress is counted in reads, not in time: writing 1 arms a
 * counter, and each read of the object uses it up.
 */
#include "qoma/sim/ParameterStore.h"

#include "qoma/sim/OperationObjects.h"

namespace qoma::sim {

void ParameterStore::defineObjects(ObjectDictionary& objects)
{
    objects.define(op::kParameterStore.index, op::kParameterStore.subindex, {0, 2, Access::ReadWrite, 0, 1});
}

std::optional<std::uint32_t> ParameterStore::read(ObjectDictionary& objects, std::uint16_t index,
                                                  std::uint16_t subindex)
{
    // With no save under way, the read is left to the object's own value.
    if (op::Address{index, subindex} != op::kParameterStore || readsLeft_ == 0) return std::nullopt;
    if (neverFinishes_) return 1;
    // The last counted read still answers 1 but clears the object, so the read after it finds 0.
    if (--readsLeft_ == 0) {
        ++saves_;
        objects.find(index, subindex)->value = 0;
    }
    return 1;
}

void ParameterStore::written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex,
                             std::uint32_t value)
{
    (void)objects;
    if (op::Address{index, subindex} == op::kParameterStore && value == 1) readsLeft_ = kReadsWhileStoring;
}

} // namespace qoma::sim
