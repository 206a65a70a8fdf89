#pragma once
// The drive's two analogue channels in millivolts: channel 1 a slow
// triangle between -5000 and 5000, channel 2 a steady level; a channel whose
// forcing is on reports its forced value instead.

#include "qoma/sim/DriveBehaviour.h"

#include <cstdint>

namespace qoma::sim {

class AnalogueChannels : public DriveBehaviour {
public:
    static constexpr std::int32_t kSteadyLevel = 2500;
    static constexpr std::int32_t kLimit = 10000;

    void defineObjects(ObjectDictionary& objects) override;
    void advance(ObjectDictionary& objects, DriveClock::time_point now) override;
    void written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex, std::uint32_t value) override;

private:
    void publish(ObjectDictionary& objects);

    std::int32_t real_[2] = {0, kSteadyLevel};
};

} // namespace qoma::sim
