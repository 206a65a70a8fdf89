// The simulated drive's operating modes over its motor model, stepped by a
// manual clock: what each command starts, what the motor then does as the
// actual values and the status word show it, and the fault switches.
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/DriveStateMachine.h"
#include "qoma/sim/OperatingModes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using namespace qoma::sim;
using namespace std::chrono_literals;
namespace status = op::status;

// Fixture with a drive whose time stands still unless a test moves it. Commands go in as object
// writes and results come back as object reads, so the checks see only what a client of the drive
// would see.
class OperatingModesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The drive asks this clock for the time and gets the current value of the member, so
        // changing that member is all it takes to let time pass.
        drive.setClock([this] { return now; });
        drive.addBehaviour(std::make_shared<DriveStateMachine>());
        drive.addBehaviour(modes);
        enable();
    }

    // Power stage on and operation enabled, through the control word.
    void enable()
    {
        // The two commands go in this order, switch on first and then enable operation, and the
        // status word is checked afterwards so that no test starts from another state.
        ASSERT_TRUE(write(op::kControlWord, drivestate::kSwitchOn).ok());
        ASSERT_TRUE(write(op::kControlWord, drivestate::kEnableOperation).ok());
        ASSERT_EQ(statusWord() & status::kStateMask, status::kOperationEnabled);
    }
    void disable() { ASSERT_TRUE(write(op::kControlWord, drivestate::kDisable).ok()); }
    void faults(const OperatingModes::Faults& faults)
    {
        // The switches are changed through the drive's lock. The whole set is replaced, so passing
        // an empty one turns every fault off again.
        drive.locked([&](ObjectDictionary&) { modes->setFaults(faults); });
    }
    ObjectResult write(op::Address address, std::int32_t value)
    {
        // Negative values travel as their two's complement pattern: -500 goes out as 0xFFFFFE0C,
        // and the cast when reading turns it back.
        return drive.write(address.index, address.subindex, static_cast<std::uint32_t>(value));
    }
    // Lets time pass, then reads the object (the read brings the drive up to now).
    std::int32_t after(std::chrono::milliseconds time, op::Address address)
    {
        // The clock moves even when the caller drops the result, and the steps add up: 400 ms
        // followed by 500 ms reads at 900 ms.
        now += time;
        return static_cast<std::int32_t>(drive.read(address.index, address.subindex).value);
    }
    std::int32_t read(op::Address address) { return after(0ms, address); }
    std::uint32_t statusWord() { return static_cast<std::uint32_t>(read(op::kStatusWord)); }
    bool atRest() { return (statusWord() & status::kAtRest) != 0; }
    // The mode is a field inside the status word, so it is masked in place first and then shifted
    // down to the enum's value.
    op::Mode mode() { return static_cast<op::Mode>((statusWord() & status::kModeMask) >> status::kModeShift); }

    // Declared before the drive and therefore destroyed after it, because the drive's clock
    // function refers to this member.
    DriveClock::time_point now{};
    DriveCore drive;
    // The drive shares this object. The test keeps its own pointer because the fault switches are
    // set on the behaviour itself and not through an object write.
    std::shared_ptr<OperatingModes> modes = std::make_shared<OperatingModes>();
};

