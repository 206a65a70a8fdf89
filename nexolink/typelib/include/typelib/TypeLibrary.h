#pragma once
// Identity of the component's type library "NEXOLINKLib" and its coclasses.
// Every dispatch id in the interface headers is the one the published
// interface fixes; none had to be numbered here.
#include <array>
#include <span>
#include <string_view>

#include "com/Guid.h"
#include "com/Server.h"

namespace Nexolink {

inline constexpr GUID LIBID_NEXOLINKLib = qoma::com::guid("{A2FB3358-1261-4A3B-90DA-8751642998FE}");
inline constexpr std::string_view kTypeLibName = "NEXOLINKLib";
inline constexpr std::string_view kTypeLibHelpString = "_Nexolink";
inline constexpr WORD kTypeLibMajorVersion = 1;
inline constexpr WORD kTypeLibMinorVersion = 0;
inline constexpr LCID kTypeLibLocale = 0x0409;

inline constexpr CLSID CLSID_CommunicationManager = qoma::com::guid("{D1D48F47-B3D8-4524-93E9-EE7224295E1F}");
inline constexpr CLSID CLSID_FieldbusInterface = qoma::com::guid("{5FB93590-7A90-45AA-B39D-5FC7671D1B74}");
inline constexpr CLSID CLSID_InterfaceInfo = qoma::com::guid("{CF3AD284-CC5F-42F2-9107-20BC0B360D56}");
inline constexpr CLSID CLSID_FieldbusDevice = qoma::com::guid("{907F4E8B-CCC4-478B-8558-7C53230038AC}");
inline constexpr CLSID CLSID_DebugManager = qoma::com::guid("{CF4FD839-8C12-4EAA-A47A-E3277431DC2B}");
inline constexpr CLSID CLSID_Flasher = qoma::com::guid("{997F005C-C26F-4672-901E-9C69770D20F9}");
inline constexpr CLSID CLSID_FlashProgressState = qoma::com::guid("{F06FBBF0-20ED-4865-90CE-258A4DC1E375}");
inline constexpr CLSID CLSID_FlashDataHeaderInfo = qoma::com::guid("{9CE8F9D9-80BB-47A1-81E7-F7CB9C477A4D}");
inline constexpr CLSID CLSID_FlasherApiFileFinder = qoma::com::guid("{7B19D56F-C05C-4DDC-8E17-6B3B6D754307}");
inline constexpr CLSID CLSID_FieldbusDeviceList = qoma::com::guid("{EB53529B-D66D-49C1-A285-83B5979AE984}");

enum class InterfaceKind { Dual, EventDispinterface };

struct InterfaceDescription {
    std::string_view name;
    IID iid;
    InterfaceKind kind;
    std::string_view helpString; // "<name>-Schnittstelle" for dual ones, none for events
};

struct CoclassDescription {
    std::string_view name;
    CLSID clsid;
    std::string_view helpString;
    IID defaultInterface;
    IID defaultSource;     // GUID_NULL when the class fires no events
    bool createdByClients; // registered and creatable through a class factory
};

// The thirteen interfaces, in the order the library lists them.
std::span<const InterfaceDescription> interfaces();
// The ten coclasses, in the order the library lists them.
std::span<const CoclassDescription> coclasses();

// Registration of the library itself (its dual interfaces are listed under
// "Interface"), and of the two classes clients create.
const qoma::com::TypeLibInfo& typeLibraryRegistration();
inline constexpr qoma::com::ClassRegistration kCommunicationManagerRegistration{
    CLSID_CommunicationManager, "Nexolink.CommunicationManagerInterface.1", "Nexolink.CommunicationManagerInterface",
    "CommunicationManagerInterface Class"};
inline constexpr qoma::com::ClassRegistration kFlasherRegistration{CLSID_Flasher, "Nexolink.Flasher.1",
                                                                   "Nexolink.Flasher", "Flasher Class"};

} // namespace Nexolink
