#include "qoma/sim/DriveBehaviours.h"

namespace qoma::sim {

DriveBehaviourHandles addDriveBehaviours(DriveCore& drive)
{
    DriveBehaviourHandles handles;
    handles.stateMachine = std::make_shared<DriveStateMachine>();
    drive.addBehaviour(handles.stateMachine);
    // After the state machine: the motor takes the state it has just set.
    handles.operatingModes = std::make_shared<OperatingModes>();
    drive.addBehaviour(handles.operatingModes);
    handles.parameterStore = std::make_shared<ParameterStore>();
    drive.addBehaviour(handles.parameterStore);
    return handles;
}

} // namespace qoma::sim