// The same table runs twice, first with operation disabled, where each start must be refused, and
// then enabled, where each must be taken.
TEST_F(OperatingModesTest, StartsNeedOperationEnabledAndValidCodes)
{
    struct Row {
        op::Address address;
        std::int32_t value;
        // The position starts carry a target or a distance, so 0 is a place to go there and is not
        // tried as a stop.
        bool stops; // 0 is a stop
    };
    const Row starts[] = {
        {op::kJogStart, 1, true},        {op::kHomingStart, 17, false},  {op::kStartAbsolute, 10, false},
        {op::kStartRelative, 10, false}, {op::kVelocityStart, 5, true},  {op::kGearStart, 1, true},
        {op::kCurrentStart, 2, true},    {op::kSpeedStart, 2, true},     {op::kOscillatorStart, 1, true},
        {op::kTuneStart, 1, true},       {op::kSequenceStart, 1, true}};
    disable();
    for (const auto& row : starts) {
        EXPECT_EQ(write(row.address, row.value).exceptionCode, diag::kIllegalValue) << row.address.index;
        // Stopping is always taken.
        if (row.stops) {
            EXPECT_TRUE(write(row.address, 0).ok()) << row.address.index;
        }
    }
    EXPECT_EQ(drive.value(op::kDriveModes.index, op::kDriveModes.subindex), op::kOfferedModes);
    // Neither the refused starts nor the accepted stops may select a mode. This differs from
    // stopping a running mode, which leaves that mode shown.
    EXPECT_EQ(mode(), op::Mode::None);
    EXPECT_TRUE(atRest());

    enable();
    EXPECT_EQ(write(op::kHomingStart, 3).exceptionCode, diag::kIllegalValue); // no such method
    EXPECT_EQ(write(op::kJogStart, 3).exceptionCode, diag::kIllegalValue);    // left and right at once
    // The starts follow each other with no stop and no time between them, so a start must also be
    // taken while another mode is active.
    for (const auto& row : starts) EXPECT_TRUE(write(row.address, row.value).ok()) << row.address.index;
}

TEST_F(OperatingModesTest, ProfilePositionTravelsWithTheRampAndStopsAtItsTarget)
{
    ASSERT_TRUE(write(op::kTravelSpeed, 1000).ok());
    ASSERT_TRUE(write(op::kStartRelative, 2000).ok());
    EXPECT_EQ(mode(), op::Mode::ProfilePosition);
    EXPECT_FALSE(atRest());
    // 50 ms up the ramp: 1000 units/s reached, 25 units gone.
    EXPECT_EQ(after(50ms, op::kActualSpeed), 1000);
    EXPECT_NEAR(read(op::kActualPosition), 25, 1);
    // The reference position is the end of the movement and not the point on the ramp: it reads
    // 2000 while the motor is only about 25 units along.
    EXPECT_EQ(read(op::kReferencePosition), 2000);
    // Ramping up covers 25 units in 50 ms. With an equally steep ramp down, 1950 units remain at
    // 1000 units/s, about 2.05 s in all, so 3 s more is ample.
    EXPECT_EQ(after(3s, op::kActualPosition), 2000);
    EXPECT_EQ(read(op::kActualSpeed), 0);
    EXPECT_TRUE(atRest());
    // Absolute back to -500; a relative start adds to where it stands.
    ASSERT_TRUE(write(op::kStartAbsolute, -500).ok());
    EXPECT_EQ(after(4s, op::kActualPosition), -500);
    ASSERT_TRUE(write(op::kStartRelative, 100).ok());
    EXPECT_EQ(after(1s, op::kActualPosition), -400);
}

TEST_F(OperatingModesTest, JogMovesWhilePressedAndVelocityFollowsItsSetPoint)
{
    ASSERT_TRUE(write(op::kJogStart, static_cast<std::int32_t>(op::jog::kRight)).ok());
    EXPECT_EQ(mode(), op::Mode::Jog);
    EXPECT_EQ(after(1s, op::kActualSpeed), OperatingModes::kJogSlow);
    const std::int32_t moved = read(op::kActualPosition);
    EXPECT_GT(moved, 50);
    ASSERT_TRUE(write(op::kJogStart, 0).ok()); // released
    EXPECT_EQ(after(100ms, op::kActualSpeed), 0);
    EXPECT_EQ(after(1s, op::kActualPosition), read(op::kActualPosition));
    EXPECT_TRUE(atRest());
    ASSERT_TRUE(write(op::kJogStart, static_cast<std::int32_t>(op::jog::kLeft | op::jog::kFast)).ok());
    EXPECT_EQ(after(1s, op::kActualSpeed), -OperatingModes::kJogFast);

    // Written while the fast jog to the left still runs: the new start takes over without a stop
    // in between.
    ASSERT_TRUE(write(op::kVelocityStart, -1500).ok());
    EXPECT_EQ(mode(), op::Mode::ProfileVelocity);
    EXPECT_EQ(after(1s, op::kActualSpeed), -1500);
    EXPECT_EQ(read(op::kReferenceSpeed), -1500);
    ASSERT_TRUE(write(op::kVelocityStart, 0).ok());
    EXPECT_EQ(after(1s, op::kActualSpeed), 0);
    // A set point of 0 ends the motion but not the mode, which stays shown in the status word.
    EXPECT_EQ(mode(), op::Mode::ProfileVelocity);
}

