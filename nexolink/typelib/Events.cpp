/*
 * Describes the events that the component's objects send to their clients, and sends them. Three
 * tables give the name, dispatch id and argument names of the events, one table per kind of
 * source; the fire functions pack their values into variants and pass them to the connection
 * point, whose count they return. Table and fire function share the id constant, but the order and
 * number of arguments are written down twice and have to be changed together.
 */
#include "typelib/Events.h"

#include "typelib/IFlashProgressState.h"

namespace Nexolink {

using qoma::com::ConnectionPoint;
using qoma::com::Variant;

namespace {

// The names stand in the order in which the fire functions pack the values. The arrays have static
// storage, so the descriptions can refer to them for as long as the program runs.
constexpr std::string_view kDeviceId[] = {"fieldbusDeviceUniqueId"};
constexpr std::string_view kScanStep[] = {"deviceNumber", "success"};
constexpr std::string_view kUploadFinished[] = {"sessionId", "errorValue"};
constexpr std::string_view kNextPacket[] = {"sessionId", "packetNumber"};
constexpr std::string_view kException[] = {"errorcode", "errormessage"};
constexpr std::string_view kEvent[] = {"event"};
constexpr std::string_view kReasonEvent[] = {"reason", "event"};
constexpr std::string_view kCall[] = {"call"};

// The variants belong to the calling fire function and are gone once it returns, so the span is
// good only for the duration of this call.
std::size_t fireWith(const ConnectionPoint& point, DISPID dispid, std::span<Variant> arguments)
{
    return point.fire(dispid, arguments);
}

// Serves the events whose single argument is the progress state, those listed with kEvent in the
// flasher's table.
std::size_t fireState(const ConnectionPoint& point, DISPID dispid, IFlashProgressState* event)
{
    // The cast makes the variant hold the state as an IDispatch, the form in which automation
    // clients receive objects.
    Variant arguments[] = {Variant(static_cast<IDispatch*>(event))};
    return fireWith(point, dispid, arguments);
}

} // namespace

std::span<const EventDescription> fieldbusInterfaceEvents()
{
    // Static, because the returned span only points to the entries; a plain local array would be
    // gone when the caller reads it.
    static constexpr EventDescription events[] = {
        {"onNodeGuardTimeout", DISPID_onNodeGuardTimeout, kDeviceId},
        {"onNetworkScanStepped", DISPID_onNetworkScanStepped, kScanStep},
        {"onNetworkScanFinished", DISPID_onNetworkScanFinished, {}},
    };
    return events;
}

std::span<const EventDescription> fieldbusDeviceEvents()
{
    static constexpr EventDescription events[] = {
        {"onUploadFinished", DISPID_onUploadFinished, kUploadFinished},
        {"onNextPacket", DISPID_onNextPacket, kNextPacket},
    };
    return events;
}

std::span<const EventDescription> flasherEvents()
{
    // Majors, minors and end changes share one argument list, while the state change puts a reason
    // in front of the event.
    static constexpr EventDescription events[] = {
        {"onFlashException", DISPID_onFlashException, kException},
        {"onFlashProgressMajorStep", DISPID_onFlashProgressMajorStep, kEvent},
        {"onFlashProgressMinorStep", DISPID_onFlashProgressMinorStep, kEvent},
        {"onFlashProgressEndChange", DISPID_onFlashProgressEndChange, kEvent},
        {"onFlashProgressStateChange", DISPID_onFlashProgressStateChange, kReasonEvent},
        {"onFlasherChange", DISPID_onFlasherChange, kCall},
    };
    return events;
}

std::size_t fire_onNodeGuardTimeout(const ConnectionPoint& point, LONG fieldbusDeviceUniqueId)
{
    Variant arguments[] = {Variant(fieldbusDeviceUniqueId)};
    return fireWith(point, DISPID_onNodeGuardTimeout, arguments);
}

std::size_t fire_onNetworkScanStepped(const ConnectionPoint& point, LONG deviceNumber, LONG success)
{
    Variant arguments[] = {Variant(deviceNumber), Variant(success)};
    return fireWith(point, DISPID_onNetworkScanStepped, arguments);
}

std::size_t fire_onNetworkScanFinished(const ConnectionPoint& point)
{
    // The empty span agrees with the empty name list in the table: this event has no arguments.
    return fireWith(point, DISPID_onNetworkScanFinished, {});
}

std::size_t fire_onUploadFinished(const ConnectionPoint& point, LONG sessionId, LONG errorValue)
{
    // Session first, then the error value, as in kUploadFinished. Both are LONG, so the compiler
    // would not notice an exchange.
    Variant arguments[] = {Variant(sessionId), Variant(errorValue)};
    return fireWith(point, DISPID_onUploadFinished, arguments);
}

std::size_t fire_onNextPacket(const ConnectionPoint& point, LONG sessionId, LONG packetNumber)
{
    Variant arguments[] = {Variant(sessionId), Variant(packetNumber)};
    return fireWith(point, DISPID_onNextPacket, arguments);
}

std::size_t fire_onFlashException(const ConnectionPoint& point, LONG errorcode, std::u16string_view errormessage)
{
    // The code comes before the text, as in kException; the text is handed over as a view and has
    // to stay valid during the call.
    Variant arguments[] = {Variant(errorcode), Variant(errormessage)};
    return fireWith(point, DISPID_onFlashException, arguments);
}

std::size_t fire_onFlashProgressMajorStep(const ConnectionPoint& point, IFlashProgressState* event)
{
    return fireState(point, DISPID_onFlashProgressMajorStep, event);
}

std::size_t fire_onFlashProgressMinorStep(const ConnectionPoint& point, IFlashProgressState* event)
{
    return fireState(point, DISPID_onFlashProgressMinorStep, event);
}

std::size_t fire_onFlashProgressEndChange(const ConnectionPoint& point, IFlashProgressState* event)
{
    return fireState(point, DISPID_onFlashProgressEndChange, event);
}

std::size_t fire_onFlashProgressStateChange(const ConnectionPoint& point, LONG reason, IFlashProgressState* event)
{
    // Packed here and not through fireState, which has room for the event alone. The reason goes
    // first, as in kReasonEvent.
    Variant arguments[] = {Variant(reason), Variant(static_cast<IDispatch*>(event))};
    return fireWith(point, DISPID_onFlashProgressStateChange, arguments);
}

std::size_t fire_onFlasherChange(const ConnectionPoint& point, LONG call)
{
    Variant arguments[] = {Variant(call)};
    return fireWith(point, DISPID_onFlasherChange, arguments);
}

} // namespace Nexolink
