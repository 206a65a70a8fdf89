// Dispatch tables of the component's smaller dual interfaces.
#include "typelib/IDebugManager.h"
#include "typelib/IFieldbusDevice.h"
#include "typelib/IFieldbusDeviceList.h"
#include "typelib/IInterfaceInfo.h"

namespace Nexolink {

using namespace qoma::com;

// DeviceWithID and DeviceAtNumber are property reads that take an argument, so a late-bound caller
// passes the id or number along with the get.
const DispatchTable<IFieldbusDeviceList>& dispatchTableOf(std::type_identity<IFieldbusDeviceList>)
{
    using I = IFieldbusDeviceList;
    // All four rows are reads; a late-bound caller cannot assign to the list.
    static constexpr DispatchEntry<I> entries[] = {
        propertyGet<I, &I::get_DeviceWithID>("DeviceWithID", 0x1),
        propertyGet<I, &I::get_DeviceAtNumber>("DeviceAtNumber", 0x2),
        propertyGet<I, &I::get_NumberOfDevices>("NumberOfDevices", 0x3),
        propertyGet<I, &I::get_Range>("Range", 0x4),
    };
    static constexpr DispatchTable<I> table{entries};
    return table;
}

// These rows pass a third argument, a description text, which the other tables in this file leave
// out.
const DispatchTable<IInterfaceInfo>& dispatchTableOf(std::type_identity<IInterfaceInfo>)
{
    using I = IInterfaceInfo;
    static constexpr DispatchEntry<I> entries[] = {
        propertyGet<I, &I::get_name>("name", 0x1, "Eigenschaft name"),
        propertyGet<I, &I::get_nameToOpen>("nameToOpen", 0x2, "Eigenschaft nameToOpen"),
        propertyGet<I, &I::get_uniqueId>("uniqueId", 0x3, "Eigenschaft uniqueId"),
    };
    static constexpr DispatchTable<I> table{entries};
    return table;
}

// Both members are registered as methods, so they are reached by a call and not by a property
// access.
const DispatchTable<IDebugManager>& dispatchTableOf(std::type_identity<IDebugManager>)
{
    using I = IDebugManager;
    // The order of rows carries no id: each id is written out, so a row can move without
    // renumbering the others.
    static constexpr DispatchEntry<I> entries[] = {
        method<I, &I::write>("write", 0x1),
        method<I, &I::openFile>("openFile", 0x2),
    };
    // Being constexpr, the table is built at compile time and needs no initialisation on the first
    // call.
    static constexpr DispatchTable<I> table{entries};
    return table;
}

} // namespace Nexolink
