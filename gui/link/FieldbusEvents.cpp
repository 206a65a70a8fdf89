#include "link/FieldbusEvents.h"

#include "typelib/Events.h"

#include "com/ComObject.h"
#include "com/Variant.h"

namespace qoma::gui {

// The sink the component calls through IDispatch::Invoke. It outlives its
// connection when the component fires over a copy of its sink list, so the
// handler is dropped on disconnect rather than relying on the unadvise. It
// answers the event interface it was made for with its IDispatch.
class EventSink : public IDispatch {
public:
    // IUnknown, IDispatch and the event interface it was made for.
    struct ComInterfaces {
        template <class Object>
        static IUnknown* identity(Object* object)
        {
            return static_cast<IDispatch*>(object);
        }
        template <class Object>
        static IUnknown* find(Object* object, REFIID iid)
        {
            const bool answered = iid == qoma::com::iidOf<IUnknown>() || iid == qoma::com::iidOf<IDispatch>() ||
                                  iid == object->events_;
            return answered ? static_cast<IDispatch*>(object) : nullptr;
        }
    };

    EventSink(const IID& events, EventConnection::Handler handler) : events_(events), handler_(std::move(handler)) {}

    void detach() { handler_ = nullptr; }

    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        static const DISPPARAMS none{nullptr, nullptr, 0, 0};
        // A copy: the handler may end this very connection.
        if (const EventConnection::Handler handler = handler_) handler(dispid, params ? *params : none);
        return S_OK;
    }

private:
    IID events_;
    EventConnection::Handler handler_;
};

namespace {

// Argument i (from 0, in parameter order) of count as a 32-bit integer; 0
// when the event carries something else.
LONG longArgument(const DISPPARAMS& params, UINT count, UINT i)
{
    if (params.cArgs != count || !params.rgvarg) return 0;
    // DISPPARAMS holds the last argument first.
    const VARIANT& value = params.rgvarg[count - 1 - i];
    return value.vt == VT_I4 ? value.lVal : 0;
}

} // namespace

EventConnection::~EventConnection()
{
    disconnect();
}

bool EventConnection::connect(IUnknown* source, const IID& events, Handler handler)
{
    disconnect();
    if (!source) return false;
    qoma::com::ComPtr<IConnectionPointContainer> container;
    if (FAILED(source->QueryInterface(IID_IConnectionPointContainer, container.putVoid())) || !container) return false;
    qoma::com::ComPtr<IConnectionPoint> point;
    if (FAILED(container->FindConnectionPoint(events, point.put())) || !point) return false;
    qoma::com::ComPtr<qoma::com::ComObject<EventSink>> object;
    if (FAILED(qoma::com::ComObject<EventSink>::create(object, events, std::move(handler)))) return false;
    qoma::com::ComPtr<IUnknown> sink(static_cast<IDispatch*>(object.get()));
    DWORD cookie = 0;
    if (FAILED(point->Advise(sink.get(), &cookie))) return false;
    point_ = point;
    cookie_ = cookie;
    sink_ = sink;
    handlerOwner_ = object.get();
    return true;
}

void EventConnection::disconnect()
{
    if (handlerOwner_) handlerOwner_->detach();
    if (point_) point_->Unadvise(cookie_);
    point_.reset();
    sink_.reset();
    handlerOwner_ = nullptr;
    cookie_ = 0;
}

bool FieldbusEvents::connect(Nexolink::IFieldbusInterface* fieldbus, Handler onNodeGuardTimeout)
{
    return connection_.connect(fieldbus, Nexolink::IID_IFieldbusInterfaceEvent,
                               [handler = std::move(onNodeGuardTimeout)](DISPID dispid, const DISPPARAMS& params) {
                                   if (dispid == Nexolink::DISPID_onNodeGuardTimeout && handler)
                                       handler(longArgument(params, 1, 0));
                               });
}

bool FieldbusDeviceEvents::connect(Nexolink::IFieldbusDevice* device, FieldbusDeviceHandlers handlers)
{
    return connection_.connect(device, Nexolink::IID_IFieldbusDeviceEvent,
                               [handlers = std::move(handlers)](DISPID dispid, const DISPPARAMS& params) {
                                   const LONG session = longArgument(params, 2, 0);
                                   const LONG second = longArgument(params, 2, 1);
                                   if (dispid == Nexolink::DISPID_onNextPacket && handlers.onNextPacket)
                                       handlers.onNextPacket(session, second);
                                   if (dispid == Nexolink::DISPID_onUploadFinished && handlers.onUploadFinished)
                                       handlers.onUploadFinished(session, second);
                               });
}

} // namespace qoma::gui
