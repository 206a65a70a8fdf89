#include "qoma/sim/AutoTuning.h"

#include "qoma/sim/OperationObjects.h"

#include <algorithm>
#include <cmath>

namespace qoma::sim {
namespace {
// Time is summed in steps of a millisecond; this keeps the sums' rounding
// from moving a boundary by a step.
constexpr double kTolerance = 1e-9;
} // namespace

void AutoTuning::start()
{
    running_ = true;
    elapsed_ = 0.0;
    status_ = op::tune::kRunning;
}

void AutoTuning::abort()
{
    if (!running_) return;
    running_ = false;
    status_ = op::tune::kAborted;
}

bool AutoTuning::step(double seconds, bool neverEnds)
{
    if (!running_) return false;
    elapsed_ += seconds;
    if (neverEnds || elapsed_ + kTolerance < kRunSeconds) return false;
    running_ = false;
    status_ = op::tune::kDone;
    return true;
}

int AutoTuning::progress() const
{
    const int percent = static_cast<int>(elapsed_ * 100.0 / kRunSeconds + kTolerance);
    if (!running_) return status_ == op::tune::kDone ? 100 : percent;
    return std::min(kStuckProgress, percent);
}

int AutoTuning::swing() const
{
    return static_cast<long>(elapsed_ / kSwingSeconds + kTolerance) % 2 == 0 ? 1 : -1;
}

std::uint32_t AutoTuning::tunedGain(std::int32_t coupling, std::int32_t gainPercent)
{
    // Stiffer mechanics take a higher gain.
    static constexpr int kBase[] = {600, 480, 390, 300, 180};
    const int index = std::clamp(coupling, 1, 5) - 1;
    const double gain = kBase[index] * std::clamp(gainPercent, 50, 150) / 100.0;
    return static_cast<std::uint32_t>(std::lround(std::min(gain, 1000.0)));
}

} // namespace qoma::sim
