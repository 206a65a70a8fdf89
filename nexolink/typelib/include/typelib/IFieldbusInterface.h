/*
 * Declares the contract of a single fieldbus interface: connecting drives, guarding nodes,
 * scanning the network and controlling dialogs. Drives come back as IFieldbusDevice pointers, and
 * the same pointers are handed in again to switch node guarding. Scan steps, the end of a scan and
 * guard timeouts have their own members in the event interface, so a client that wants them must
 * connect a sink as well as call these methods.
 */
#pragma once
#include "typelib/Forward.h"

namespace Nexolink {

// One fieldbus interface of a protocol (dual); source of IFieldbusInterfaceEvent.
struct IFieldbusInterface : IDispatch {
    virtual HRESULT get_versionstring(BSTR* pVal) = 0;                                        // 0x1
    virtual HRESULT connectDevice(IFieldbusDevice** fieldbusDevice) = 0;                      // 0x2
    virtual HRESULT connectDeviceWithId(LONG uniqueId, IFieldbusDevice** fieldbusDevice) = 0; // 0x3
    virtual HRESULT get_numberOfFieldbusDevices(LONG* pVal) = 0;                              // 0x4
    // The device pointer is only lent for the call; by COM rules an implementation that keeps it
    // longer must take its own reference. The matching timeout event names the device by its
    // unique id, not by pointer.
    virtual HRESULT enableNodeGuard(IFieldbusDevice* fieldbusDevice, LONG interval) = 0;      // 0x5
    virtual HRESULT disableNodeGuard(IFieldbusDevice* fieldbusDevice) = 0;                    // 0x6
    virtual HRESULT get_forceShowDialog(LONG* pVal) = 0;                                      // 0x7
    virtual HRESULT put_forceShowDialog(LONG newVal) = 0;                                     // 0x7
    virtual HRESULT get_interfaceInfo(IInterfaceInfo** pVal) = 0;                             // 0x8
    virtual HRESULT setCommunicationParameters() = 0;                                         // 0x9
    virtual HRESULT get_nodeGuardStatus(LONG* pVal) = 0;                                      // 0xa
    virtual HRESULT get_communicationParameters(BSTR* pVal) = 0;                              // 0xb
    virtual HRESULT put_dontShowDialog(LONG newVal) = 0;                                      // 0xc
    virtual HRESULT startNetworkScan() = 0;                                                   // 0xd
    virtual HRESULT stopNetworkScan() = 0;                                                    // 0xe
    // As an in-out BSTR, the argument must hold a valid string or null on entry. An implementation
    // that replaces it frees the old string, and the caller frees whatever is there afterwards.
    virtual HRESULT editScanRange(BSTR* pVal) = 0;    // [in, out]                                // 0xf
    virtual HRESULT get_scanRange(BSTR* pVal) = 0;    // 0x10
    virtual HRESULT put_scanRange(BSTR newVal) = 0;   // 0x10
    virtual HRESULT startNetworkScanWithDialog() = 0; // 0x11
    virtual HRESULT get_fieldbusDevice(LONG uniqueId, IFieldbusDevice** pVal) = 0;     // 0x12
    virtual HRESULT get_fieldbusDeviceByIndex(LONG index, IFieldbusDevice** pVal) = 0; // 0x13
    virtual HRESULT checkLastSettings() = 0;                                           // 0x14
    virtual HRESULT get_DeviceList(BSTR range, IFieldbusDeviceList** pVal) = 0;        // 0x15
    // The caller owns the returned VARIANT and releases its contents with VariantClear.
    virtual HRESULT get_RangeIds(BSTR range, VARIANT* pVal) = 0;                       // 0x16
    virtual HRESULT get__NewEnum(IUnknown** pVal) = 0;                                 // -4
};
// The id stands for exactly this list of members. COM treats a published interface as immutable,
// so a changed layout calls for a new interface with a new id.
QOMA_COM_INTERFACE_ID(IFieldbusInterface, "{DE5E6F66-118C-4EE3-958F-E4DA3CB58855}")
const qoma::com::DispatchTable<IFieldbusInterface>& dispatchTableOf(std::type_identity<IFieldbusInterface>);

} // namespace Nexolink
