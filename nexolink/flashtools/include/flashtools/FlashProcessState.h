#pragma once
// The progress of a flash: the major step is the flash state (of 13), the
// minor steps count progress inside it, and the end state tells how far the
// whole run has come. A copy is a snapshot.

#include "flashtools/FlashState.h"

#include "common/MajorMinorProcess.h"
#include "common/WString.h"

#include <cstdint>

namespace Nexolink {

class FlashProcessState : public corvane::MajorMinorProcess {
public:
    // Major 0 of 13, minor 0 of 100, no flash, not started, no minor steps.
    FlashProcessState();
    FlashProcessState(const FlashProcessState&) = default;
    FlashProcessState& operator=(const FlashProcessState&) = default;

    int32_t getFlashState() const { return flashState_; }
    int32_t getEndState() const { return endState_; }
    bool hasMinorSteps() const { return hasMinorSteps_; }
    corvane::WString getFlashStateName() const;
    corvane::WString getEndStateName() const;

    // The flash state is the major step too.
    void setFlashState(int32_t state);
    void setEndState(int32_t endState) { endState_ = endState; }
    void setHasMinorSteps(bool hasMinorSteps) { hasMinorSteps_ = hasMinorSteps; }

private:
    int32_t flashState_ = FlashState::NO_FLASH;
    int32_t endState_ = FlashEndState::NOTSTARTED;
    bool hasMinorSteps_ = false;
};

} // namespace Nexolink
