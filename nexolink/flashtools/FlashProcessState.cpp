/*
 * Keeps the flash state and the major progress in step by using the state number itself as the
 * step, on a scale built from FlashState::kLast.
 */
#include "flashtools/FlashProcessState.h"

#include "flashtools/FlashStateNames.h"

namespace Nexolink {

FlashProcessState::FlashProcessState()
{
    setMajorProcess(corvane::Process(FlashState::kLast));
}

corvane::WString FlashProcessState::getFlashStateName() const
{
    return FlashStateNames::getInstance().getFlashStateName(flashState_);
}

corvane::WString FlashProcessState::getEndStateName() const
{
    return FlashStateNames::getInstance().getEndStateName(endState_);
}

void FlashProcessState::setFlashState(int32_t state)
{
    flashState_ = state;
    getMajorProcess().setStep(state);
}

} // namespace Nexolink
