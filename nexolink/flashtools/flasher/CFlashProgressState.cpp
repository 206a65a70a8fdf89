/*
 * Presents one flash process state to COM clients as numbers and names. make() builds the object
 * and gives it the state and the exception map it shares with the flasher. The getters that cannot
 * answer without a state go through read(), which fetches it and runs their lambda inside
 * flashComCall. Null out pointers are answered with E_POINTER before the state is looked at.
 */
#include "flashtools/flasher/CFlashProgressState.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/flasher/FlashComCall.h"

namespace Nexolink {

using qoma::com::ComObject;
using qoma::com::ComPtr;

// A failed creation shows up as an empty pointer, not as an exception or a result code.
ComPtr<IFlashProgressState> CFlashProgressState::make(const FlashProcessState& state,
                                                      std::shared_ptr<LastFlashExceptionMap> map)
{
    ComPtr<ComObject<CFlashProgressState>> object;
    if (FAILED(ComObject<CFlashProgressState>::create(object))) return {};
    object->setFlashProcessState(state);
    object->setLastFlashExceptionMap(std::move(map));
    return ComPtr<IFlashProgressState>(object.get());
}

const FlashProcessState& CFlashProgressState::getFlashProcessState() const
{
    // make() sets the state before handing the object out, so this guards objects created another
    // way.
    if (!state_) throw FlashException(FlashError::NO_PROGRESS_STATE);
    return *state_;
}

template <class Read>
HRESULT CFlashProgressState::read(Read&& read)
{
    // The lookup sits inside the lambda so that its exception is raised within flashComCall, not
    // across the COM call.
    return flashComCall(map_, "Flasher: error : ", [&] { return read(getFlashProcessState()); });
}

HRESULT CFlashProgressState::getFlashState(LONG* flashState)
{
    if (flashState == nullptr) return E_POINTER;
    return read([&](const FlashProcessState& s) {
        *flashState = s.getFlashState();
        return S_OK;
    });
}

HRESULT CFlashProgressState::getEndState(LONG* flashState)
{
    if (flashState == nullptr) return E_POINTER;
    return read([&](const FlashProcessState& s) {
        *flashState = s.getEndState();
        return S_OK;
    });
}

HRESULT CFlashProgressState::getFlashProcessMajorSteps(LONG* state, LONG* maxstate)
{
    if (state == nullptr || maxstate == nullptr) return E_POINTER;
    return read([&](const FlashProcessState& s) {
        // One get() yields step and maximum together, so the two belong to the same reading. At
        // step 3 of 8 the client gets state = 3 and maxstate = 8.
        const auto [step, maxStep] = s.getMajorProcess().get();
        *state = step;
        *maxstate = maxStep;
        return S_OK;
    });
}

HRESULT CFlashProgressState::getFlashProcessMinorSteps(LONG* step, LONG* maxstep)
{
    if (step == nullptr || maxstep == nullptr) return E_POINTER;
    return read([&](const FlashProcessState& s) {
        const auto [minor, maxMinor] = s.getMinorProcess().get();
        *step = minor;
        *maxstep = maxMinor;
        return S_OK;
    });
}

// Reports the snapshot's flag, so a client can tell whether the minor steps
// mean anything; it is the one read that never fails: without a snapshot it
// reports none.
HRESULT CFlashProgressState::hasMinorSteps(LONG* has)
{
    if (has == nullptr) return E_POINTER;
    *has = state_ && state_->hasMinorSteps() ? 1 : 0;
    return S_OK;
}

HRESULT CFlashProgressState::getFlashStateName(BSTR* name)
{
    if (name == nullptr) return E_POINTER;
    return read([&](const FlashProcessState& s) { return storeText(s.getFlashStateName(), name); });
}

HRESULT CFlashProgressState::getEndStateName(BSTR* name)
{
    if (name == nullptr) return E_POINTER;
    return read([&](const FlashProcessState& s) { return storeText(s.getEndStateName(), name); });
}

} // namespace Nexolink