TEST_F(OperatingModesTest, HomingEndsWithTheReferenceBitAtPositionZero)
{
    ASSERT_TRUE(write(op::kStartAbsolute, 5000).ok());
    // Only the passing of time matters here; it brings the motor away from 0 so that the homing
    // has somewhere to come from.
    after(10s, op::kActualPosition);
    EXPECT_EQ(statusWord() & status::kReferenceValid, 0u);
    ASSERT_TRUE(write(op::kHomingStart, 17).ok()); // towards the negative limit
    EXPECT_EQ(mode(), op::Mode::Homing);
    EXPECT_LT(after(100ms, op::kActualSpeed), 0);
    EXPECT_FALSE(atRest());
    EXPECT_EQ(after(2s, op::kActualPosition), 0);
    EXPECT_TRUE(atRest());
    EXPECT_NE(statusWord() & status::kReferenceValid, 0u);
    // Set position takes a new value at rest.
    ASSERT_TRUE(write(op::kSetPosition, 777).ok());
    // No time has passed since the write, so 777 is a new name for the same spot and not a
    // movement.
    EXPECT_EQ(read(op::kActualPosition), 777);
    ASSERT_TRUE(write(op::kJogStart, 1).ok());
    // Gives the jog time to get moving, since the refusal below depends on the motor not being at
    // rest.
    after(100ms, op::kActualPosition);
    EXPECT_EQ(write(op::kSetPosition, 0).exceptionCode, diag::kIllegalValue); // not while moving
}

TEST_F(OperatingModesTest, HaltStopsClearHaltHoldsAndContinueResumes)
{
    // At 500 units/s the way to 1000 takes at least 2 s. The halt after 500 ms therefore comes
    // with at most 250 units gone and a good part of the movement left to resume.
    ASSERT_TRUE(write(op::kTravelSpeed, 500).ok());
    ASSERT_TRUE(write(op::kStartAbsolute, 1000).ok());
    after(500ms, op::kActualPosition);
    // 32 is the halt command. The status bit shows it at once, while the motor needs some of the
    // following 100 ms to brake.
    ASSERT_TRUE(write(op::kControlWord, 32).ok());
    EXPECT_NE(statusWord() & status::kHalt, 0u);
    EXPECT_EQ(after(100ms, op::kActualSpeed), 0);
    const std::int32_t stoppedAt = read(op::kActualPosition);
    EXPECT_LT(stoppedAt, 1000);
    EXPECT_TRUE(atRest());
    ASSERT_TRUE(write(op::kControlWord, 64).ok()); // Clear HALT: the movement stays held
    EXPECT_EQ(statusWord() & status::kHalt, 0u);
    EXPECT_EQ(after(1s, op::kActualPosition), stoppedAt);
    ASSERT_TRUE(write(op::kControlWord, 128).ok()); // continue
    EXPECT_FALSE(atRest());
    // The target survives both the halt and its clearing: continuing goes on to 1000 without a new
    // start.
    EXPECT_EQ(after(3s, op::kActualPosition), 1000);
}

