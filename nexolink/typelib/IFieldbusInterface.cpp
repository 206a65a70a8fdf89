/*
 * Builds the table that lets late-bound callers reach IFieldbusInterface through IDispatch by name
 * or number. Each row ties a member function pointer to the name and dispatch id that scripts use,
 * and tells a method from a property read or write. The rows have to agree with the ids noted
 * beside the declarations in the interface header, because the compiler does not compare the two.
 */
#include "typelib/IFieldbusInterface.h"

#include "typelib/IFieldbusDevice.h"
#include "typelib/IFieldbusDeviceList.h"
#include "typelib/IInterfaceInfo.h"

namespace Nexolink {

using namespace qoma::com;
using I = IFieldbusInterface;

// The empty type_identity argument only selects the overload. Argument-dependent lookup finds it
// in this namespace through the template argument, so generic code can call it without naming
// Nexolink.
const DispatchTable<I>& dispatchTableOf(std::type_identity<I>)
{
    // A get and a put of one property share an id, as with forceShowDialog at 0x7 and scanRange at
    // 0x10; the kind of access decides between them. dontShowDialog has a put row only, so it
    // cannot be read back.
    static constexpr DispatchEntry<I> entries[] = {
        propertyGet<I, &I::get_versionstring>("versionstring", 0x1),
        method<I, &I::connectDevice>("connectDevice", 0x2),
        method<I, &I::connectDeviceWithId>("connectDeviceWithId", 0x3),
        propertyGet<I, &I::get_numberOfFieldbusDevices>("numberOfFieldbusDevices", 0x4),
        method<I, &I::enableNodeGuard>("enableNodeGuard", 0x5),
        method<I, &I::disableNodeGuard>("disableNodeGuard", 0x6),
        propertyGet<I, &I::get_forceShowDialog>("forceShowDialog", 0x7),
        propertyPut<I, &I::put_forceShowDialog>("forceShowDialog", 0x7),
        propertyGet<I, &I::get_interfaceInfo>("interfaceInfo", 0x8),
        method<I, &I::setCommunicationParameters>("setCommunicationParameters", 0x9),
        propertyGet<I, &I::get_nodeGuardStatus>("nodeGuardStatus", 0xa),
        propertyGet<I, &I::get_communicationParameters>("communicationParameters", 0xb),
        propertyPut<I, &I::put_dontShowDialog>("dontShowDialog", 0xc),
        method<I, &I::startNetworkScan>("startNetworkScan", 0xd),
        method<I, &I::stopNetworkScan>("stopNetworkScan", 0xe),
        method<I, &I::editScanRange>("editScanRange", 0xf),
        propertyGet<I, &I::get_scanRange>("scanRange", 0x10),
        propertyPut<I, &I::put_scanRange>("scanRange", 0x10),
        method<I, &I::startNetworkScanWithDialog>("startNetworkScanWithDialog", 0x11),
        propertyGet<I, &I::get_fieldbusDevice>("fieldbusDevice", 0x12),
        propertyGet<I, &I::get_fieldbusDeviceByIndex>("fieldbusDeviceByIndex", 0x13),
        method<I, &I::checkLastSettings>("checkLastSettings", 0x14),
        propertyGet<I, &I::get_DeviceList>("DeviceList", 0x15),
        propertyGet<I, &I::get_RangeIds>("RangeIds", 0x16),
        propertyGet<I, &I::get__NewEnum>("_NewEnum", DISPID_NEWENUM),
    };
    // Static storage is needed because the caller receives a reference that must outlive the call.
    static constexpr DispatchTable<I> table{entries};
    return table;
}

} // namespace Nexolink
