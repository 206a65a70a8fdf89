#pragma once
// Objects the drive refuses to read although it has them (an object it
// will not show, as a refusing drive does with its record view): the read
// answers an exception.

#include "qoma/sim/DriveBehaviour.h"

#include <set>
#include <utility>

namespace qoma::sim {

class RefusedReads : public DriveBehaviour {
public:
    explicit RefusedReads(std::set<std::pair<std::uint16_t, std::uint16_t>> objects) : objects_(std::move(objects)) {}

    void defineObjects(ObjectDictionary&) override {}
    std::optional<WriteRefusal> checkRead(const ObjectDictionary& objects, std::uint16_t index,
                                          std::uint16_t subindex) override;

private:
    std::set<std::pair<std::uint16_t, std::uint16_t>> objects_;
};

} // namespace qoma::sim
