#pragma once
#include "typelib/Forward.h"

namespace Nexolink {

// A snapshot of a flash's progress (dual). The two pointer pairs carry no
// direction in the library; through IDispatch they are by-reference
// arguments, or the second is the result when the caller passes one.
struct IFlashProgressState : IDispatch {
    virtual HRESULT getFlashState(LONG* flashState) = 0;                        // 1
    virtual HRESULT getEndState(LONG* flashState) = 0;                          // 2
    virtual HRESULT getFlashProcessMajorSteps(LONG* state, LONG* maxstate) = 0; // 3
    virtual HRESULT getFlashProcessMinorSteps(LONG* step, LONG* maxstep) = 0;   // 4
    virtual HRESULT hasMinorSteps(LONG* has) = 0;                               // 5
    virtual HRESULT getFlashStateName(BSTR* name) = 0;                          // 6
    virtual HRESULT getEndStateName(BSTR* name) = 0;                            // 7
};
QOMA_COM_INTERFACE_ID(IFlashProgressState, "{2D1FF38B-2261-4F9B-B519-369E13F55150}")
const qoma::com::DispatchTable<IFlashProgressState>& dispatchTableOf(std::type_identity<IFlashProgressState>);

} // namespace Nexolink
