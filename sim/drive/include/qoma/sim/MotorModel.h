#pragma once
// A small, deterministic motor: position and speed follow a set point with a
// fixed acceleration. Time advances in whole steps, so the same commands over
// the same time give the same positions on every run.

namespace qoma::sim {

class MotorModel {
public:
    // Units: position in user units, speed in user units per second.
    static constexpr double kAcceleration = 20000.0;
    static constexpr double kStepSeconds = 0.001;

    // Travels to target at up to speed (its magnitude), and stops there.
    void moveTo(double target, double speed);
    // Runs at speed (signed) until told otherwise.
    void runAt(double speed);
    // Ramps down to rest where it is.
    void stop() { runAt(0.0); }
    // Takes a new position at once (homing, set position); the motor stops.
    void setPosition(double position);

    // Advances by seconds, in steps of kStepSeconds (a remainder is kept).
    void advance(double seconds);

    double position() const { return position_; }
    double speed() const { return speed_; }
    // The speed the motor is heading for.
    double targetSpeed() const;
    bool atRest() const { return speed_ == 0.0 && !positioning_ && commanded_ == 0.0; }
    // A travel of moveTo has ended at its target.
    bool positioning() const { return positioning_; }

private:
    void step();

    double position_ = 0.0;
    double speed_ = 0.0;
    double commanded_ = 0.0; // runAt's speed
    double target_ = 0.0;    // moveTo's target
    double travelSpeed_ = 0.0;
    bool positioning_ = false;
    double remainder_ = 0.0;
};

} // namespace qoma::sim