TEST_F(OperatingModesTest, SetPointModesFollowTheirTargetsAndSources)
{
    struct Row {
        op::Address start;
        op::Address target;
        std::int32_t value;
        op::Mode mode;
        std::int32_t speed; // actual speed once settled
    };
    const Row rows[] = {
        {op::kSpeedStart, op::kSpeedTarget, 800, op::Mode::SpeedControl, 800},
        {op::kCurrentStart, op::kCurrentTarget, -100, op::Mode::CurrentControl,
         static_cast<std::int32_t>(-100 * OperatingModes::kSpeedPerCurrent)},
    };
    for (const auto& row : rows) {
        // The target is written before the start, so the mode has a set point from its first
        // moment.
        ASSERT_TRUE(write(row.target, row.value).ok());
        ASSERT_TRUE(write(row.start, static_cast<std::int32_t>(op::setpoint::kValue)).ok());
        EXPECT_EQ(mode(), row.mode);
        EXPECT_EQ(after(1s, op::kActualSpeed), row.speed);
        // A new target while running is followed at once.
        ASSERT_TRUE(write(row.target, 0).ok());
        EXPECT_EQ(after(1s, op::kActualSpeed), 0);
        // The target is set back to its non-zero value before the source changes. Otherwise a
        // speed of 0 below would not show whether the analogue input or the old target was being
        // followed.
        ASSERT_TRUE(write(row.target, row.value).ok());
        // The analogue input reads 0.
        ASSERT_TRUE(write(row.start, static_cast<std::int32_t>(op::setpoint::kAnalogue)).ok());
        EXPECT_EQ(after(1s, op::kActualSpeed), 0);
        ASSERT_TRUE(write(row.start, 0).ok());
        EXPECT_EQ(mode(), row.mode);
        EXPECT_TRUE(atRest());
    }
    // The oscillator swings between plus and minus its speed.
    ASSERT_TRUE(write(op::kOscillatorTarget, 300).ok());
    ASSERT_TRUE(write(op::kOscillatorStart, static_cast<std::int32_t>(op::setpoint::kValue)).ok());
    // The two samples lie 400 ms and 900 ms after the start, in opposite halves of the swing, and
    // the first half is the positive one.
    EXPECT_EQ(after(400ms, op::kActualSpeed), 300);
    EXPECT_EQ(after(500ms, op::kActualSpeed), -300);
    EXPECT_EQ(mode(), op::Mode::Oscillator);
}

TEST_F(OperatingModesTest, AutoTuningRunsItsTimeAndWritesTheGain)
{
    ASSERT_TRUE(write(op::kTuneCoupling, 2).ok());
    ASSERT_TRUE(write(op::kTuneGain, 120).ok());
    ASSERT_TRUE(write(op::kTuneStart, 1).ok());
    EXPECT_EQ(mode(), op::Mode::AutoTuning);
    EXPECT_EQ(read(op::kTuneStatus), static_cast<std::int32_t>(op::tune::kRunning));
    // Progress grows with time: 50 percent after 2.5 s means a run of 5 s, so the next sample at
    // 5.5 s finds it finished.
    EXPECT_EQ(after(2500ms, op::kTuneProgress), 50);
    EXPECT_FALSE(atRest());
    EXPECT_EQ(after(3s, op::kTuneProgress), 100);
    EXPECT_EQ(read(op::kTuneStatus), static_cast<std::int32_t>(op::tune::kDone));
    EXPECT_EQ(read(op::kSpeedGain), static_cast<std::int32_t>(AutoTuning::tunedGain(2, 120)));
    // The check above ties the object to the function, and this one pins the function to a fixed
    // number, so a changed formula shows even though both sides above would move together.
    EXPECT_EQ(AutoTuning::tunedGain(2, 120), 576u);
    EXPECT_EQ(after(100ms, op::kActualSpeed), 0);
    EXPECT_TRUE(atRest());

    // Stopped in the middle: no gain.
    ASSERT_TRUE(write(op::kSpeedGain, 11).ok());
    ASSERT_TRUE(write(op::kTuneStart, 1).ok());
    after(1s, op::kTuneProgress);
    ASSERT_TRUE(write(op::kTuneStart, 0).ok());
    EXPECT_EQ(read(op::kTuneStatus), static_cast<std::int32_t>(op::tune::kAborted));
    // 10 s is longer than a whole run of 5 s, so a tuning that had secretly gone on would have
    // overwritten the marker by now.
    EXPECT_EQ(after(10s, op::kSpeedGain), 11);
    EXPECT_TRUE(atRest());
}

