#include "qoma/sim/DriveBehaviours.h"

#include "qoma/sim/Nameplate.h"

#include <memory>

namespace qoma::sim {

void addDriveBehaviours(DriveCore& drive)
{
    // One line per behaviour; the error memory comes with its options (ErrorMemoryOptions).
    drive.addBehaviour(std::make_shared<Nameplate>());
}

} // namespace qoma::sim
