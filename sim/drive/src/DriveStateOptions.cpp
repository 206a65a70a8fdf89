/*
 * Collects the command line's wishes for the state machine and hands them over in one go. parse
 * only stores them; nothing reaches the drive until apply runs.
 */
#include "DriveStateOptions.h"

namespace qoma::sim {

bool DriveStateOptions::parse(Arguments& arguments)
{
    const std::string& option = arguments.option();
    if (option == "--stop-fault")
        stopFault_ = static_cast<std::uint16_t>(arguments.number(1, 0xFFFF));
    else if (option == "--refuse-access")
        script_.refuseAccess = true;
    else if (option == "--refuse-switch-on")
        script_.refuseSwitchOn = true;
    else if (option == "--never-at-rest")
        script_.modeStatusNeverAtRest = script_.statusWordNeverAtRest = true;
    else
        return false;
    return true;
}

// Needs a state machine whose objects are defined, because raiseFault writes into them. Script and
// fault are set under the same lock, so other users of that lock never meet one without the other.
void DriveStateOptions::apply(DriveCore& drive, const DriveBehaviourHandles& handles) const
{
    drive.locked([&](ObjectDictionary& objects) {
        handles.stateMachine->setScript(script_);
        // Without --stop-fault the optional is empty and the state is left alone.
        if (stopFault_) handles.stateMachine->raiseFault(objects, *stopFault_);
    });
}

const char* DriveStateOptions::usage()
{
    return "  --stop-fault CODE  start in the fault state with this stop fault (object 28.5), a decimal\n"
           "                     number 1 to 65535; a fault reset (8 to object 28.1) clears it\n"
           "  --refuse-access    refuse the write of exclusive command access (object 1.11)\n"
           "  --refuse-switch-on refuse the power stage's switch-on command (2 to object 28.1)\n"
           "  --never-at-rest    never report the motor at rest (bit 14 of 28.2 and 22.2)\n";
}

} // namespace qoma::sim
