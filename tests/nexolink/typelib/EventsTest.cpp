/*
 * Checks that the fire_ helpers turn typed event arguments into IDispatch::Invoke calls on the
 * advised sinks. Fixture advises two sinks on one connection point; a test fires events and then
 * reads the calls each Sink recorded. Both sinks answer E_FAIL, so the second one's records also
 * show that a failure doesn't stop delivery. Arguments are copied during Invoke, so the records
 * stay valid after the event is over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "com/ComObject.h"
#include "typelib/Nexolink.h"

using namespace Nexolink;
using qoma::com::ComPtr;
using qoma::com::Variant;

namespace {

// Records each call's dispid and arguments (in parameter order).
class Sink final : public IDispatch {
public:
    struct Call {
        DISPID dispid;
        std::vector<Variant> arguments;
    };
    explicit Sink(IID events) : events_(events) {}
    // Answers for the event interface with the plain IDispatch pointer, which is enough because an
    // event dispinterface is called through Invoke. The reference is added on success, and the out
    // pointer is nulled on failure.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == events_) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Counts without deleting: the sinks are members or locals, and the count lets a test see
    // whether references were given back.
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override
    {
        EXPECT_EQ(iid, IID_NULL);
        EXPECT_EQ(locale, LOCALE_USER_DEFAULT);
        EXPECT_EQ(flags, DISPATCH_METHOD);
        Call call{dispid, {}};
        // rgvarg holds the arguments last to first, so it is read from the end: for (5, 1),
        // rgvarg[1] is 5 and is stored first. Counting from cArgs down to 1 keeps the unsigned
        // index from wrapping.
        for (UINT i = params->cArgs; i > 0; --i) {
            call.arguments.emplace_back();
            // The caller owns rgvarg, so a real copy is needed: it duplicates a BSTR and adds a
            // reference to an object.
            VariantCopy(&call.arguments.back(), &params->rgvarg[i - 1]);
        }
        calls.push_back(std::move(call));
        return E_FAIL; // a failing sink does not stop the others
    }
    std::vector<Call> calls;
    ULONG references = 0;

private:
    IID events_;
};

// A source object with one connection point.
class Source : public qoma::com::ConnectionPointContainerImpl {
public:
    using ComInterfaces = qoma::com::Interfaces<IConnectionPointContainer>;
    explicit Source(IID events) : point(*this, events) { addConnectionPoint(point); }
    qoma::com::ConnectionPoint point;
};

// Members are destroyed in reverse order, so source goes before the sinks and can still release
// them. The cookies aren't kept because the connections last as long as source.
struct Fixture {
    explicit Fixture(IID events) : first(events), second(events)
    {
        EXPECT_EQ(qoma::com::ComObject<Source>::create(source, events), S_OK);
        DWORD cookie;
        source->point.Advise(&first, &cookie);
        source->point.Advise(&second, &cookie);
    }
    Sink first, second;
    ComPtr<qoma::com::ComObject<Source>> source;
};

TEST(EventHelpers, FieldbusInterfaceEventsCarryTheirArgumentsInOrder)
{
    Fixture f(IID_IFieldbusInterfaceEvent);
    // Both sinks return E_FAIL and the result is still 2, so it counts sinks called, not
    // successes.
    EXPECT_EQ(fire_onNodeGuardTimeout(f.source->point, 17), 2u);
    fire_onNetworkScanStepped(f.source->point, 5, 1);
    fire_onNetworkScanFinished(f.source->point);
    for (const Sink* sink : {&f.first, &f.second}) {
        ASSERT_EQ(sink->calls.size(), 3u);
        EXPECT_EQ(sink->calls[0].dispid, 1);
        EXPECT_EQ(sink->calls[0].arguments.at(0).lVal, 17);
        EXPECT_EQ(sink->calls[1].dispid, 2);
        EXPECT_EQ(sink->calls[1].arguments.at(0).lVal, 5);
        EXPECT_EQ(sink->calls[1].arguments.at(1).lVal, 1);
        EXPECT_EQ(sink->calls[2].dispid, 3);
        EXPECT_TRUE(sink->calls[2].arguments.empty());
    }
}

TEST(EventHelpers, DeviceEvents)
{
    Fixture f(IID_IFieldbusDeviceEvent);
    fire_onNextPacket(f.source->point, 256, 2);
    fire_onUploadFinished(f.source->point, 256, 0x0A01);
    ASSERT_EQ(f.first.calls.size(), 2u);
    EXPECT_EQ(f.first.calls[0].dispid, DISPID_onNextPacket);
    EXPECT_EQ(f.first.calls[0].arguments[0].lVal, 256);
    EXPECT_EQ(f.first.calls[0].arguments[1].lVal, 2);
    EXPECT_EQ(f.first.calls[1].dispid, DISPID_onUploadFinished);
    EXPECT_EQ(f.first.calls[1].arguments[1].lVal, 0x0A01);
}

TEST(EventHelpers, FlasherEventsPassTextsAndStateObjects)
{
    Fixture f(IID_IFlasherEvent);
    Sink state(IID_IFlashProgressState); // stands in for a progress-state object
    auto* asState = reinterpret_cast<IFlashProgressState*>(static_cast<IDispatch*>(&state));
    fire_onFlashException(f.source->point, 0x0F18, u"Flash-Fehler");
    fire_onFlashProgressStateChange(f.source->point, 3, asState);
    fire_onFlashProgressEndChange(f.source->point, asState);
    fire_onFlasherChange(f.source->point, 2);
    ASSERT_EQ(f.second.calls.size(), 4u);
    const auto& exception = f.second.calls[0];
    EXPECT_EQ(exception.dispid, DISPID_onFlashException);
    EXPECT_EQ(exception.arguments[0].vt, VT_I4);
    EXPECT_EQ(exception.arguments[0].lVal, 0x0F18);
    ASSERT_EQ(exception.arguments[1].vt, VT_BSTR);
    EXPECT_EQ(qoma::com::toUtf8(exception.arguments[1].bstrVal), "Flash-Fehler");
    const auto& change = f.second.calls[1];
    EXPECT_EQ(change.dispid, DISPID_onFlashProgressStateChange);
    EXPECT_EQ(change.arguments[0].lVal, 3);
    ASSERT_EQ(change.arguments[1].vt, VT_DISPATCH);
    EXPECT_EQ(change.arguments[1].pdispVal, static_cast<IDispatch*>(&state));
    EXPECT_EQ(f.second.calls[2].dispid, DISPID_onFlashProgressEndChange);
    EXPECT_EQ(f.second.calls[3].arguments[0].lVal, 2);
    // The recorded Variants hold references to state, one for each of two events in each sink, so
    // four in all. They have to go before the count can show that the helpers kept none.
    for (auto* sink : {&f.first, &f.second}) sink->calls.clear();
    EXPECT_EQ(state.references, 0u); // held only for the calls
}

} // namespace
