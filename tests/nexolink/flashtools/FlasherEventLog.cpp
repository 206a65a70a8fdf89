#include "FlasherEventLog.h"

#include "com/Bstr.h"
#include "com/ConnectionPoint.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Nexolink::testing {

using qoma::com::ComPtr;

std::string textOf(BSTR text)
{
    return qoma::com::toUtf8(text);
}

ProgressSnapshot snapshotOf(IUnknown* unknown)
{
    ProgressSnapshot s;
    ComPtr<IFlashProgressState> state;
    // A null pointer or an object without this interface gives the default snapshot: numbers -1,
    // names empty, object null.
    if (unknown == nullptr || FAILED(unknown->QueryInterface(IID_IFlashProgressState, state.putVoid()))) return s;
    s.object = state.get();
    state->getFlashState(&s.flashState);
    state->getEndState(&s.endState);
    state->getFlashProcessMajorSteps(&s.major, &s.maxMajor);
    state->getFlashProcessMinorSteps(&s.minor, &s.maxMinor);
    state->hasMinorSteps(&s.hasMinorSteps);
    qoma::com::Bstr name;
    if (SUCCEEDED(state->getFlashStateName(name.out()))) s.flashStateName = textOf(name.get());
    if (SUCCEEDED(state->getEndStateName(name.out()))) s.endStateName = textOf(name.get());
    return s;
}

HRESULT FlasherEventLog::QueryInterface(REFIID iid, void** result)
{
    if (result == nullptr) return E_POINTER;
    // One pointer serves all three ids, because calls of the event interface arrive through
    // IDispatch's Invoke.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IFlasherEvent) {
        *result = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
}

ULONG FlasherEventLog::Release()
{
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT FlasherEventLog::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    Call call{dispid, {}, {}, {}, std::this_thread::get_id(), {}};
    // COM stores the arguments last to first, so counting down restores their declared order: with
    // three, indexes 2, 1, 0.
    for (UINT i = params->cArgs; i > 0; --i) {
        const VARIANT& v = params->rgvarg[i - 1];
        if (v.vt == VT_I4) call.numbers.push_back(v.lVal);
        if (v.vt == VT_BSTR) call.text = textOf(v.bstrVal);
        if (v.vt == VT_DISPATCH) {
            call.progress = snapshotOf(v.pdispVal);
            call.kept = ComPtr<IUnknown>(v.pdispVal);
        }
    }
    {
        // The lock ends before onCall runs; the mutex is not recursive, so a hook that calls
        // calls() or clear() would otherwise lock it twice.
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
    }
    return onCall ? onCall(call) : S_OK;
}

std::vector<FlasherEventLog::Call> FlasherEventLog::calls() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<LONG> FlasherEventLog::endStates() const
{
    std::vector<LONG> states;
    for (const Call& call : calls())
        if (call.dispid == DISPID_onFlashProgressEndChange && call.progress) states.push_back(call.progress->endState);
    return states;
}

bool FlasherEventLog::hasEndState(LONG endState) const
{
    const std::vector<LONG> states = endStates();
    return std::find(states.begin(), states.end(), endState) != states.end();
}

void FlasherEventLog::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

Advised::Advised(IFlasher* flasher, IDispatch* sink)
{
    ComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(flasher->QueryInterface(IID_IConnectionPointContainer, container.putVoid()), S_OK);
    EXPECT_EQ(container->FindConnectionPoint(IID_IFlasherEvent, point_.put()), S_OK);
    EXPECT_EQ(point_->Advise(sink, &cookie_), S_OK);
}

Advised::~Advised()
{
    if (point_) point_->Unadvise(cookie_);
}

} // namespace Nexolink::testing
