#include "qoma/sim/DriveBehaviours.h"

#include "qoma/sim/OperatingModes.h"

namespace qoma::sim {

void addDriveBehaviours(DriveCore& drive)
{
    // one line per behaviour: drive.addBehaviour(std::make_shared<...>());
    drive.addBehaviour(std::make_shared<OperatingModes>());
}

} // namespace qoma::sim
