#pragma once
// The communication component as every installed program finds it, with no
// drive behind it: the main window's load gives it its data path and log,
// the protocol name is kept, and a connect through it fails (the interface
// cannot be created). Tests of the program's own links run over it. Each
// call it serves is told to `called`, so a test can see when it came.

#include "com/Bstr.h"
#include "com/ComObject.h"
#include "typelib/Nexolink.h"

#include <functional>
#include <string>

namespace qoma::guitest {

#define QOMA_IDLE_NOT_USED(signature) \
    HRESULT signature override        \
    {                                 \
        return E_NOTIMPL;             \
    }

class IdleDebugManager : public qoma::com::DispatchImpl<Nexolink::IDebugManager> {
public:
    using ComInterfaces =
        qoma::com::Interfaces<Nexolink::IDebugManager, qoma::com::As<IDispatch, Nexolink::IDebugManager>>;
    HRESULT openFile(SHORT debugLevel, BSTR fileName) override
    {
        if (called) called("openFile " + std::to_string(debugLevel) + ' ' + qoma::com::toUtf8(fileName));
        return S_OK;
    }
    QOMA_IDLE_NOT_USED(write(SHORT, BSTR, BSTR))

    std::function<void(const std::string&)> called;
};

class IdleManager : public qoma::com::DispatchImpl<Nexolink::ICommunicationManager> {
public:
    using ComInterfaces = qoma::com::Interfaces<Nexolink::ICommunicationManager,
                                                qoma::com::As<IDispatch, Nexolink::ICommunicationManager>>;
    // The component's code for an interface it cannot create.
    static constexpr HRESULT kInterfaceNotCreated = static_cast<HRESULT>(0x80040702);

    IdleManager()
    {
        qoma::com::ComObject<IdleDebugManager>::create(debug);
        debug->called = [this](const std::string& call) { tell(call); };
    }
    ~IdleManager() { debug->called = nullptr; }

    HRESULT get_protocolName(BSTR* pVal) override
    {
        *pVal = qoma::com::allocBstrUtf8(protocol);
        return S_OK;
    }
    HRESULT put_protocolName(BSTR newVal) override
    {
        protocol = qoma::com::toUtf8(newVal);
        tell("protocolName " + protocol);
        return S_OK;
    }
    HRESULT put_lastSettingsPath(BSTR newVal) override
    {
        tell("lastSettingsPath " + qoma::com::toUtf8(newVal));
        return S_OK;
    }
    HRESULT put_dataPath(BSTR newVal) override
    {
        tell("dataPath " + qoma::com::toUtf8(newVal));
        return S_OK;
    }
    HRESULT get_DebugManager(Nexolink::IDebugManager** debugManager) override
    {
        tell("DebugManager");
        debug->AddRef();
        *debugManager = debug.get();
        return S_OK;
    }
    HRESULT create_emptyFieldbusInterface(Nexolink::IFieldbusInterface**) override { return kInterfaceNotCreated; }

    QOMA_IDLE_NOT_USED(get_versionstring(BSTR*))
    QOMA_IDLE_NOT_USED(get_numberOfInterfaceInfos(BSTR, LONG*))
    QOMA_IDLE_NOT_USED(get_numberOfFieldbusInterfaces(LONG*))
    QOMA_IDLE_NOT_USED(get_dataPath(BSTR*))
    QOMA_IDLE_NOT_USED(get_numberOfFieldbusProtocols(LONG*))
    QOMA_IDLE_NOT_USED(get_fieldbusProtocolName(LONG, BSTR*))
    QOMA_IDLE_NOT_USED(get_lastSettingsPath(BSTR*))
    QOMA_IDLE_NOT_USED(get_errorTextFor(LONG, BSTR*))
    QOMA_IDLE_NOT_USED(get_interfaceInfo(LONG, Nexolink::IInterfaceInfo**))
    QOMA_IDLE_NOT_USED(create_emptyNetworkScanFieldbusInterface(Nexolink::IFieldbusInterface**))
    QOMA_IDLE_NOT_USED(displaySelectProtocolDialog(BSTR, BSTR*))
    QOMA_IDLE_NOT_USED(get__NewEnum(IUnknown**))

    std::string protocol;
    std::function<void(const std::string&)> called;

private:
    void tell(const std::string& call)
    {
        if (called) called(call);
    }
    qoma::com::ComPtr<qoma::com::ComObject<IdleDebugManager>> debug;
};

#undef QOMA_IDLE_NOT_USED

// One manager, handed out by the program's factory.
struct IdleComponent {
    IdleComponent() { qoma::com::ComObject<IdleManager>::create(manager); }
    std::function<qoma::com::ComPtr<Nexolink::ICommunicationManager>()> factory() const
    {
        return [held = manager] { return qoma::com::ComPtr<Nexolink::ICommunicationManager>(held.get()); };
    }
    qoma::com::ComPtr<qoma::com::ComObject<IdleManager>> manager;
};

} // namespace qoma::guitest
