/*
 * Holds two progress values side by side without linking them: moving the minor one leaves the
 * major one as it was, so the caller advances the major phase and resets the minor steps itself.
 */
#pragma once
// Progress of an operation made of major phases, each with minor steps.

#include "common/Process.h"

namespace corvane {

class MajorMinorProcess {
public:
    MajorMinorProcess() = default;
    virtual ~MajorMinorProcess();
    MajorMinorProcess(const MajorMinorProcess&) = default;
    MajorMinorProcess& operator=(const MajorMinorProcess&) = default;

    // Returns the member itself, so changes through the reference take effect here; it must not
    // outlive this object.
    Process& getMajorProcess() { return majorProcess_; }
    const Process& getMajorProcess() const { return majorProcess_; }
    Process& getMinorProcess() { return minorProcess_; }
    const Process& getMinorProcess() const { return minorProcess_; }

    void setMajorProcess(const Process& process) { majorProcess_ = process; }
    void setMinorProcess(const Process& process) { minorProcess_ = process; }
    void setMinorStep(int32_t step) { minorProcess_.setStep(step); }
    void advanceMinorStep(int32_t steps) { minorProcess_.advance(steps); }

private:
    Process majorProcess_;
    Process minorProcess_;
};

} // namespace corvane
