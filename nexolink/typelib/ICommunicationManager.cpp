/*
 * Lists the members of the communication manager for clients that call through IDispatch, by name
 * or by number. Each entry ties a name, a dispatch id and a descriptive text to a member function
 * of the interface. The table is built at compile time and handed out by reference, so it needs no
 * setup and is the same for every caller.
 */
#include "typelib/ICommunicationManager.h"

#include "typelib/IDebugManager.h"
#include "typelib/IFieldbusInterface.h"
#include "typelib/IInterfaceInfo.h"

namespace Nexolink {

using namespace qoma::com;
using I = ICommunicationManager;

const DispatchTable<I>& dispatchTableOf(std::type_identity<I>)
{
    // The ids are hexadecimal, so 0x10 follows 0xF; 0x3, 0x5 and 0x6 are not used in this table. A
    // property that can be written has two entries with the same name and id, as protocolName has
    // with 0x2. get_DebugManager is a method in spite of its prefix, so clients call it under the
    // full name. _NewEnum takes the id that automation reserves for enumerators, through which a
    // For Each loop in a script finds it; another number would break such loops.
    static constexpr DispatchEntry<I> entries[] = {
        propertyGet<I, &I::get_versionstring>("versionstring", 0x1, "Eigenschaft versionString"),
        propertyGet<I, &I::get_protocolName>("protocolName", 0x2, "Eigenschaft protocolName"),
        propertyPut<I, &I::put_protocolName>("protocolName", 0x2, "Eigenschaft protocolName"),
        propertyGet<I, &I::get_numberOfInterfaceInfos>("numberOfInterfaceInfos", 0x4,
                                                       "Eigenschaft numberOfInterfaceInfos"),
        method<I, &I::create_emptyFieldbusInterface>("create_emptyFieldbusInterface", 0x7,
                                                     "Methode create_emptyFieldbusInterface"),
        propertyGet<I, &I::get_numberOfFieldbusInterfaces>("numberOfFieldbusInterfaces", 0x8,
                                                           "Eigenschaft numberOfFieldbusInterfaces"),
        propertyGet<I, &I::get_dataPath>("dataPath", 0x9, "Eigenschaft dataPath"),
        propertyPut<I, &I::put_dataPath>("dataPath", 0x9, "Eigenschaft dataPath"),
        method<I, &I::get_DebugManager>("get_DebugManager", 0xA, "Methode get_DebugManager"),
        propertyGet<I, &I::get_numberOfFieldbusProtocols>("numberOfFieldbusProtocols", 0xB,
                                                          "Eigenschaft numberOfFieldbusProtocols"),
        propertyGet<I, &I::get_fieldbusProtocolName>("fieldbusProtocolName", 0xC, "Eigenschaft fieldbusProtocolName"),
        propertyGet<I, &I::get_lastSettingsPath>("lastSettingsPath", 0xD, "Eigenschaft dataLastSettingsPath"),
        propertyPut<I, &I::put_lastSettingsPath>("lastSettingsPath", 0xD, "Eigenschaft dataLastSettingsPath"),
        propertyGet<I, &I::get_errorTextFor>("errorTextFor", 0xE, "Eigenschaft errorTextFor"),
        propertyGet<I, &I::get_interfaceInfo>("interfaceInfo", 0xF, "Eigenschaft interfaceInfo"),
        method<I, &I::create_emptyNetworkScanFieldbusInterface>("create_emptyNetworkScanFieldbusInterface", 0x10,
                                                                "Methode create_emptyNetworkScanFieldbusInterface"),
        method<I, &I::displaySelectProtocolDialog>("displaySelectProtocolDialog", 0x11,
                                                   "Methode displaySelectProtocolDialog"),
        propertyGet<I, &I::get__NewEnum>("_NewEnum", DISPID_NEWENUM, "Eigenschaft _NewEnum"),
    };
    static constexpr DispatchTable<I> table{entries};
    return table;
}

} // namespace Nexolink
