/*
 * Simulates a motor whose speed ramps at a fixed acceleration. Commands merely set a goal;
 * advance() cuts the elapsed time into equal steps and each step moves speed, then position.
 */
#include "qoma/sim/MotorModel.h"

#include <algorithm>
#include <cmath>

namespace qoma::sim {

void MotorModel::moveTo(double target, double speed)
{
    target_ = target;
    // The sign is dropped because the direction follows from the distance to the target.
    travelSpeed_ = std::abs(speed);
    commanded_ = 0.0;
    positioning_ = true;
}

void MotorModel::runAt(double speed)
{
    commanded_ = speed;
    positioning_ = false;
}

void MotorModel::setPosition(double position)
{
    position_ = position;
    speed_ = 0.0;
    commanded_ = 0.0;
    positioning_ = false;
}

double MotorModel::targetSpeed() const
{
    if (!positioning_) return commanded_;
    const double distance = target_ - position_;
    // The fastest speed from which the ramp still stops at the target.
    const double braking = std::sqrt(2.0 * kAcceleration * std::abs(distance));
    return std::copysign(std::min(travelSpeed_, braking), distance);
}

void MotorModel::advance(double seconds)
{
    if (seconds <= 0.0) return;
    // Time short of a full step is kept for the next call.
    remainder_ += seconds;
    while (remainder_ >= kStepSeconds) {
        remainder_ -= kStepSeconds;
        step();
    }
}

void MotorModel::step()
{
    constexpr double kSpeedStep = kAcceleration * kStepSeconds;
    // Close and slow enough, the motor lands exactly on the target; otherwise the fixed speed
    // steps could keep it swinging around that point.
    if (positioning_ && std::abs(target_ - position_) <= std::max(kSpeedStep * kStepSeconds, 0.5) &&
        std::abs(speed_) <= kSpeedStep) {
        position_ = target_;
        speed_ = 0.0;
        positioning_ = false;
        return;
    }
    const double wanted = targetSpeed();
    if (speed_ < wanted)
        speed_ = std::min(wanted, speed_ + kSpeedStep);
    else if (speed_ > wanted)
        speed_ = std::max(wanted, speed_ - kSpeedStep);
    position_ += speed_ * kStepSeconds;
}

} // namespace qoma::sim
