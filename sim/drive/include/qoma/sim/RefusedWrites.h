#pragma once
// Objects the drive refuses to write although they are writable (a
// parameter locked in this drive): the write answers an exception and
// changes nothing.

#include "qoma/sim/DriveBehaviour.h"

#include <set>
#include <utility>

namespace qoma::sim {

class RefusedWrites : public DriveBehaviour {
public:
    explicit RefusedWrites(std::set<std::pair<std::uint16_t, std::uint16_t>> objects) : objects_(std::move(objects)) {}

    void defineObjects(ObjectDictionary&) override {}
    std::optional<WriteRefusal> checkWrite(const ObjectDictionary& objects, std::uint16_t index,
                                           std::uint16_t subindex, std::uint32_t value) override;

private:
    std::set<std::pair<std::uint16_t, std::uint16_t>> objects_;
};

} // namespace qoma::sim
