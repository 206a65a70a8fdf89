#pragma once
// The drive's operating modes over a small motor model: jog, homing, profile
// position and velocity, electronic gear, speed and current control, the
// oscillator, auto-tuning and the motion sequence, and the encoder position
// object. It takes the drive state and the halt from the status word, as the
// state machine keeps them (motion only in "operation enabled" without
// halt), and keeps the status word's at-rest, mode and reference bits and
// the actual values current.

#include "qoma/sim/AutoTuning.h"
#include "qoma/sim/DriveBehaviour.h"
#include "qoma/sim/MotionSequence.h"
#include "qoma/sim/MotorModel.h"
#include "qoma/sim/OperationObjects.h"

#include <optional>

namespace qoma::sim {

class OperatingModes : public DriveBehaviour {
public:
    static constexpr double kJogSlow = 60.0;
    static constexpr double kJogFast = 600.0;
    static constexpr double kHomingSpeed = 300.0;
    static constexpr double kHomingDistance = 150.0;
    static constexpr double kSpeedPerCurrent = 2.0;
    static constexpr double kOscillatorHalfPeriod = 0.5;
    static constexpr std::int32_t kEncoderPositionMaximum = 4096 * 16384 - 1;
    // At most this much time is caught up in one advance.
    static constexpr double kLongestCatchUpSeconds = 600.0;

    struct Faults {
        // Every write of this object is refused.
        std::optional<op::Address> refusedWrite;
        // Homing, positioning, auto-tuning and the motion sequence never end.
        bool modesNeverEnd = false;
    };
    // Under the drive's lock (DriveCore::locked).
    void setFaults(const Faults& faults) { faults_ = faults; }

    void defineObjects(ObjectDictionary& objects) override;
    void advance(ObjectDictionary& objects, DriveClock::time_point now) override;
    std::optional<std::uint32_t> read(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex) override;
    std::optional<WriteRefusal> checkWrite(const ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex,
                                           std::uint32_t value) override;
    void written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex, std::uint32_t value) override;

private:
    bool operational(const ObjectDictionary& objects) const;
    static bool halt(const ObjectDictionary& objects);
    void command(ObjectDictionary& objects, op::Address address, std::int32_t value);
    void select(op::Mode mode);
    void endAll();
    void step(ObjectDictionary& objects, double seconds);
    void steer(const ObjectDictionary& objects, double seconds);
    void publish(ObjectDictionary& objects);
    std::int32_t* recordField(op::Address address);

    MotorModel motor_;
    AutoTuning tuning_;
    MotionSequence sequence_;
    Faults faults_;
    std::optional<DriveClock::time_point> last_;
    op::Mode mode_ = op::Mode::None;
    bool wasOperational_ = false;
    bool halted_ = false;
    // After Clear HALT the interrupted movement waits for continue.
    bool held_ = false;
    bool referenced_ = false;
    std::uint32_t jog_ = 0;
    std::int32_t velocity_ = 0;
    bool positioning_ = false;
    double positionTarget_ = 0.0;
    double travelSpeed_ = 0.0;
    bool homing_ = false;
    double homingTravelled_ = 0.0;
    int homingDirection_ = 1;
    std::uint32_t setPointSource_ = op::setpoint::kStop;
    double modeTime_ = 0.0;
    double lastSpeed_ = 0.0;
    double current_ = 0.0;
    // The record the record fields show (DATSET_SELENTRY).
    int selected_ = 0;
    // A gain an ended tuning run leaves for publish to store.
    std::optional<std::uint32_t> tunedGain_;
};

} // namespace qoma::sim