TEST_F(OperatingModesTest, FaultSwitchesRefuseAWriteAndKeepModesRunning)
{
    OperatingModes::Faults switches;
    // The refusal goes by address and not by value, so even the stop with 0, otherwise taken at
    // any time, is answered with an exception.
    switches.refusedWrite = op::kVelocityStart;
    switches.modesNeverEnd = true;
    faults(switches);
    EXPECT_EQ(write(op::kVelocityStart, 100).exceptionCode, diag::kIllegalValue);
    EXPECT_EQ(write(op::kVelocityStart, 0).exceptionCode, diag::kIllegalValue);
    ASSERT_TRUE(write(op::kHomingStart, 18).ok());
    // Method 18 moves in the positive direction. With the switch set it finds no end, so the
    // position keeps growing and the reference bit stays clear.
    EXPECT_GT(after(60s, op::kActualPosition), 1000);
    EXPECT_EQ(statusWord() & status::kReferenceValid, 0u);
    ASSERT_TRUE(write(op::kTuneStart, 1).ok());
    EXPECT_EQ(after(60s, op::kTuneProgress), AutoTuning::kStuckProgress);
    EXPECT_EQ(read(op::kTuneStatus), static_cast<std::int32_t>(op::tune::kRunning));
    ASSERT_TRUE(write(op::kStartRelative, 10).ok());
    // Far longer than 10 units need. The motor still does not report rest, because the switch
    // keeps a plain positioning from ending too.
    after(10s, op::kActualPosition);
    EXPECT_FALSE(atRest());
    faults({});
    EXPECT_TRUE(write(op::kVelocityStart, 0).ok());
}

TEST_F(OperatingModesTest, LeavingOperationEnabledEndsEveryMovement)
{
    ASSERT_TRUE(write(op::kVelocityStart, 1000).ok());
    after(1s, op::kActualSpeed);
    ASSERT_TRUE(write(op::kControlWord, drivestate::kQuickStop).ok());
    EXPECT_EQ(after(200ms, op::kActualSpeed), 0);
    // After the quick stop the drive is disabled first and then taken through the full enabling
    // sequence, which also checks that operation really is enabled again.
    disable();
    enable();
    EXPECT_EQ(after(1s, op::kActualSpeed), 0); // the movement does not come back
}

TEST_F(OperatingModesTest, EncoderPositionTakesTheMultiturnRange)
{
    EXPECT_TRUE(write(op::kSetEncoderPosition, OperatingModes::kEncoderPositionMaximum).ok());
    // Asks only that some diagnostic is given, not which one.
    EXPECT_EQ(write(op::kSetEncoderPosition, OperatingModes::kEncoderPositionMaximum + 1).diagnostic == 0, false);
    EXPECT_FALSE(write(op::kSetEncoderPosition, -1).ok());
    // Both refused writes must leave the last accepted value in place.
    EXPECT_EQ(read(op::kSetEncoderPosition), OperatingModes::kEncoderPositionMaximum);
}

