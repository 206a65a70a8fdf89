#include "link/FieldbusEvents.h"

#include "typelib/Events.h"

#include "com/ComObject.h"
#include "com/Variant.h"

namespace qoma::gui {

// The event interface as a type of its own, so that the object template
// answers its id with the sink's IDispatch.
struct FieldbusInterfaceEventSink : IDispatch {};
constexpr const IID& interfaceIdOf(std::type_identity<FieldbusInterfaceEventSink>)
{
    return Nexolink::IID_IFieldbusInterfaceEvent;
}

// The sink the interface calls through IDispatch::Invoke. It outlives its
// connection when the component fires over a copy of its sink list, so the
// handler is dropped on disconnect rather than relying on the unadvise.
class NodeGuardSink : public FieldbusInterfaceEventSink {
public:
    using ComInterfaces =
        qoma::com::Interfaces<FieldbusInterfaceEventSink, qoma::com::As<IDispatch, FieldbusInterfaceEventSink>>;

    explicit NodeGuardSink(FieldbusEvents::Handler handler) : handler_(std::move(handler)) {}

    void detach() { handler_ = nullptr; }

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
    qoma::com::ComPtr<qoma::com::ComObject<NodeGuardSink>> object;
    if (FAILED(qoma::com::ComObject<NodeGuardSink>::create(object, std::move(onNodeGuardTimeout)))) return false;
    qoma::com::ComPtr<IDispatch> sink(static_cast<IDispatch*>(object.get()));
    DWORD cookie = 0;
    if (FAILED(point->Advise(sink.get(), &cookie))) return false;
    point_ = point;
    cookie_ = cookie;
    sink_ = sink;
    handlerOwner_ = object.get();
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
