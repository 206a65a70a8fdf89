#pragma once

#include "qoma/sim/DriveCore.h"
#include "qoma/sim/DriveStateMachine.h"
#include "qoma/sim/OperatingModes.h"
#include "qoma/sim/ParameterStore.h"

#include <memory>

namespace qoma::sim {

// The behaviours a test or an option sets up after they were added.
struct DriveBehaviourHandles {
    std::shared_ptr<DriveStateMachine> stateMachine;
    std::shared_ptr<OperatingModes> operatingModes;
    std::shared_ptr<ParameterStore> parameterStore;
};

// Adds the behaviours every simulated drive has (its state machine, motor,
// error memory, ...) after its objects were described, so their objects win.
DriveBehaviourHandles addDriveBehaviours(DriveCore& drive);

} // namespace qoma::sim
