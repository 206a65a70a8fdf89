#include "qoma/sim/DriveBehaviours.h"

namespace qoma::sim {

DriveBehaviourHandles addDriveBehaviours(DriveCore& drive)
{
    DriveBehaviourHandles handles;
    handles.stateMachine = std::make_shared<DriveStateMachine>();
    drive.addBehaviour(handles.stateMachine);
    return handles;
}

} // namespace qoma::sim
