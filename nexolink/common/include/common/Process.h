#pragma once
// A counter of steps out of a maximum, for showing the progress of a long
// operation. No bound is enforced: the step may exceed the maximum or become
// negative.

#include <cstdint>
#include <utility>

namespace corvane {

class Process {
public:
    Process() = default;
    explicit Process(int32_t count) : maxStep(count) {}

    // step / maxStep; 0.0 when maxStep is 0 (no steps in all means no
    // progress to show, rather than a NaN or an infinity).
    double getRatio() const;
    // (step, maxStep)
    std::pair<int32_t, int32_t> get() const { return {step, maxStep}; }
    void setStep(int32_t n) { step = n; }
    void advance(int32_t n) { setStep(step + n); }

protected:
    int32_t step = 0;      // steps done
    int32_t maxStep = 100; // steps in all
};

} // namespace corvane
