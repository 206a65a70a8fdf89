#include "link/FieldbusEvents.h"

#include "typelib/Events.h"

#include "com/Variant.h"

#include <atomic>

namespace qoma::gui {

// The sink the interface calls through IDispatch::Invoke. It outlives its
// connection when the component fires over a copy of its sink list, so the
// handler is dropped on disconnect rather than relying on the unadvise.
class NodeGuardSink final : public IDispatch {
public:
    explicit NodeGuardSink(FieldbusEvents::Handler handler) : handler_(std::move(handler)) {}

    void detach() { handler_ = nullptr; }

    HRESULT QueryInterface(REFIID iid, void** result) override
    {
        if (!result) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == Nexolink::IID_IFieldbusInterfaceEvent) {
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
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        if (dispid != Nexolink::DISPID_onNodeGuardTimeout) return S_OK;
        LONG id = 0;
        if (params && params->cArgs == 1 && params->rgvarg[0].vt == VT_I4) id = params->rgvarg[0].lVal;
        // A copy: the handler may end this very connection.
        if (const FieldbusEvents::Handler handler = handler_) handler(id);
        return S_OK;
    }

private:
    ~NodeGuardSink() = default;

    std::atomic<ULONG> references_{0};
    FieldbusEvents::Handler handler_;
};

FieldbusEvents::~FieldbusEvents()
{
    disconnect();
}

bool FieldbusEvents::connect(Nexolink::IFieldbusInterface* fieldbus, Handler onNodeGuardTimeout)
{
    disconnect();
    if (!fieldbus) return false;
    qoma::com::ComPtr<IConnectionPointContainer> container;
    if (FAILED(fieldbus->QueryInterface(IID_IConnectionPointContainer, container.putVoid())) || !container)
        return false;
    qoma::com::ComPtr<IConnectionPoint> point;
    if (FAILED(container->FindConnectionPoint(Nexolink::IID_IFieldbusInterfaceEvent, point.put())) || !point)
        return false;
    auto* object = new NodeGuardSink(std::move(onNodeGuardTimeout));
    qoma::com::ComPtr<IDispatch> sink(object);
    DWORD cookie = 0;
    if (FAILED(point->Advise(sink.get(), &cookie))) return false;
    point_ = point;
    cookie_ = cookie;
    sink_ = sink;
    handlerOwner_ = object;
    return true;
}

void FieldbusEvents::disconnect()
{
    if (handlerOwner_) handlerOwner_->detach();
    if (point_) point_->Unadvise(cookie_);
    point_.reset();
    sink_.reset();
    handlerOwner_ = nullptr;
    cookie_ = 0;
}

} // namespace qoma::gui
