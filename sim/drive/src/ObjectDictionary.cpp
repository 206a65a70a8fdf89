/*
 * Stores the drive's objects by index and subindex; find() and forEach() hand out the stored
 * entries themselves, so changes made through them take effect in the dictionary.
 */
#include "qoma/sim/ObjectDictionary.h"

namespace qoma::sim {

// A second definition of the same address replaces the whole entry, value included.
void ObjectDictionary::define(std::uint16_t index, std::uint16_t subindex, ObjectEntry entry)
{
    objects_[{index, subindex}] = entry;
}

ObjectEntry* ObjectDictionary::find(std::uint16_t index, std::uint16_t subindex)
{
    const auto it = objects_.find({index, subindex});
    return it == objects_.end() ? nullptr : &it->second;
}

const ObjectEntry* ObjectDictionary::find(std::uint16_t index, std::uint16_t subindex) const
{
    const auto it = objects_.find({index, subindex});
    return it == objects_.end() ? nullptr : &it->second;
}

void ObjectDictionary::forEach(
    const std::function<void(std::uint16_t index, std::uint16_t subindex, ObjectEntry& entry)>& fn)
{
    for (auto& [key, entry] : objects_) fn(key.first, key.second, entry);
}

} // namespace qoma::sim
