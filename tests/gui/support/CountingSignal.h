#pragma once
// A drive signal for recorder tests that another behaviour keeps current:
// object 99.4, in a group no behaviour of the simulated drive uses, counts up
// by one on every access.

#include "qoma/sim/DriveBehaviour.h"
#include "qoma/sim/ObjectDictionary.h"

namespace qoma::guitest {

class CountingSignal : public sim::DriveBehaviour {
public:
    void defineObjects(sim::ObjectDictionary& objects) override { objects.define(99, 4, {0, 4}); }
    void advance(sim::ObjectDictionary& objects, sim::DriveClock::time_point) override
    {
        objects.find(99, 4)->value += 1;
    }
};

} // namespace qoma::guitest
