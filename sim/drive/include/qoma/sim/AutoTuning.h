#pragma once
// The drive's auto-tuning run: the motor swings to and fro for a set time
// while the progress counts up to 100 %, then the speed loop's gain is set
// from the mechanics and the gain factor chosen.

#include <cstdint>

namespace qoma::sim {

class AutoTuning {
public:
    static constexpr double kRunSeconds = 5.0;
    static constexpr double kSwingSeconds = 0.25;
    // Progress stays below 100 while a run cannot end.
    static constexpr int kStuckProgress = 99;

    void start();
    // Stops without a result.
    void abort();
    bool running() const { return running_; }
    // One time step; true when the run has just ended.
    bool step(double seconds, bool neverEnds);
    int progress() const;
    // Alternates every kSwingSeconds: +1 or -1.
    int swing() const;
    // The status bits: running, ended with a result, or aborted.
    std::uint32_t status() const { return status_; }

    // The speed loop gain for the mechanics (1 direct to 5 soft) and the gain
    // factor in percent.
    static std::uint32_t tunedGain(std::int32_t coupling, std::int32_t gainPercent);

private:
    bool running_ = false;
    double elapsed_ = 0.0;
    std::uint32_t status_ = 0;
};

} // namespace qoma::sim
