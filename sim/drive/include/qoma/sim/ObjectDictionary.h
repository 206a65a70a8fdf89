#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace qoma::sim {

enum class Access { ReadOnly, ReadWrite };

struct ObjectEntry {
    std::uint32_t value = 0;
    std::uint8_t size = 4; // bytes the object's data type takes
    Access access = Access::ReadWrite;
    std::int64_t minimum = INT64_MIN; // limits a write must respect, on the
    std::int64_t maximum = INT64_MAX; // value taken as signed for size 4
};

// The drive's objects by index and subindex. Not locked: the drive core owns
// it and serialises access.
class ObjectDictionary {
public:
    void define(std::uint16_t index, std::uint16_t subindex, ObjectEntry entry);
    ObjectEntry* find(std::uint16_t index, std::uint16_t subindex);
    const ObjectEntry* find(std::uint16_t index, std::uint16_t subindex) const;
    std::size_t size() const { return objects_.size(); }
    // Every object in address order.
    void forEach(const std::function<void(std::uint16_t index, std::uint16_t subindex, ObjectEntry& entry)>& fn);

private:
    std::map<std::pair<std::uint16_t, std::uint16_t>, ObjectEntry> objects_;
};

} // namespace qoma::sim
