#pragma once
// The drive's motion sequence: a chain of positioning records run one after
// the other, each going on to its next record on arrival or after a delay,
// or waiting for the next start in single-step operation.

#include "qoma/sim/MotorModel.h"

#include <array>
#include <cstdint>

namespace qoma::sim {

struct SequenceRecord {
    std::int32_t type = 0; // MotionSequence::kEnd, kAbsolute, kRelative
    std::int32_t target = 0;
    std::int32_t speed = 0;
    std::int32_t acceleration = 1000;
    std::int32_t deceleration = 1000;
    std::int32_t next = -1; // no valid record number: the sequence ends here
    std::int32_t nextCondition = 0; // kOnArrival or kAfterDelay
    std::int32_t delay = 0;         // milliseconds
    std::int32_t outputAtStart = 0; // trigger output set when the record begins
    std::int32_t outputAtEnd = 0;   // and when it ends; kept, not driven
};

class MotionSequence {
public:
    static constexpr int kRecords = 16;
    static constexpr std::int32_t kEnd = 0;
    static constexpr std::int32_t kAbsolute = 1;
    static constexpr std::int32_t kRelative = 2;
    static constexpr std::int32_t kOnArrival = 0;
    static constexpr std::int32_t kAfterDelay = 1;

    static bool validRecord(std::int32_t number) { return number >= 0 && number < kRecords; }
    SequenceRecord& record(int number) { return records_[static_cast<std::size_t>(number)]; }

    // From rest: begins at startRecord. While waiting in single step: goes
    // on to the next record.
    void start(int startRecord, double position);
    void stop();
    // Rest or waiting for a start (a new start record may be chosen at rest).
    bool running() const { return phase_ != Phase::Rest; }
    bool atRest() const { return phase_ == Phase::Rest; }
    // Single step: a record is done and the next waits for a start.
    bool waiting() const { return phase_ == Phase::Waiting; }

    // One time step while the drive may move: commands the motor before it
    // moves; neverEnds keeps every record from arriving.
    void step(MotorModel& motor, bool singleStep, bool neverEnds, double seconds);

    std::uint32_t acknowledge() const;
    int activeRecord() const { return active_; }
    int nextRecord() const;
    int currentNextCondition() const;

private:
    enum class Phase { Rest, Enter, Moving, Delaying, Waiting };
    void finishRecord(bool singleStep);

    std::array<SequenceRecord, kRecords> records_{};
    Phase phase_ = Phase::Rest;
    int active_ = 0;
    int waitingFor_ = 0;
    bool error_ = false;
    bool issued_ = false;
    double target_ = 0.0;
    double waited_ = 0.0;
};

} // namespace qoma::sim