// Five records: 0 -> 1 -> 2 -> 3 -> 4, the last one ending the sequence.
class MotionSequenceTest : public OperatingModesTest {
protected:
    void SetUp() override
    {
        // The test framework calls only this override, so the base version is called by hand.
        // Without it there would be no clock, no behaviours and no enabled drive for the record
        // writes.
        OperatingModesTest::SetUp();
        // Entry 1 is a distance and the others are positions, so the motor stops at 100, 150, 300,
        // -200 and 0.
        const std::int32_t targets[] = {100, 50, 300, -200, 0};
        for (int n = 0; n < 5; ++n) {
            // The record objects are a view on the selected record, so the selection must come
            // before the fields are written.
            ASSERT_TRUE(write(op::kSelectedRecord, n).ok());
            ASSERT_TRUE(write(op::kRecordType, n == 1 ? MotionSequence::kRelative : MotionSequence::kAbsolute).ok());
            ASSERT_TRUE(write(op::kRecordTarget, targets[n]).ok());
            ASSERT_TRUE(write(op::kRecordSpeed, 1000).ok());
            // A next record of -1 ends the sequence.
            ASSERT_TRUE(write(op::kRecordNext, n < 4 ? n + 1 : -1).ok());
            ASSERT_TRUE(write(op::kRecordNextCondition, n == 2 ? MotionSequence::kAfterDelay : 0).ok());
            ASSERT_TRUE(write(op::kRecordDelay, n == 2 ? 500 : 0).ok());
        }
        ASSERT_TRUE(write(op::kSelectedRecord, 1).ok());
        ASSERT_EQ(read(op::kRecordTarget), 50);
    }
    std::uint32_t ack() { return static_cast<std::uint32_t>(read(op::kSequenceAck)); }
};

TEST_F(MotionSequenceTest, RunsItsRecordsToTheEnd)
{
    // The end bit is already set before the first start. It means that no sequence is running, not
    // that one has completed.
    EXPECT_EQ(ack(), op::sequence::kEnd);
    ASSERT_TRUE(write(op::kSequenceStart, 1).ok());
    EXPECT_EQ(mode(), op::Mode::MotionSequence);
    EXPECT_EQ(ack(), 0u);
    EXPECT_EQ(read(op::kActiveRecord), 0);
    EXPECT_EQ(read(op::kNextRecord), 1);
    // Record 0 to 100, record 1 on by 50, record 2 to 300 and a delay.
    EXPECT_EQ(after(600ms, op::kActiveRecord), 2);
    EXPECT_EQ(read(op::kCurrentNextCondition), MotionSequence::kAfterDelay);
    EXPECT_EQ(after(5s, op::kActualPosition), 0);
    EXPECT_EQ(ack(), op::sequence::kEnd);
    // The active record keeps its last number after the end and does not fall back to the start
    // record.
    EXPECT_EQ(read(op::kActiveRecord), 4);
    EXPECT_TRUE(atRest());
    // A later start record is chosen at rest.
    ASSERT_TRUE(write(op::kStartRecord, 3).ok());
    ASSERT_TRUE(write(op::kSequenceStart, 1).ok());
    // From 0 to -200 takes at least 200 ms, so record 3 is still under way and the position is
    // already negative.
    EXPECT_EQ(after(100ms, op::kActiveRecord), 3);
    EXPECT_LT(read(op::kActualPosition), 0);
    // Stop ends it where it is.
    ASSERT_TRUE(write(op::kStartRecord, 0).ok());
    ASSERT_TRUE(write(op::kSequenceStart, 1).ok());
    ASSERT_TRUE(write(op::kSequenceStart, 0).ok());
    EXPECT_EQ(ack(), op::sequence::kEnd);
}

