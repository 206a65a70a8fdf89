/*
 * Runs the drive's power stage states and command access entirely on the object dictionary: the
 * current state is the masked part of the status word, not a separate variable. Writes first pass
 * checkWrite, which can refuse them as the handshake script asks. After that, written turns a
 * control word into a state change through command, and an access write into one through
 * setExclusive. Reads of the two status objects go through read, which can hide the at-rest bit
 * from the answer while the stored words stay as they are. defineObjects has to come before the
 * rest, because the other methods use the entries they look up without testing them.
 */
#include "qoma/sim/DriveStateMachine.h"

#include "qoma/sim/DriveCore.h"

namespace qoma::sim {

using namespace drivestate;

namespace {

// The entry must exist already: the lookup result is dereferenced untested, so call this after
// defineObjects.
ObjectEntry& statusWord(ObjectDictionary& objects)
{
    return *objects.find(kStdIndex, kStatusWordSub);
}

// A range test on the state codes: it holds only while the enabled states lie, by number, between
// kSwitchedOn and kQuickStopActive. A new state code inside that range would count as enabled.
bool isEnabled(std::uint32_t state)
{
    return state >= kSwitchedOn && state <= kQuickStopActive;
}

} // namespace

void DriveStateMachine::defineObjects(ObjectDictionary& objects)
{
    objects.define(kStdIndex, kControlWordSub, {0, 2, Access::ReadWrite, 0, 0xFFFF});
    // The drive starts ready to switch on and at rest, so a tool can send the switch-on command at
    // once.
    objects.define(kStdIndex, kStatusWordSub, {kReadyToSwitchOn | kAtRestBit, 4, Access::ReadOnly});
    objects.define(kStdIndex, kStopFaultSub, {0, 2, Access::ReadOnly});
    objects.define(kMandIndex, kAccessExclusiveSub, {0, 2, Access::ReadWrite, 0, 1});
    // The channel sits above the low byte, which is left 0 here because setExclusive keeps the
    // exclusive flag there.
    objects.define(kMandIndex, kAccessInfoSub, {kToolChannel << 8, 2, Access::ReadOnly});
    objects.define(kDeviceIndex, kActiveDeviceControlSub, {kModbusInterface, 2, Access::ReadWrite, 0, 6});
    objects.define(kDcomIndex, kDcomStatusSub, {0, 2, Access::ReadOnly});
    // Positions: kept as described when the description has them (a motor
    // model keeps them current).
    for (const std::uint16_t sub : {kActualPositionSub, kReferencePositionSub})
        if (!objects.find(kMonitorIndex, sub)) objects.define(kMonitorIndex, sub, {0, 4, Access::ReadOnly});
}

// An empty result means that this class has no answer of its own for the object.
std::optional<std::uint32_t> DriveStateMachine::read(ObjectDictionary& objects, std::uint16_t index,
                                                     std::uint16_t subindex)
{
    if (index == kStdIndex && subindex == kStatusWordSub) {
        const std::uint32_t word = statusWord(objects).value;
        // The bit is masked in the answer only; the stored word keeps it, and the mode status
        // below is worked out from that stored word.
        return script_.statusWordNeverAtRest ? word & ~kAtRestBit : word;
    }
    if (index == kDcomIndex && subindex == kDcomStatusSub) {
        // The mode status reports the motor at rest as the status word does.
        const std::uint32_t own = objects.find(kDcomIndex, kDcomStatusSub)->value & ~kAtRestBit;
        // Taken from the stored word, so the two script flags act apart: with
        // modeStatusNeverAtRest alone, the status word can report rest while the mode status does
        // not.
        const bool atRest = (statusWord(objects).value & kAtRestBit) && !script_.modeStatusNeverAtRest;
        return atRest ? own | kAtRestBit : own;
    }
    return std::nullopt;
}

std::optional<WriteRefusal> DriveStateMachine::checkWrite(const ObjectDictionary&, std::uint16_t index,
                                                          std::uint16_t subindex, std::uint32_t value)
{
    // The value is not looked at, so writing 0 to give access back is refused as well.
    if (index == kMandIndex && subindex == kAccessExclusiveSub && script_.refuseAccess)
        return WriteRefusal{diag::kIllegalValue, diag::kValueOutOfRange};
    // Refuses just the exact switch-on word; other control words still reach command.
    if (index == kStdIndex && subindex == kControlWordSub && value == kSwitchOn && script_.refuseSwitchOn)
        return WriteRefusal{diag::kIllegalValue, diag::kValueOutOfRange};
    return std::nullopt;
}

void DriveStateMachine::written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex,
                                std::uint32_t value)
{
    if (index == kStdIndex && subindex == kControlWordSub) command(objects, value);
    if (index == kMandIndex && subindex == kAccessExclusiveSub) setExclusive(objects, value == 1);
}

