#pragma once
// A snapshot of a flash's progress for COM clients: its own copy of one
// FlashProcessState, taken when the flasher made it. Only the flasher makes
// these objects; failures are kept in the flasher's exception map.

#include "flashtools/FlashProcessState.h"
#include "flashtools/LastFlashExceptionMap.h"

#include "com/ComObject.h"
#include "com/Dispatch.h"
#include "typelib/IFlashProgressState.h"

#include <memory>
#include <optional>

namespace Nexolink {

class CFlashProgressState : public qoma::com::DispatchImpl<IFlashProgressState> {
public:
    using ComInterfaces = qoma::com::Interfaces<IFlashProgressState, qoma::com::As<IDispatch, IFlashProgressState>>;

    // A new object with a copy of the state and the flasher's map; null when none can be made.
    static qoma::com::ComPtr<IFlashProgressState> make(const FlashProcessState& state,
                                                       std::shared_ptr<LastFlashExceptionMap> map);

    void setFlashProcessState(const FlashProcessState& state) { state_ = state; }
    void setLastFlashExceptionMap(std::shared_ptr<LastFlashExceptionMap> map) { map_ = std::move(map); }
    // FlashException 20 without a state.
    const FlashProcessState& getFlashProcessState() const;

    HRESULT getFlashState(LONG* flashState) override;
    HRESULT getEndState(LONG* flashState) override;
    HRESULT getFlashProcessMajorSteps(LONG* state, LONG* maxstate) override;
    HRESULT getFlashProcessMinorSteps(LONG* step, LONG* maxstep) override;
    HRESULT hasMinorSteps(LONG* has) override;
    HRESULT getFlashStateName(BSTR* name) override;
    HRESULT getEndStateName(BSTR* name) override;

private:
    template <class Read>
    HRESULT read(Read&& read);

    std::optional<FlashProcessState> state_;
    std::shared_ptr<LastFlashExceptionMap> map_;
};

} // namespace Nexolink
