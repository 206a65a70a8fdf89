#include "qoma/sim/DriveBehaviours.h"

#include "qoma/sim/Nameplate.h"
#include "qoma/sim/RecorderBehaviour.h"

#include <memory>

namespace qoma::sim {

DriveBehaviourHandles addDriveBehaviours(DriveCore& drive)
{
    DriveBehaviourHandles handles;
    handles.stateMachine = std::make_shared<DriveStateMachine>();
    drive.addBehaviour(handles.stateMachine);
    // After the state machine: the motor takes the state it has just set.
    handles.operatingModes = std::make_shared<OperatingModes>();
    drive.addBehaviour(handles.operatingModes);
    // The error memory comes with its options (ErrorMemoryOptions).
    drive.addBehaviour(std::make_shared<Nameplate>());
    // Last: it samples what the others have just brought up to date.
    drive.addBehaviour(std::make_shared<GeneratorBehaviour>());
    drive.addBehaviour(std::make_shared<RecorderBehaviour>(drive.recorderForBehaviours()));
    return handles;
}

} // namespace qoma::sim
