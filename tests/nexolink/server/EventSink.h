#pragma once
// A client's event sink: answers one event interface and records each call
// (dispatch id and 32-bit arguments in parameter order) on the thread that
// pumps the client's apartment.
#include <atomic>
#include <cstdint>
#include <vector>

#include "com/ConnectionPoint.h"
#include "com/ComPtr.h"
#include "com/Dispatch.h"
#include "com/Variant.h"

namespace qoma::testing {

using qoma::com::ComPtr;

struct EventSeen {
    DISPID dispid;
    std::vector<LONG> arguments;
    bool operator==(const EventSeen&) const = default;
};

class EventSink final : public IDispatch {
public:
    explicit EventSink(const IID& events) : events_(events) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == events_) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(UINT* count) override { return *count = 0, S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        EventSeen event{dispid, {}};
        // Arguments arrive last-first.
        for (UINT i = params->cArgs; i-- > 0;) event.arguments.push_back(params->rgvarg[i].lVal);
        seen.push_back(event);
        return S_OK;
    }

    std::vector<EventSeen> seen;

private:
    const IID events_;
    std::atomic<ULONG> references_{0};
};

// A sink advised on a source's connection point for its lifetime.
class Advised {
public:
    Advised(IUnknown* source, const IID& events) : sink_(new EventSink(events))
    {
        auto container = ComPtr<IUnknown>(source).as<IConnectionPointContainer>();
        if (container && container->FindConnectionPoint(events, point_.put()) == S_OK)
            point_->Advise(static_cast<IDispatch*>(sink_.get()), &cookie_);
    }
    ~Advised()
    {
        if (point_) point_->Unadvise(cookie_);
    }
    Advised(const Advised&) = delete;
    Advised& operator=(const Advised&) = delete;

    bool connected() const { return cookie_ != 0; }
    std::vector<EventSeen>& seen() { return sink_->seen; }

private:
    ComPtr<EventSink> sink_;
    ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};

} // namespace qoma::testing
