/*
 * Declares the binary contract of the communication manager, from which clients obtain fieldbus
 * interfaces, hardware descriptions and the debug manager. Early-bound clients call through the
 * vtable, whose order is the order of declaration; late-bound ones use the dispatch ids noted at
 * the right. Both are fixed for existing clients, so members must not be reordered, inserted or
 * given another signature.
 */
#pragma once
#include "typelib/Forward.h"

namespace Nexolink {

// The entry point of the communication services (dual).
struct ICommunicationManager : IDispatch {
    virtual HRESULT get_versionstring(BSTR* pVal) = 0;                                                    // 0x1
    // Under COM rules a returned BSTR belongs to the caller, who frees it with SysFreeString,
    // while one passed in by value stays the caller's.
    virtual HRESULT get_protocolName(BSTR* pVal) = 0;                                                     // 0x2
    virtual HRESULT put_protocolName(BSTR newVal) = 0;                                                    // 0x2
    // Ids 3, 5 and 6 do not occur in this interface, so an id cannot be worked out from a member's
    // position.
    virtual HRESULT get_numberOfInterfaceInfos(BSTR protocolName, LONG* pVal) = 0;                        // 0x4
    // By COM convention the returned pointer carries a reference that the caller must release.
    virtual HRESULT create_emptyFieldbusInterface(IFieldbusInterface** fieldbusInterface) = 0;            // 0x7
    virtual HRESULT get_numberOfFieldbusInterfaces(LONG* pVal) = 0;                                       // 0x8
    virtual HRESULT get_dataPath(BSTR* pVal) = 0;                                                         // 0x9
    virtual HRESULT put_dataPath(BSTR newVal) = 0;                                                        // 0x9
    virtual HRESULT get_DebugManager(IDebugManager** debugManager) = 0;                                   // 0xA
    virtual HRESULT get_numberOfFieldbusProtocols(LONG* pVal) = 0;                                        // 0xB
    virtual HRESULT get_fieldbusProtocolName(LONG protocolNumber, BSTR* pVal) = 0;                        // 0xC
    virtual HRESULT get_lastSettingsPath(BSTR* pVal) = 0;                                                 // 0xD
    virtual HRESULT put_lastSettingsPath(BSTR newVal) = 0;                                                // 0xD
    virtual HRESULT get_errorTextFor(LONG errorNumber, BSTR* pVal) = 0;                                   // 0xE
    virtual HRESULT get_interfaceInfo(LONG interfaceInfoNumber, IInterfaceInfo** pVal) = 0;               // 0xF
    virtual HRESULT create_emptyNetworkScanFieldbusInterface(IFieldbusInterface** fieldbusInterface) = 0; // 0x10
    virtual HRESULT displaySelectProtocolDialog(BSTR pathTranslationFile, BSTR* protocolName) = 0;        // 0x11
    // Id -4 is DISPID_NEWENUM, the id that automation clients ask for when they run a For Each
    // loop over an object.
    virtual HRESULT get__NewEnum(IUnknown** pVal) = 0;                                                    // -4
};
QOMA_COM_INTERFACE_ID(ICommunicationManager, "{C985DEAB-4D11-49F2-947B-F6F079AC323F}")
const qoma::com::DispatchTable<ICommunicationManager>& dispatchTableOf(std::type_identity<ICommunicationManager>);

} // namespace Nexolink
