#pragma once
// The event dispinterfaces: their ids, dispatch ids and members, and the
// helpers a source object fires them with (arguments in parameter order,
// each sink called through IDispatch::Invoke over a copy of the sink list).
#include <span>
#include <string_view>

#include "com/ConnectionPoint.h"
#include "typelib/Forward.h"

namespace Nexolink {

struct EventDescription {
    std::string_view name;
    DISPID dispid;
    std::span<const std::string_view> parameters;
};

// --- IFieldbusInterfaceEvent ---
inline constexpr IID IID_IFieldbusInterfaceEvent = qoma::com::guid("{A8469470-BC2C-4D5A-B6FF-7F8F1813B8AC}");
inline constexpr DISPID DISPID_onNodeGuardTimeout = 1;
inline constexpr DISPID DISPID_onNetworkScanStepped = 2;
inline constexpr DISPID DISPID_onNetworkScanFinished = 3;
std::span<const EventDescription> fieldbusInterfaceEvents();

std::size_t fire_onNodeGuardTimeout(const qoma::com::ConnectionPoint& point, LONG fieldbusDeviceUniqueId);
std::size_t fire_onNetworkScanStepped(const qoma::com::ConnectionPoint& point, LONG deviceNumber, LONG success);
std::size_t fire_onNetworkScanFinished(const qoma::com::ConnectionPoint& point);

// --- IFieldbusDeviceEvent ---
inline constexpr IID IID_IFieldbusDeviceEvent = qoma::com::guid("{24EC431C-2D54-4740-9FA7-B84B85919272}");
inline constexpr DISPID DISPID_onUploadFinished = 1;
inline constexpr DISPID DISPID_onNextPacket = 2;
std::span<const EventDescription> fieldbusDeviceEvents();

std::size_t fire_onUploadFinished(const qoma::com::ConnectionPoint& point, LONG sessionId, LONG errorValue);
std::size_t fire_onNextPacket(const qoma::com::ConnectionPoint& point, LONG sessionId, LONG packetNumber);

// --- IFlasherEvent ---
inline constexpr IID IID_IFlasherEvent = qoma::com::guid("{DA284C8B-9105-4F9D-8868-2A786FDDFEAB}");
inline constexpr DISPID DISPID_onFlashException = 3;
inline constexpr DISPID DISPID_onFlashProgressMajorStep = 5;
inline constexpr DISPID DISPID_onFlashProgressMinorStep = 6;
inline constexpr DISPID DISPID_onFlashProgressEndChange = 7;
inline constexpr DISPID DISPID_onFlashProgressStateChange = 8;
inline constexpr DISPID DISPID_onFlasherChange = 9;
std::span<const EventDescription> flasherEvents();

// The text is made into a BSTR for the call and freed afterwards; a
// progress state is passed as VT_DISPATCH and held for the call.
std::size_t fire_onFlashException(const qoma::com::ConnectionPoint& point, LONG errorcode,
                                  std::u16string_view errormessage);
std::size_t fire_onFlashProgressMajorStep(const qoma::com::ConnectionPoint& point, IFlashProgressState* event);
std::size_t fire_onFlashProgressMinorStep(const qoma::com::ConnectionPoint& point, IFlashProgressState* event);
std::size_t fire_onFlashProgressEndChange(const qoma::com::ConnectionPoint& point, IFlashProgressState* event);
std::size_t fire_onFlashProgressStateChange(const qoma::com::ConnectionPoint& point, LONG reason,
                                            IFlashProgressState* event);
std::size_t fire_onFlasherChange(const qoma::com::ConnectionPoint& point, LONG call);

} // namespace Nexolink