TEST_F(MotionSequenceTest, SingleStepWaitsForEachStart)
{
    ASSERT_TRUE(write(op::kSingleStep, 1).ok());
    ASSERT_TRUE(write(op::kSequenceStart, 1).ok());
    EXPECT_EQ(after(2s, op::kActualPosition), 100);
    EXPECT_EQ(read(op::kActiveRecord), 0);
    EXPECT_EQ(read(op::kNextRecord), 1);
    // Rest alone does not tell waiting from finished; the missing end bit does.
    EXPECT_EQ(ack(), 0u); // not ended: waiting
    EXPECT_TRUE(atRest());
    // Where each further step ends, from record 1 on: the first is 100 + 50 because that record is
    // relative.
    const std::int32_t positions[] = {150, 300, -200, 0};
    for (int n = 1; n <= 4; ++n) {
        // While the sequence waits, the same start command goes on with the next record instead of
        // beginning again at record 0.
        ASSERT_TRUE(write(op::kSequenceStart, 1).ok());
        EXPECT_EQ(after(2s, op::kActualPosition), positions[n - 1]) << n;
        EXPECT_EQ(read(op::kActiveRecord), n);
    }
    EXPECT_EQ(ack(), op::sequence::kEnd);
}

TEST_F(MotionSequenceTest, ABadRecordEndsWithTheErrorBit)
{
    ASSERT_TRUE(write(op::kSelectedRecord, 1).ok());
    // The unknown type is accepted when written and matters only once the sequence reaches the
    // record, so record 0 still runs to 100 first.
    ASSERT_TRUE(write(op::kRecordType, 9).ok());
    ASSERT_TRUE(write(op::kSequenceStart, 1).ok());
    after(2s, op::kActualPosition);
    EXPECT_EQ(ack(), op::sequence::kEnd | op::sequence::kError);
    EXPECT_EQ(read(op::kActiveRecord), 1);
    EXPECT_EQ(read(op::kActualPosition), 100);
}

TEST_F(MotionSequenceTest, TheRecordViewShowsEveryFieldOfTheSelectedRecordOnly)
{
    const op::Address fields[] = {op::kRecordType,        op::kRecordTarget,          op::kRecordSpeed,
                                  op::kRecordAcceleration, op::kRecordDeceleration,     op::kRecordDelay,
                                  op::kRecordNextCondition, op::kRecordNext,           op::kRecordOutputAtStart,
                                  op::kRecordOutputAtEnd};
    ASSERT_TRUE(write(op::kSelectedRecord, 7).ok());
    // Each field gets its own number from 1 to 10, so two fields mixed up in the view would show
    // when they are read back.
    for (std::size_t k = 0; k < std::size(fields); ++k)
        ASSERT_TRUE(write(fields[k], static_cast<std::int32_t>(k) + 1).ok()) << k;
    ASSERT_TRUE(write(op::kSelectedRecord, 8).ok());
    // Record 7 now holds 4 here and 10 in the last field. Record 8 must still show its own
    // untouched values.
    EXPECT_EQ(read(op::kRecordAcceleration), 1000);
    EXPECT_EQ(read(op::kRecordOutputAtEnd), 0);
    ASSERT_TRUE(write(op::kSelectedRecord, 7).ok());
    for (std::size_t k = 0; k < std::size(fields); ++k)
        EXPECT_EQ(read(fields[k]), static_cast<std::int32_t>(k) + 1) << k;
}

TEST_F(MotionSequenceTest, TeachInTakesThePositionTheMotorStandsAt)
{
    ASSERT_TRUE(write(op::kStartAbsolute, 420).ok());
    EXPECT_EQ(after(3s, op::kActualPosition), 420);
    // The value written is the number of the record to teach, independent of the selection, which
    // is still on record 1 from the setup.
    ASSERT_TRUE(write(op::kTeachIn, 3).ok());
    ASSERT_TRUE(write(op::kSelectedRecord, 3).ok());
    EXPECT_EQ(read(op::kRecordTarget), 420);
    ASSERT_TRUE(write(op::kSelectedRecord, 2).ok());
    // The neighbouring record keeps its target, so only the record named was taught.
    EXPECT_EQ(read(op::kRecordTarget), 300);
}

} // namespace
