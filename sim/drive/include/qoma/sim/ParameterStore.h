#pragma once
// Saving the drive's data in its non-volatile memory: a write of 1 to
// PARAM_STORE starts the save, and the object reads 1 until the drive has
// finished, which takes a few reads of it; then it reads 0 again.

#include "qoma/sim/DriveBehaviour.h"

namespace qoma::sim {

class ParameterStore : public DriveBehaviour {
public:
    static constexpr int kReadsWhileStoring = 3;

    // Under the drive's lock: a save that never finishes.
    void setNeverFinishes(bool never) { neverFinishes_ = never; }
    // Saves finished since the drive started.
    int saves() const { return saves_; }

    void defineObjects(ObjectDictionary& objects) override;
    std::optional<std::uint32_t> read(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex) override;
    void written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex, std::uint32_t value) override;

private:
    int readsLeft_ = 0;
    int saves_ = 0;
    bool neverFinishes_ = false;
};

} // namespace qoma::sim
