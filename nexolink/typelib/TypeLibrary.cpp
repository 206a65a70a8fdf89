/*
 * Holds the type library's catalogue as constant tables and derives the library's registration
 * data from them. The interface table is the source for the registration: its dual entries are
 * filtered out once, on first use, and handed to the COM layer together with the library id and
 * version. The class table refers to interfaces by id only, so an id used there should also have a
 * row in the interface table.
 */
#include "typelib/TypeLibrary.h"

#include <vector>

#include "typelib/Events.h"
#include "typelib/Nexolink.h"

namespace Nexolink {

// The span points at a static array, so it stays valid for the whole run. Event interfaces carry
// an empty help string; the dual ones carry their name followed by a German suffix.
std::span<const InterfaceDescription> interfaces()
{
    using enum InterfaceKind;
    static constexpr InterfaceDescription all[] = {
        {"IFieldbusInterfaceEvent", IID_IFieldbusInterfaceEvent, EventDispinterface, {}},
        {"IFieldbusDeviceEvent", IID_IFieldbusDeviceEvent, EventDispinterface, {}},
        {"IFlashDataHeaderInfo", IID_IFlashDataHeaderInfo, Dual, "IFlashDataHeaderInfo-Schnittstelle"},
        {"IFlasherApiFileFinder", IID_IFlasherApiFileFinder, Dual, "IFlasherApiFileFinder-Schnittstelle"},
        {"IFlashProgressState", IID_IFlashProgressState, Dual, "IFlashProgressState-Schnittstelle"},
        {"IFlasher", IID_IFlasher, Dual, "IFlasher-Schnittstelle"},
        {"IFieldbusDevice", IID_IFieldbusDevice, Dual, "IFieldbusDevice-Schnittstelle"},
        {"IFlasherEvent", IID_IFlasherEvent, EventDispinterface, {}},
        {"ICommunicationManager", IID_ICommunicationManager, Dual, "ICommunicationManager-Schnittstelle"},
        {"IFieldbusInterface", IID_IFieldbusInterface, Dual, "IFieldbusInterface-Schnittstelle"},
        {"IInterfaceInfo", IID_IInterfaceInfo, Dual, "IInterfaceInfo-Schnittstelle"},
        {"IFieldbusDeviceList", IID_IFieldbusDeviceList, Dual, "IFieldbusDeviceList-Schnittstelle"},
        {"IDebugManager", IID_IDebugManager, Dual, "IDebugManager-Schnittstelle"},
    };
    return all;
}

// Each row gives the default interface first and the default event source second, both of the same
// type, so swapping them still compiles. Only CommunicationManager and Flasher set the last flag;
// the other eight are not marked for creation by clients.
std::span<const CoclassDescription> coclasses()
{
    static constexpr CoclassDescription all[] = {
        {"CommunicationManager", CLSID_CommunicationManager, "CommunicationManagerInterface Class",
         IID_ICommunicationManager, GUID_NULL, true},
        {"fieldbusInterface", CLSID_FieldbusInterface, "FieldbusInterface Class", IID_IFieldbusInterface,
         IID_IFieldbusInterfaceEvent, false},
        {"interfaceInfo", CLSID_InterfaceInfo, "InterfaceInfoInterface Class", IID_IInterfaceInfo, GUID_NULL, false},
        {"fieldbusDevice", CLSID_FieldbusDevice, "FieldbusDeviceInterface Class", IID_IFieldbusDevice,
         IID_IFieldbusDeviceEvent, false},
        {"debugManager", CLSID_DebugManager, "DebugManager Class", IID_IDebugManager, GUID_NULL, false},
        {"Flasher", CLSID_Flasher, "Flasher Class", IID_IFlasher, IID_IFlasherEvent, true},
        {"FlashProgressState", CLSID_FlashProgressState, "ComFlashProgressState Class", IID_IFlashProgressState,
         GUID_NULL, false},
        {"FlashDataHeaderInfo", CLSID_FlashDataHeaderInfo, "FlashDataHeaderInfo Class", IID_IFlashDataHeaderInfo,
         GUID_NULL, false},
        {"FlasherApiFileFinder", CLSID_FlasherApiFileFinder, "FlasherApiFileFinder Class", IID_IFlasherApiFileFinder,
         GUID_NULL, false},
        {"FieldbusDeviceList", CLSID_FieldbusDeviceList, "FieldbusDeviceList Class", IID_IFieldbusDeviceList, GUID_NULL,
         false},
    };
    return all;
}

const qoma::com::TypeLibInfo& typeLibraryRegistration()
{
    // Of the thirteen interfaces ten are dual and end up here in table order; the three event
    // dispinterfaces are skipped. Setting an interface's kind therefore also decides whether it is
    // registered.
    static const std::vector<qoma::com::InterfaceRegistration> dual = [] {
        std::vector<qoma::com::InterfaceRegistration> list;
        for (const auto& itf : interfaces())
            if (itf.kind == InterfaceKind::Dual) list.push_back({itf.iid, itf.name});
        return list;
    }();
    // Has to follow the list above, since it is initialised from it. As function-local statics the
    // two are set up once, even when threads race for the first call, and are destroyed in reverse
    // order.
    static const qoma::com::TypeLibInfo library{LIBID_NEXOLINKLib, kTypeLibMajorVersion, kTypeLibMinorVersion,
                                                kTypeLibHelpString, dual};
    return library;
}

} // namespace Nexolink
