/*
 * Runs a chain of stored positioning records on the motor, one step() per time slice. Each record
 * passes from Enter to Moving and, where its condition asks for it, Delaying; finishRecord() then
 * enters the next record, waits for another start() in single-step mode, or comes to Rest.
 */
#include "qoma/sim/MotionSequence.h"

#include "qoma/sim/OperationObjects.h"

namespace qoma::sim {

void MotionSequence::start(int startRecord, double position)
{
    // A start while waiting releases the next record and ignores both arguments; a start while
    // running does nothing.
    if (phase_ == Phase::Waiting) {
        active_ = waitingFor_;
        phase_ = Phase::Enter;
        return;
    }
    if (phase_ != Phase::Rest) return;
    // A start record the drive does not hold ends the sequence with an error.
    error_ = !validRecord(startRecord);
    if (error_) return;
    target_ = position;
    active_ = startRecord;
    phase_ = Phase::Enter;
}

void MotionSequence::stop()
{
    phase_ = Phase::Rest;
}

void MotionSequence::step(MotorModel& motor, bool singleStep, bool neverEnds, double seconds)
{
    const SequenceRecord& current = records_[static_cast<std::size_t>(active_)];
    switch (phase_) {
    case Phase::Rest:
    case Phase::Waiting:
        return;
    case Phase::Enter:
        if (current.type == kEnd) {
            phase_ = Phase::Rest;
            return;
        }
        if (current.type != kAbsolute && current.type != kRelative) {
            error_ = true;
            phase_ = Phase::Rest;
            return;
        }
        // Relative records add to the previous target, not to the motor's position: from 100, two
        // records of 50 end at 200.
        target_ = current.type == kAbsolute ? current.target : target_ + current.target;
        // The motor is not positioning before its first moveTo, which would otherwise look like
        // arrival.
        issued_ = false;
        phase_ = Phase::Moving;
        [[fallthrough]];
    case Phase::Moving:
        if (issued_ && !motor.positioning() && !neverEnds) {
            if (current.nextCondition == kAfterDelay) {
                waited_ = 0.0;
                phase_ = Phase::Delaying;
            } else {
                finishRecord(singleStep);
            }
            return;
        }
        motor.moveTo(target_, current.speed);
        issued_ = true;
        return;
    case Phase::Delaying:
        waited_ += seconds;
        // The small tolerance stops rounding in the sum from costing an extra step.
        if (waited_ * 1000.0 + 1e-6 >= current.delay) finishRecord(singleStep); // summed milliseconds
        return;
    }
}

void MotionSequence::finishRecord(bool singleStep)
{
    const int next = records_[static_cast<std::size_t>(active_)].next;
    // An invalid successor is a normal end and leaves error_ alone.
    if (!validRecord(next)) {
        phase_ = Phase::Rest;
    } else if (singleStep) {
        waitingFor_ = next;
        phase_ = Phase::Waiting;
    } else {
        active_ = next;
        phase_ = Phase::Enter;
    }
}

std::uint32_t MotionSequence::acknowledge() const
{
    std::uint32_t ack = 0;
    if (phase_ == Phase::Rest) ack |= op::sequence::kEnd;
    if (error_) ack |= op::sequence::kError;
    return ack;
}

int MotionSequence::nextRecord() const
{
    if (phase_ == Phase::Waiting) return waitingFor_;
    return records_[static_cast<std::size_t>(active_)].next;
}

int MotionSequence::currentNextCondition() const
{
    return records_[static_cast<std::size_t>(active_)].nextCondition;
}

} // namespace qoma::sim
