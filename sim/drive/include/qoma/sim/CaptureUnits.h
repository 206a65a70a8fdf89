#pragma once
// The drive's position capture units. A started unit watches its input (unit
// 1 input 2, unit 2 input 1, as the signal states object shows them) and, on
// the edge its configuration names, latches the motor's actual position
// object into its position, counts the event and sets its bit in the status
// object. Started "once", it stops itself after the first capture.

#include "qoma/sim/DriveBehaviour.h"
#include "qoma/sim/OperationObjects.h"

#include <cstdint>
#include <vector>

namespace qoma::sim {

class CaptureUnits : public DriveBehaviour {
public:
    enum Edge : std::uint32_t { kRising = 0, kFalling = 1, kBoth = 2 };
    enum Switch : std::uint32_t { kStop = 0, kOnce = 1, kContinuous = 2 };

    struct Unit {
        op::Address config;
        op::Address position;
        op::Address counter;
        op::Address activate;
        std::uint16_t inputBit;
    };

    explicit CaptureUnits(int units = 2);

    // The objects of unit n (from 1).
    const Unit& unit(int n) const { return units_.at(static_cast<std::size_t>(n - 1)); }

    void defineObjects(ObjectDictionary& objects) override;
    void advance(ObjectDictionary& objects, DriveClock::time_point now) override;
    void written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex, std::uint32_t value) override;

private:
    void watchInputs(ObjectDictionary& objects);

    std::vector<Unit> units_;
    std::uint16_t lastInputs_ = 0;
};

} // namespace qoma::sim
