/*
 * Turns incoming event calls into a list that a test can inspect from another thread. Invoke
 * builds a Call, appends it under the mutex and then runs the callback, while calls() copies the
 * list under the same mutex. The object is made on the heap through make() and deletes itself when
 * its last reference is released.
 */
#pragma once
// A client-side event sink: answers one event interface (through its
// IDispatch) and records each call with its arguments in parameter order and
// the thread it came on. onCall, when set, runs after the call is recorded.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "com/ComPtr.h"
#include "com/Unknown.h"
#include "com/Variant.h"

class RecordingSink final : public IDispatch {
public:
    struct Call {
        DISPID dispid;
        std::vector<LONG> arguments;
        std::thread::id thread;
    };

    static qoma::com::ComPtr<RecordingSink> make(const IID& events)
    {
        return qoma::com::ComPtr<RecordingSink>(new RecordingSink(events));
    }

    HRESULT QueryInterface(REFIID iid, void** result) override
    {
        if (result == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == events_) {
            *result = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *result = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        // The result is kept in a local because the member is gone once the object is deleted.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        Call call{dispid, {}, std::this_thread::get_id()};
        // DISPPARAMS holds its arguments last to first, so the loop walks down. For a call (3, 4),
        // rgvarg[1] is 3 and rgvarg[0] is 4, and the record becomes 3, 4.
        for (UINT i = params->cArgs; i > 0; --i) {
            const VARIANT& v = params->rgvarg[i - 1];
            // An argument that is not VT_I4 is recorded as -999999, which keeps the positions of
            // the others.
            call.arguments.push_back(v.vt == VT_I4 ? v.lVal : -999999);
        }
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(call);
        }
        // Runs after the lock is released, so the callback may itself use calls() or callCount()
        // without deadlocking on the mutex.
        if (onCall) onCall();
        return S_OK;
    }

    std::vector<Call> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::size_t callCount() const { return calls().size(); }

    std::function<void()> onCall; // set before the sink is advised

private:
    explicit RecordingSink(const IID& events) : events_(events) {}

    IID events_;
    std::atomic<ULONG> references_{0};
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};
