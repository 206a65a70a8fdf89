/*
 * Gives a drive its recorder and generator behaviours, in the order in which DriveCore will call
 * them.
 */
#include "qoma/sim/DriveBehaviours.h"

#include "qoma/sim/RecorderBehaviour.h"

namespace qoma::sim {

void addDriveBehaviours(DriveCore& drive)
{
    drive.addBehaviour(std::make_shared<RecorderBehaviour>(drive.recorderForBehaviours()));
    drive.addBehaviour(std::make_shared<GeneratorBehaviour>());
}

} // namespace qoma::sim
