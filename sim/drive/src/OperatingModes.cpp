/*
 * Carries out the drive's operating modes on a simulated motor. A write passes through
 * checkWrite(), which may refuse it, and then written(), which stores a record field or lets
 * command() change the mode state. advance() turns elapsed time into fixed steps; in each one
 * steer() derives the motor's command from the current mode, unless the drive is disabled, halted
 * or held. publish() copies the results back into the dictionary, which also supplies the status
 * word that decides whether the motor may move.
 */
#include "qoma/sim/OperatingModes.h"

#include "qoma/sim/DriveCore.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace qoma::sim {
namespace {

using op::Address;

// The drive refuses a start it cannot carry out now (power stage off, halt).
constexpr std::uint16_t kDriveBusy = 0x0010;

// checkWrite() refuses every number not listed here. A method added to the list also needs its
// direction settled in command().
constexpr std::array<std::int32_t, 22> kHomingMethods = {1,  2,  7,  8,  9,  10, 11, 12, 13, 14, 17,
                                                         18, 23, 24, 25, 26, 27, 28, 29, 30, 33, 34};

// Two-byte objects are sign-extended from their low 16 bits, so 0xFFFF reads as -1; in a four-byte
// object the same bits mean 65535.
std::int32_t signedValue(const ObjectEntry& entry)
{
    return entry.size == 2 ? static_cast<std::int16_t>(entry.value) : static_cast<std::int32_t>(entry.value);
}

// A missing object counts as 0, so callers cannot tell it from a stored zero.
std::int32_t valueOf(const ObjectDictionary& objects, Address address)
{
    const ObjectEntry* entry = objects.find(address.index, address.subindex);
    return entry ? signedValue(*entry) : 0;
}

// Writes past the access mode and limits of the entry, which is how read-only objects get their
// values. A missing object is skipped.
void put(ObjectDictionary& objects, Address address, std::int64_t value)
{
    if (ObjectEntry* entry = objects.find(address.index, address.subindex))
        entry->value = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

void define(ObjectDictionary& objects, Address address, std::int32_t value, std::uint8_t size,
            Access access = Access::ReadWrite, std::int64_t minimum = INT64_MIN, std::int64_t maximum = INT64_MAX)
{
    objects.define(address.index, address.subindex,
                   {static_cast<std::uint32_t>(value), size, access, minimum, maximum});
}

// An entry that is already there keeps its value, limits and access.
void defineWhenMissing(ObjectDictionary& objects, Address address, ObjectEntry entry)
{
    if (!objects.find(address.index, address.subindex)) objects.define(address.index, address.subindex, entry);
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int64_t whole(double value)
{
    return std::llround(value);
}

} // namespace

void OperatingModes::defineObjects(ObjectDictionary& objects)
{
    // The state machine owns the control and status words; a drive without it
    // still has them.
    defineWhenMissing(objects, op::kControlWord, {0, 2, Access::ReadWrite});
    defineWhenMissing(objects, op::kStatusWord, {op::status::kAtRest, 4, Access::ReadOnly});
    defineWhenMissing(objects, op::kSpeedGain, {507, 2, Access::ReadWrite, 0, 1000});

    define(objects, op::kDriveModes, static_cast<std::int32_t>(op::kOfferedModes), 4, Access::ReadOnly);
    define(objects, op::kSetEncoderPosition, 0, 4, Access::ReadWrite, 0, kEncoderPositionMaximum);
    define(objects, op::kCurrentStart, 0, 2, Access::ReadWrite, 0, 2);
    define(objects, op::kCurrentTarget, 0, 4, Access::ReadWrite, -1000, 1000);
    define(objects, op::kSpeedStart, 0, 2, Access::ReadWrite, 0, 2);
    define(objects, op::kSpeedTarget, 0, 4, Access::ReadWrite, -3000, 3000);
    define(objects, op::kVelocityStart, 0, 4, Access::ReadWrite, -3000, 3000);
    define(objects, op::kTravelSpeed, 300, 4, Access::ReadWrite, 1, 5000);
    define(objects, op::kStartAbsolute, 0, 4);
    define(objects, op::kStartRelative, 0, 4);
    define(objects, op::kHomingStart, 0, 4);
    define(objects, op::kSetPosition, 0, 4);
    define(objects, op::kJogStart, 0, 2, Access::ReadWrite, 0, 7);
    define(objects, op::kOscillatorStart, 0, 2, Access::ReadWrite, 0, 2);
    define(objects, op::kOscillatorTarget, 0, 4, Access::ReadWrite, -3000, 3000);
    define(objects, op::kGearStart, 0, 2, Access::ReadWrite, 0, 2);
    for (const Address actual :
         {op::kActualPosition, op::kReferencePosition, op::kActualSpeed, op::kReferenceSpeed, op::kActualCurrent})
        define(objects, actual, 0, 4, Access::ReadOnly);
    define(objects, op::kTuneStart, 0, 2, Access::ReadWrite, 0, 1);
    define(objects, op::kTuneStatus, 0, 4, Access::ReadOnly);
    define(objects, op::kTuneCoupling, 1, 2, Access::ReadWrite, 1, 5);
    define(objects, op::kTuneGain, 100, 2, Access::ReadWrite, 50, 150);
    define(objects, op::kTuneRange, 1000, 4, Access::ReadWrite, 0, 100000);
    define(objects, op::kTuneProgress, 0, 2, Access::ReadOnly);
    define(objects, op::kTuneDirection, 1, 2, Access::ReadWrite, 1, 6);
    define(objects, op::kTuneSpeed, 100, 4, Access::ReadWrite, 0, 3000);
    define(objects, op::kTuneTolerance, 100, 4, Access::ReadWrite, 0, 1000);
    define(objects, op::kSequenceStart, 0, 2, Access::ReadWrite, 0, 1);
    define(objects, op::kSequenceAck, static_cast<std::int32_t>(op::sequence::kEnd), 2, Access::ReadOnly);
    define(objects, op::kActiveRecord, 0, 4, Access::ReadOnly);
    define(objects, op::kRecordSlots, MotionSequence::kRecords, 4, Access::ReadOnly);
    define(objects, op::kCurrentNextCondition, 0, 4, Access::ReadOnly);
    // These entries supply size and access. The values themselves live in the selected record,
    // where read() and written() find them through recordField().
    for (const Address field :
         {op::kRecordType, op::kRecordTarget, op::kRecordSpeed, op::kRecordAcceleration, op::kRecordDeceleration,
          op::kRecordDelay, op::kRecordNextCondition, op::kRecordNext, op::kRecordOutputAtStart,
          op::kRecordOutputAtEnd})
        define(objects, field, 0, 4);
    define(objects, op::kRecordMode, 1, 2, Access::ReadWrite, 0, 1);
    define(objects, op::kTeachIn, 0, 2, Access::ReadWrite, 0, MotionSequence::kRecords - 1);
    define(objects, op::kSingleStep, 0, 2, Access::ReadWrite, 0, 1);
    define(objects, op::kNextRecord, 0, 4, Access::ReadOnly);
    define(objects, op::kSelectedRecord, 0, 4, Access::ReadWrite, 0, MotionSequence::kRecords - 1);
    define(objects, op::kStartRecord, 0, 4, Access::ReadWrite, 0, MotionSequence::kRecords - 1);
    define(objects, op::kStartRequest, 0, 2, Access::ReadWrite, 0, 1);
    // -1 is not a record number, so a record has no successor until one is written.
    for (int n = 0; n < MotionSequence::kRecords; ++n) sequence_.record(n).next = -1;
    // Replaces the placeholder zeros above with the real state before the first read.
    publish(objects);
}

// The halt state is taken from the status word rather than kept here. Without that object the
// drive counts as not halted.
bool OperatingModes::halt(const ObjectDictionary& objects)
{
    const ObjectEntry* status = objects.find(op::kStatusWord.index, op::kStatusWord.subindex);
    return status && (status->value & op::status::kHalt) != 0;
}

// Compares the state bits alone, so the motion bits that publish() sets in the same word do not
// matter. A missing status word means not operational.
bool OperatingModes::operational(const ObjectDictionary& objects) const
{
    const ObjectEntry* status = objects.find(op::kStatusWord.index, op::kStatusWord.subindex);
    return status && (status->value & op::status::kStateMask) == op::status::kOperationEnabled;
}

void OperatingModes::advance(ObjectDictionary& objects, DriveClock::time_point now)
{
    // The first call just sets the time base, since there is no earlier moment to measure from.
    if (!last_) {
        last_ = now;
        return;
    }
    // Whole steps only: the remainder waits for the next advance, so no time
    // is lost and no rounding creeps in.
    constexpr auto kStep = std::chrono::duration_cast<DriveClock::duration>(
        std::chrono::duration<double>(MotorModel::kStepSeconds));
    // Integer division keeps whole steps: with a 1 ms step, 2.7 ms gives 2 steps, and last_ moves
    // on by 2 ms.
    const auto steps = (now - *last_) / kStep;
    *last_ += steps * kStep;
    // Limits the work after a long pause. last_ has already moved past all the steps, so those
    // beyond the limit are skipped and not made up later.
    const auto catchUp = std::min<std::int64_t>(steps, static_cast<std::int64_t>(kLongestCatchUpSeconds /
                                                                                 MotorModel::kStepSeconds));
    for (std::int64_t i = 0; i < catchUp; ++i) step(objects, MotorModel::kStepSeconds);
    publish(objects);
}

// Reads the drive state first, sets the motor's command next and moves the motor last, so a lost
// enable or a halt takes effect within the same step.
void OperatingModes::step(ObjectDictionary& objects, double seconds)
{
    const bool enabled = operational(objects);
    halted_ = halt(objects);
    // Commands are dropped at the moment operation ends, so enabling the drive again does not
    // resume an old movement. A halt drops nothing, which is why the movement can continue
    // afterwards.
    if (wasOperational_ && !enabled) endAll();
    wasOperational_ = enabled;
    if (enabled && !halted_ && !held_)
        steer(objects, seconds);
    else
        motor_.stop();
    lastSpeed_ = motor_.speed();
    motor_.advance(seconds);
    // The current is modelled from acceleration alone: a speed gain of 5 within 0.001 s gives 5 /
    // 0.001 / 1000 = 5. At constant speed it is 0.
    current_ = (motor_.speed() - lastSpeed_) / seconds / 1000.0;
    // Arrival can be seen only after motor_.advance(), because steer() sets the motor positioning
    // again in each step. The halt and hold conditions keep an interrupted movement from counting
    // as finished.
    if (mode_ == op::Mode::ProfilePosition && positioning_ && !motor_.positioning() && !faults_.modesNeverEnd &&
        enabled && !halted_ && !held_)
        positioning_ = false;
}

void OperatingModes::steer(const ObjectDictionary& objects, double seconds)
{
    // Runs only while steer() is called, so the mode's time stands still during a halt and the
    // oscillator resumes where it was.
    modeTime_ += seconds;
    switch (mode_) {
    case op::Mode::None:
    case op::Mode::Gear: // no master encoder: the geared motor stands
        motor_.stop();
        return;
    case op::Mode::Jog: {
        const double speed = (jog_ & op::jog::kFast) ? kJogFast : kJogSlow;
        // With neither direction bit set the motor is told to run at 0. Both bits together never
        // get this far through checkWrite().
        motor_.runAt((jog_ & op::jog::kRight) ? speed : (jog_ & op::jog::kLeft) ? -speed : 0.0);
        return;
    }
    case op::Mode::Homing:
        if (!homing_) {
            motor_.stop();
            return;
        }
        motor_.runAt(homingDirection_ * kHomingSpeed);
        // Counts the distance from the speed, whatever the direction, so the search ends after a
        // fixed travel and not at a certain position.
        homingTravelled_ += std::abs(motor_.speed()) * seconds;
        if (homingTravelled_ >= kHomingDistance && !faults_.modesNeverEnd) {
            // The reference switch is found: its position is 0.
            homing_ = false;
            referenced_ = true;
            // Besides naming this point 0, setPosition() clears the speed at once, without a
            // braking ramp.
            motor_.setPosition(0.0);
        }
        return;
    // The target is given anew in each step, so a changed travel speed acts on the running
    // movement and an interrupted one picks up again after a halt.
    case op::Mode::ProfilePosition:
        if (positioning_)
            motor_.moveTo(positionTarget_, travelSpeed_);
        else
            motor_.stop();
        return;
    case op::Mode::ProfileVelocity:
        motor_.runAt(velocity_);
        return;
    case op::Mode::CurrentControl:
        // The target is read in each step, so a new value acts without another start command.
        motor_.runAt(setPointSource_ == op::setpoint::kValue
                         ? valueOf(objects, op::kCurrentTarget) * kSpeedPerCurrent
                         : 0.0); // the analogue input reads 0 V
        return;
    case op::Mode::SpeedControl:
        motor_.runAt(setPointSource_ == op::setpoint::kValue ? valueOf(objects, op::kSpeedTarget) : 0.0);
        return;
    case op::Mode::Oscillator: {
        const double amplitude = setPointSource_ == op::setpoint::kValue ? valueOf(objects, op::kOscillatorTarget) : 0;
        // The direction flips every half period: after 2.5 half periods the quotient is cut to 2,
        // which is even, so the motor runs forward.
        const bool forward = static_cast<long>(modeTime_ / kOscillatorHalfPeriod) % 2 == 0;
        motor_.runAt(setPointSource_ == op::setpoint::kStop ? 0.0 : forward ? amplitude : -amplitude);
        return;
    }
    case op::Mode::AutoTuning:
        if (!tuning_.running()) {
            motor_.stop();
            return;
        }
        if (tuning_.step(seconds, faults_.modesNeverEnd)) {
            const auto gain = AutoTuning::tunedGain(valueOf(objects, op::kTuneCoupling), valueOf(objects, op::kTuneGain));
            // The dictionary is read-only here, so the result waits in tunedGain_ until publish()
            // stores it.
            tunedGain_ = gain;
            motor_.stop();
            return;
        }
        motor_.runAt(tuning_.swing() * std::abs(valueOf(objects, op::kTuneSpeed)));
        return;
    case op::Mode::MotionSequence:
        sequence_.step(motor_, valueOf(objects, op::kSingleStep) == 1, faults_.modesNeverEnd, seconds);
        if (!sequence_.running()) motor_.stop();
        return;
    }
}

// Answers for record fields only; an empty result means the address is not one of them.
std::optional<std::uint32_t> OperatingModes::read(ObjectDictionary& objects, std::uint16_t index,
                                                  std::uint16_t subindex)
{
    (void)objects;
    if (const std::int32_t* field = recordField({index, subindex})) return static_cast<std::uint32_t>(*field);
    return std::nullopt;
}

// The ten field addresses are a window onto the record chosen by selected_: with record 3
// selected, a write to the speed object changes record 3. The pointer leads into sequence_ itself;
// other addresses give a null pointer.
std::int32_t* OperatingModes::recordField(Address address)
{
    SequenceRecord& record = sequence_.record(selected_);
    if (address == op::kRecordType) return &record.type;
    if (address == op::kRecordTarget) return &record.target;
    if (address == op::kRecordSpeed) return &record.speed;
    if (address == op::kRecordNext) return &record.next;
    if (address == op::kRecordNextCondition) return &record.nextCondition;
    if (address == op::kRecordDelay) return &record.delay;
    if (address == op::kRecordAcceleration) return &record.acceleration;
    if (address == op::kRecordDeceleration) return &record.deceleration;
    if (address == op::kRecordOutputAtStart) return &record.outputAtStart;
    if (address == op::kRecordOutputAtEnd) return &record.outputAtEnd;
    return nullptr;
}

// Decides before anything is stored; an empty result permits the write. Value errors are reported
// ahead of the state check, so a bad homing method is out of range even on a disabled drive.
std::optional<WriteRefusal> OperatingModes::checkWrite(const ObjectDictionary& objects, std::uint16_t index,
                                                       std::uint16_t subindex, std::uint32_t value)
{
    const Address address{index, subindex};
    // The simulated refusal comes first and applies whatever the value or drive state.
    if (faults_.refusedWrite && *faults_.refusedWrite == address)
        return WriteRefusal{diag::kIllegalValue, kDriveBusy};
    const ObjectEntry* entry = objects.find(index, subindex);
    // The entry still holds the old value, so the new one is combined with the entry's size to get
    // its sign right.
    const std::int32_t v = entry ? signedValue(ObjectEntry{value, entry->size}) : static_cast<std::int32_t>(value);
    bool start = false;
    if (address == op::kJogStart) {
        if ((v & op::jog::kRight) && (v & op::jog::kLeft)) return WriteRefusal{diag::kIllegalValue, diag::kValueOutOfRange};
        start = v != 0;
    } else if (address == op::kHomingStart) {
        if (std::find(kHomingMethods.begin(), kHomingMethods.end(), v) == kHomingMethods.end())
            return WriteRefusal{diag::kIllegalValue, diag::kValueOutOfRange};
        start = true;
    } else if (address == op::kSetPosition) {
        // Shifting the position under a moving motor is refused, but the drive need not be enabled
        // for it.
        if (!motor_.atRest()) return WriteRefusal{diag::kIllegalValue, kDriveBusy};
    } else if (address == op::kStartAbsolute || address == op::kStartRelative) {
        // Every value counts as a start here, since 0 is a valid target or distance.
        start = true;
    } else if (address == op::kVelocityStart || address == op::kGearStart || address == op::kCurrentStart ||
               address == op::kSpeedStart || address == op::kOscillatorStart || address == op::kTuneStart ||
               address == op::kSequenceStart) {
        // Zero means stop for these objects and is let through in any drive state.
        start = v != 0;
    }
    if (start && !operational(objects)) return WriteRefusal{diag::kIllegalValue, kDriveBusy};
    return std::nullopt;
}

// Expects the new value to be in the dictionary already, as it reads the entry and uses the
// argument only if there is none. The closing publish() makes the effect readable at once, without
// waiting for the next advance().
void OperatingModes::written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex,
                             std::uint32_t value)
{
    const Address address{index, subindex};
    const ObjectEntry* entry = objects.find(index, subindex);
    const std::int32_t v = entry ? signedValue(*entry) : static_cast<std::int32_t>(value);
    if (std::int32_t* field = recordField(address)) {
        *field = v;
    } else {
        command(objects, address, v);
    }
    publish(objects);
}

// Changing the mode clears what the old one left behind, so no earlier speed or set point source
// carries over. Selecting the same mode again keeps its state, including the running target that a
// relative start builds on.
void OperatingModes::select(op::Mode mode)
{
    if (mode_ != mode) {
        if (mode_ == op::Mode::AutoTuning) tuning_.abort();
        if (mode_ == op::Mode::MotionSequence) sequence_.stop();
        modeTime_ = 0.0;
        jog_ = 0;
        velocity_ = 0;
        positioning_ = false;
        homing_ = false;
        setPointSource_ = op::setpoint::kStop;
    }
    mode_ = mode;
    // A new command drops a movement interrupted by a halt.
    held_ = false;
}

// Leaves mode_ as it is, so the status word goes on showing the last mode. The reference also
// survives.
void OperatingModes::endAll()
{
    jog_ = 0;
    velocity_ = 0;
    positioning_ = false;
    homing_ = false;
    setPointSource_ = op::setpoint::kStop;
    tuning_.abort();
    sequence_.stop();
    held_ = false;
}

void OperatingModes::command(ObjectDictionary& objects, Address address, std::int32_t value)
{
    if (address == op::kControlWord) {
        // The state machine keeps the halt bit; a halt cleared without
        // continue leaves the movement it interrupted waiting.
        const auto word = static_cast<std::uint32_t>(value);
        // halted_ still has to show the state before this write; refreshing it first would hide
        // that a halt was in force.
        if (word == op::control::kClearHalt && halted_) held_ = true;
        if (word == op::control::kContinue) held_ = false;
        halted_ = halt(objects);
    } else if (address == op::kJogStart) {
        // Zero ends a jog, but must not pull the drive out of another mode.
        if (value != 0 || mode_ == op::Mode::Jog) select(op::Mode::Jog);
        jog_ = static_cast<std::uint32_t>(value);
    } else if (address == op::kHomingStart) {
        select(op::Mode::Homing);
        homing_ = true;
        homingTravelled_ = 0.0;
        // Methods searching a negative limit or switch travel backwards.
        homingDirection_ = (value == 1 || value == 17 || value == 33 || (value >= 11 && value <= 14) ||
                            (value >= 27 && value <= 30))
                               ? -1
                               : 1;
    } else if (address == op::kSetPosition) {
        motor_.setPosition(value);
        referenced_ = true;
    } else if (address == op::kStartAbsolute || address == op::kStartRelative) {
        // A relative start during a movement adds to its target: at 40 on the way to 100, a
        // distance of 50 leads to 150, not 90. With no movement pending the motor's actual
        // position is the base.
        const double base = positioning_ ? positionTarget_ : motor_.position();
        select(op::Mode::ProfilePosition);
        positionTarget_ = address == op::kStartAbsolute ? value : base + value;
        travelSpeed_ = valueOf(objects, op::kTravelSpeed);
        positioning_ = true;
    } else if (address == op::kTravelSpeed) {
        travelSpeed_ = value;
    } else if (address == op::kVelocityStart) {
        // As with jogging, a 0 meant for this mode leaves a different one running and its
        // velocity_ untouched.
        if (value != 0 || mode_ == op::Mode::ProfileVelocity) select(op::Mode::ProfileVelocity);
        if (mode_ == op::Mode::ProfileVelocity) velocity_ = value;
    } else if (address == op::kGearStart) {
        select(value != 0 ? op::Mode::Gear : mode_);
    } else if (address == op::kCurrentStart || address == op::kSpeedStart || address == op::kOscillatorStart) {
        const op::Mode mode = address == op::kCurrentStart ? op::Mode::CurrentControl
                              : address == op::kSpeedStart ? op::Mode::SpeedControl
                                                           : op::Mode::Oscillator;
        if (value != 0 || mode_ == mode) select(mode);
        // The written value chooses the set point source, so 0 stops the motor while the mode
        // stays selected.
        if (mode_ == mode) setPointSource_ = static_cast<std::uint32_t>(value);
    } else if (address == op::kTuneStart) {
        if (value == 1) {
            select(op::Mode::AutoTuning);
            tuning_.start();
        } else {
            tuning_.abort();
        }
    } else if (address == op::kSequenceStart) {
        if (value == 1) {
            select(op::Mode::MotionSequence);
            // The motor's position is the base for a first record that is relative. In single-step
            // operation this same write releases the record that is waiting.
            sequence_.start(valueOf(objects, op::kStartRecord), motor_.position());
        } else {
            sequence_.stop();
        }
    } else if (address == op::kSelectedRecord) {
        // Clamped because recordField() uses the number to pick a record without a further check.
        selected_ = std::clamp(value, 0, MotionSequence::kRecords - 1);
    } else if (address == op::kTeachIn) {
        // The record taught takes the position the motor stands at.
        sequence_.record(std::clamp(value, 0, MotionSequence::kRecords - 1)).target = static_cast<std::int32_t>(whole(motor_.position()));
    }
}

// Copies the internal state into the dictionary and has to follow every change that should be
// readable.
void OperatingModes::publish(ObjectDictionary& objects)
{
    if (tunedGain_) {
        put(objects, op::kSpeedGain, *tunedGain_);
        // Stored once and then forgotten, so a gain written by a master later is not overwritten
        // at the next call.
        tunedGain_.reset();
    }
    if (ObjectEntry* status = objects.find(op::kStatusWord.index, op::kStatusWord.subindex)) {
        // The word is shared with the state machine, so just the motion bits are cleared and
        // rebuilt; the other bits pass through unchanged.
        std::uint32_t bits = status->value & ~op::status::kMotionBits;
        const bool sequenceMoving =
            mode_ == op::Mode::MotionSequence && sequence_.running() && !sequence_.waiting();
        // Lists the movements that have an end. Jog and the speed modes are absent, so there a
        // standing motor is enough to report rest.
        const bool pending = positioning_ || homing_ || tuning_.running() || sequenceMoving;
        // A halted movement stands, though it is not done.
        if (motor_.atRest() && (halt(objects) || held_ || !pending)) bits |= op::status::kAtRest;
        bits |= (static_cast<std::uint32_t>(mode_) << op::status::kModeShift) & op::status::kModeMask;
        if (referenced_) bits |= op::status::kReferenceValid;
        status->value = bits;
    }
    put(objects, op::kActualPosition, whole(motor_.position()));
    // Outside a positioning movement the reference simply follows the actual position.
    put(objects, op::kReferencePosition, whole(positioning_ ? positionTarget_ : motor_.position()));
    put(objects, op::kActualSpeed, whole(motor_.speed()));
    put(objects, op::kReferenceSpeed, whole(motor_.targetSpeed()));
    put(objects, op::kActualCurrent, whole(current_));
    put(objects, op::kTuneStatus, tuning_.status());
    put(objects, op::kTuneProgress, tuning_.progress());
    put(objects, op::kSequenceAck, sequence_.acknowledge());
    put(objects, op::kActiveRecord, sequence_.activeRecord());
    put(objects, op::kNextRecord, sequence_.nextRecord());
    put(objects, op::kCurrentNextCondition, sequence_.currentNextCondition());
}

} // namespace qoma::sim