// Compares the whole word, not single bits, so a word that combines two commands matches no case.
// A command that does not fit the current state changes no state and raises no error. Powering up
// takes two writes: kSwitchOn from kReadyToSwitchOn, then kEnableOperation from kSwitchedOn.
void DriveStateMachine::command(ObjectDictionary& objects, std::uint32_t value)
{
    const std::uint32_t now = state(objects);
    switch (value) {
    case kDisable:
        if (isEnabled(now)) setState(objects, kReadyToSwitchOn);
        break;
    case kSwitchOn:
        if (now == kReadyToSwitchOn) setState(objects, kSwitchedOn);
        break;
    case kQuickStop:
        if (now == kOperationEnabled) setState(objects, kQuickStopActive);
        break;
    case kFaultReset:
        // Without a fault the reset does nothing; with one, the state and the stop fault code are
        // cleared together so that they keep agreeing.
        if (now == kFaultActive || now == kFault) {
            setState(objects, kReadyToSwitchOn);
            objects.find(kStdIndex, kStopFaultSub)->value = 0;
        }
        break;
    case kSetHalt:
        setHalt(objects, true);
        break;
    case kEnableOperation:
        if (now == kSwitchedOn) setState(objects, kOperationEnabled);
        // Runs in whatever state the drive is, so this command also ends a halt when operation is
        // already enabled.
        setHalt(objects, false);
        break;
    case kContinue:
        setHalt(objects, false);
        break;
    default:
        break; // other words carry nothing this drive acts on
    }
}

// Enters kFault from whatever state the drive is in. The code stays readable until a fault reset,
// or until a later fault overwrites it.
void DriveStateMachine::raiseFault(ObjectDictionary& objects, std::uint16_t code)
{
    objects.find(kStdIndex, kStopFaultSub)->value = code;
    setState(objects, kFault);
}

std::uint32_t DriveStateMachine::state(const ObjectDictionary& objects)
{
    return objects.find(kStdIndex, kStatusWordSub)->value & kStateMask;
}

void DriveStateMachine::setState(ObjectDictionary& objects, std::uint32_t state)
{
    ObjectEntry& word = statusWord(objects);
    // Only the state bits are replaced, so halt and at-rest outlive a state change. The new state
    // must lie within kStateMask, or it would set other bits.
    word.value = (word.value & ~kStateMask) | state;
}

void DriveStateMachine::setHalt(ObjectDictionary& objects, bool halt)
{
    ObjectEntry& word = statusWord(objects);
    word.value = halt ? word.value | kHaltBit : word.value & ~kHaltBit;
}

void DriveStateMachine::setExclusive(ObjectDictionary& objects, bool exclusive)
{
    ObjectEntry& info = *objects.find(kMandIndex, kAccessInfoSub);
    // Only the low byte changes, to 1 or 0; the channel set in defineObjects stays above it.
    info.value = (info.value & ~0xFFu) | (exclusive ? 1u : 0u);
    // A tool that gives back command access leaves no power stage on.
    if (!exclusive && isEnabled(state(objects))) setState(objects, kReadyToSwitchOn);
}

} // namespace qoma::sim
