/*
 * Puts the process-wide CommunicationManager behind a COM object, turning BSTR arguments into
 * texts and the manager's answers into out parameters. Results mostly pass through giveText or
 * giveNumber into report, which adds this class's ids for the error info. A new FieldbusInterface
 * is made first as a plain model, owned by a unique_ptr, then listed with the manager and moved
 * into a CFieldbusInterface. Enumeration goes the other way and looks up the COM object that
 * belongs to a listed model. Since the manager is shared, a protocol or data path set through one
 * object also holds for another.
 */
#include "model/com/CCommunicationManager.h"

#include "common/Dbg.h"
#include "common/ErrorHandler.h"
#include "model/CommunicationManager.h"
#include "model/FieldbusInterface.h"
#include "model/com/CDebugManager.h"
#include "model/com/CFieldbusInterface.h"
#include "model/com/CInterfaceInfo.h"
#include "model/com/ComResults.h"
#include "model/com/HandOut.h"
#include "typelib/ComponentErrors.h"
#include "typelib/TypeLibrary.h"

#include <memory>
#include <vector>

namespace Nexolink {

namespace {

HRESULT report(HRESULT result)
{
    return reportResult(result, CLSID_CommunicationManager, IID_ICommunicationManager);
}

CommunicationManager& manager()
{
    return CommunicationManager::getInstance();
}

} // namespace

CCommunicationManager::CCommunicationManager()
{
    CORVANE_TRACE("Constructor");
    // The component's other classes report through the type library's
    // convention as well; give it the error handler's texts.
    setErrorTextProvider(&componentErrorText);
    // Registered so that the error handler has a text for the code get_DebugManager returns while
    // no data path is set.
    corvane::ErrorHandler::getInstance().registerErrorCode(kNoDataPath);
    // createFieldbusInterface passes this maker to handOutNew, so it has to be set before a client
    // can ask for an interface.
    interfaceMaker_ = &makeObject<CFieldbusInterface>;
}

CCommunicationManager::~CCommunicationManager()
{
    CORVANE_TRACE("Destructor");
}

HRESULT CCommunicationManager::get_versionstring(BSTR* pVal)
{
    CORVANE_TRACE("get_versionString");
    return report(giveText(manager().getVersionString(), pVal));
}

HRESULT CCommunicationManager::get_protocolName(BSTR* pVal)
{
    CORVANE_TRACE("get_protocolName");
    return report(giveText(manager().getProtocolName(), pVal));
}

HRESULT CCommunicationManager::put_protocolName(BSTR newVal)
{
    CORVANE_TRACE("put_protocolName");
    return report(manager().setProtocolName(textOf(newVal)));
}

HRESULT CCommunicationManager::get_numberOfInterfaceInfos(BSTR protocolName, LONG* pVal)
{
    CORVANE_TRACE("get_numberOfInterfaceInfos");
    // Checked before the manager is asked: giveNumber's arguments are evaluated first, so the
    // count would otherwise be worked out for a caller that has nowhere to put it.
    if (pVal == nullptr) return report(E_POINTER);
    return report(giveNumber(manager().getNumberOfInterfaceInfos(textOf(protocolName)), pVal));
}

// Shared body of the two create methods, which differ just in the networkScan flag. The out
// pointer is cleared early, so a failure leaves the client with null rather than an old value.
HRESULT CCommunicationManager::createFieldbusInterface(bool networkScan, IFieldbusInterface** out)
{
    CORVANE_TRACE("create_emptyFieldbusInterface");
    if (out == nullptr) return report(E_POINTER);
    *out = nullptr;
    std::unique_ptr<FieldbusInterface> holder;
    const HRESULT created = manager().createInterface(holder, networkScan);
    if (FAILED(created)) return report(created);
    // When the object cannot be made the interface goes with the holder.
    return report(handOutNew<CFieldbusInterface>(
        out,
        [&](CFieldbusInterface& object) {
            // Has to come before the move: afterwards holder is empty and get() would list a null
            // pointer. The manager receives a plain pointer, while ownership goes to the COM
            // object on the next line.
            manager().addFieldbusInterface(holder.get());
            object.setFieldbusInterface(std::move(holder));
        },
        interfaceMaker_));
}

HRESULT CCommunicationManager::create_emptyFieldbusInterface(IFieldbusInterface** fieldbusInterface)
{
    return createFieldbusInterface(false, fieldbusInterface);
}

// Counts the manager's own list, which may include interfaces made without a COM object, so the
// number can be higher than what get__NewEnum delivers.
HRESULT CCommunicationManager::get_numberOfFieldbusInterfaces(LONG* pVal)
{
    CORVANE_TRACE("get_numberOfFieldbusInterfaces");
    return report(giveNumber(manager().getNumberOfFieldbusInterfaces(), pVal));
}

HRESULT CCommunicationManager::get_dataPath(BSTR* pVal)
{
    CORVANE_TRACE("get_dataPath");
    return report(giveText(manager().getDataPath(), pVal));
}

HRESULT CCommunicationManager::put_dataPath(BSTR newVal)
{
    CORVANE_TRACE("put_dataPath");
    // A failure is passed to report but does not reach the return value: the client gets S_OK
    // either way.
    report(manager().setDataPath(textOf(newVal)));
    return S_OK;
}

HRESULT CCommunicationManager::get_DebugManager(IDebugManager** debugManager)
{
    CORVANE_TRACE("get_DebugManager");
    if (debugManager == nullptr) return report(E_POINTER);
    *debugManager = nullptr;
    // CDebugManager::openFile opens its file with the manager's data path, so no debug object is
    // handed out until that path is set.
    if (manager().getDataPath().empty()) return report(componentHResult(kNoDataPath));
    // The setup step is empty because the new object needs nothing from here: it reaches the debug
    // and communication managers through their singletons.
    return report(handOutNew<CDebugManager>(debugManager, [](CDebugManager&) {}));
}

HRESULT CCommunicationManager::get_numberOfFieldbusProtocols(LONG* pVal)
{
    return report(giveNumber(manager().getNumberOfFieldbusProtocols(), pVal));
}

HRESULT CCommunicationManager::get_fieldbusProtocolName(LONG protocolNumber, BSTR* pVal)
{
    return report(giveText(manager().getFieldbusProtocolName(protocolNumber), pVal));
}

HRESULT CCommunicationManager::get_lastSettingsPath(BSTR* pVal)
{
    return report(giveText(manager().getLastSettingsPath(), pVal));
}

HRESULT CCommunicationManager::put_lastSettingsPath(BSTR newVal)
{
    manager().setLastSettingsPath(textOf(newVal));
    return S_OK;
}

HRESULT CCommunicationManager::get_errorTextFor(LONG errorNumber, BSTR* pVal)
{
    return report(giveText(corvane::ErrorHandler::getInstance().getErrorText(errorNumber), pVal));
}

HRESULT CCommunicationManager::get_interfaceInfo(LONG interfaceInfoNumber, IInterfaceInfo** pVal)
{
    if (pVal == nullptr) return report(E_POINTER);
    *pVal = nullptr;
    // No list has an entry below 1, whatever the protocol.
    if (interfaceInfoNumber < 1) return report(E_INVALIDARG);
    // A temporary interface of the current protocol lists the hardware present now.
    std::unique_ptr<FieldbusInterface> temporary;
    // The temporary interface is destroyed on return, so the entry must be described while it is
    // still in scope. It is not added to the manager's list and never shows up in the interface
    // count.
    const HRESULT created = manager().createInterface(temporary, false);
    if (FAILED(created)) return report(created);
    return report(CInterfaceInfo::describeEntry(temporary->getHardwareInterfaces(), interfaceInfoNumber, pVal));
}

HRESULT CCommunicationManager::create_emptyNetworkScanFieldbusInterface(IFieldbusInterface** fieldbusInterface)
{
    return createFieldbusInterface(true, fieldbusInterface);
}

HRESULT CCommunicationManager::displaySelectProtocolDialog(BSTR pathTranslationFile, BSTR* protocolName)
{
    if (protocolName == nullptr) return report(E_POINTER);
    *protocolName = nullptr;
    corvane::WString chosen;
    // Cancelled or not shown: E_FAIL and an empty text, with no error info,
    // as a cancel is the user's choice rather than a failure.
    if (FAILED(manager().showSelectProtocolDialog(textOf(pathTranslationFile), chosen))) return E_FAIL;
    return report(giveText(chosen, protocolName));
}

HRESULT CCommunicationManager::get__NewEnum(IUnknown** pVal)
{
    if (pVal == nullptr) return report(E_POINTER);
    *pVal = nullptr;
    std::vector<qoma::com::Variant> items;
    // These positions run from 0 to count - 1, unlike the entry numbers of get_interfaceInfo,
    // which start at 1. With three listed interfaces of which one has no COM object, the
    // enumerator gets two items.
    const int32_t count = manager().getNumberOfFieldbusInterfaces();
    for (int32_t i = 0; i < count; ++i) {
        // Interfaces made in process without a COM object are not the client's.
        if (CFieldbusInterface* object = CFieldbusInterface::objects().objectOf(manager().getFieldbusInterface(i)))
            items.emplace_back(static_cast<IDispatch*>(object));
    }
    return report(qoma::com::createVariantEnumerator(items.data(), items.size(), pVal));
}

HRESULT CCommunicationManager::InterfaceSupportsErrorInfo(REFIID iid)
{
    CORVANE_TRACE("InterfaceSupportsErrorInfo");
    // S_FALSE tells a COM client that error info found after a call on that other interface does
    // not come from this object.
    return iid == IID_ICommunicationManager ? S_OK : S_FALSE;
}

} // namespace Nexolink
