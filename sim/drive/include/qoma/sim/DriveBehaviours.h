#pragma once

#include "qoma/sim/DriveCore.h"

namespace qoma::sim {

// Adds the behaviours every simulated drive has (its state machine, motor,
// error memory, ...) after its objects were described, so their objects win.
void addDriveBehaviours(DriveCore& drive);

} // namespace qoma::sim
