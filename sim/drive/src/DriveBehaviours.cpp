#include "qoma/sim/DriveBehaviours.h"

namespace qoma::sim {

void addDriveBehaviours(DriveCore& drive)
{
    (void)drive; // one line per behaviour: drive.addBehaviour(std::make_shared<...>());
}

} // namespace qoma::sim
