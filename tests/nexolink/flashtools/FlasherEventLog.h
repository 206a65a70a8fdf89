#pragma once
// A flasher client's event sink: records each call of IFlasherEvent with the
// content of its progress-state objects and the thread it came on. It needs
// the type library and the COM client calls only, so the component's client
// tests use it as well as the in-process ones.

#include "com/ComPtr.h"
#include "typelib/Nexolink.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Nexolink::testing {

// What a progress-state object reported when its event came.
struct ProgressSnapshot {
    LONG flashState = -1;
    LONG endState = -1;
    LONG major = -1;
    LONG maxMajor = -1;
    LONG minor = -1;
    LONG maxMinor = -1;
    LONG hasMinorSteps = -1;
    std::string flashStateName;
    std::string endStateName;
    const void* object = nullptr; // its identity, to tell two objects apart
};
ProgressSnapshot snapshotOf(IUnknown* state);

// Records the calls of IFlasherEvent, in order, with the thread of each.
class FlasherEventLog final : public IDispatch {
public:
    struct Call {
        DISPID dispid;
        std::vector<LONG> numbers;                // the long arguments in order
        std::string text;                         // the text argument, if any
        std::optional<ProgressSnapshot> progress; // the state argument, if any
        std::thread::id thread;
        qoma::com::ComPtr<IUnknown> kept; // the state object, kept so identities stay apart
    };

    static qoma::com::ComPtr<FlasherEventLog> make() { return qoma::com::ComPtr<FlasherEventLog>(new FlasherEventLog); }

    HRESULT QueryInterface(REFIID iid, void** result) override;
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

    std::vector<Call> calls() const;
    // The end states of the onFlashProgressEndChange calls, in order.
    std::vector<LONG> endStates() const;
    bool hasEndState(LONG endState) const;
    void clear();

    // Runs after each recorded call; its result is the sink's result.
    std::function<HRESULT(const Call&)> onCall;

private:
    FlasherEventLog() = default;

    std::atomic<ULONG> references_{0};
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

// A sink connected to a flasher for the life of this object.
class Advised {
public:
    Advised(IFlasher* flasher, IDispatch* sink);
    ~Advised();
    Advised(const Advised&) = delete;
    Advised& operator=(const Advised&) = delete;

private:
    qoma::com::ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};

std::string textOf(BSTR text);

} // namespace Nexolink::testing
