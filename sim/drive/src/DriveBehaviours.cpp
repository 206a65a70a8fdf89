#include "qoma/sim/DriveBehaviours.h"

#include "qoma/sim/Nameplate.h"
#include "qoma/sim/RecorderBehaviour.h"
#include "qoma/sim/AnalogueChannels.h"
#include "qoma/sim/IoObjects.h"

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
    // A description with the fixed IO words but without IO_DINAVAIL is a
    // drive type of fixed IO.
    bool fixedIo = false;
    drive.locked([&fixedIo](ObjectDictionary& objects) {
        fixedIo = objects.find(io::kFixedSignals.index, io::kFixedSignals.subindex) &&
                  !objects.find(io::kInputsAvailable.index, io::kInputsAvailable.subindex);
    });
    handles.digitalIo = std::make_shared<DigitalIo>(!fixedIo);
    drive.addBehaviour(handles.digitalIo);
    drive.addBehaviour(std::make_shared<AnalogueChannels>());
    // After the inputs and the motor: it latches what they have just set.
    handles.captureUnits = std::make_shared<CaptureUnits>();
    drive.addBehaviour(handles.captureUnits);
    // Last: it samples what the others have just brought up to date.
    drive.addBehaviour(std::make_shared<GeneratorBehaviour>());
    drive.addBehaviour(std::make_shared<RecorderBehaviour>(drive.recorderForBehaviours()));
    return handles;
}

} // namespace qoma::sim
