#pragma once
// A drive signal for recorder tests that another behaviour keeps current:
// object 41.4 counts up by one on every access of the simulated drive.

#include "qoma/sim/DriveBehaviour.h"
#include "qoma/sim/ObjectDictionary.h"

namespace qoma::guitest {

class CountingSignal : public sim::DriveBehaviour {
public:
    void defineObjects(sim::ObjectDictionary& objects) override { objects.define(41, 4, {0, 4}); }
    void advance(sim::ObjectDictionary& objects, sim::DriveClock::time_point) override
    {
        objects.find(41, 4)->value += 1;
    }
};

} // namespace qoma::guitest
