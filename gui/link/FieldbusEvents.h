#pragma once
// The component's events as the program takes them: the fieldbus interface's
// node-guard event and the connected device's upload events, each through a
// sink connected to the object's event connection point for as long as the
// component connection lasts. The component posts its events to the thread
// that made the object and delivers them when that thread pumps its
// apartment queue (the Qt event loop does, through the apartment pump), so
// the handlers run on the GUI thread between other events.

#include "com/ComPtr.h"
#include "com/ConnectionPoint.h"
#include "typelib/IFieldbusDevice.h"
#include "typelib/IFieldbusInterface.h"

#include <functional>

namespace qoma::gui {

class EventSink;

// One sink on one event connection point of a component object.
class EventConnection {
public:
    using Handler = std::function<void(DISPID, const DISPPARAMS&)>;

    EventConnection() = default;
    ~EventConnection();
    EventConnection(const EventConnection&) = delete;
    EventConnection& operator=(const EventConnection&) = delete;

    // Connects the handler to the source's connection point for events (a
    // previous connection ends first); false when the source offers none.
    bool connect(IUnknown* source, const IID& events, Handler handler);
    // Ends the connection; an event already on its way is dropped.
    void disconnect();
    bool connected() const { return point_.get() != nullptr; }

private:
    qoma::com::ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
    qoma::com::ComPtr<IUnknown> sink_;
    EventSink* handlerOwner_ = nullptr; // the object behind sink_
};

class FieldbusEvents {
public:
    // The argument is the unique id of the device the guard lost.
    using Handler = std::function<void(LONG uniqueId)>;

    bool connect(Nexolink::IFieldbusInterface* fieldbus, Handler onNodeGuardTimeout);
    void disconnect() { connection_.disconnect(); }
    bool connected() const { return connection_.connected(); }

private:
    EventConnection connection_;
};

// The device's upload events: after each packet, and at the end with the
// upload's result (0 success).
struct FieldbusDeviceHandlers {
    std::function<void(LONG sessionId, LONG packetNumber)> onNextPacket;
    std::function<void(LONG sessionId, LONG errorValue)> onUploadFinished;
};

class FieldbusDeviceEvents {
public:
    bool connect(Nexolink::IFieldbusDevice* device, FieldbusDeviceHandlers handlers);
    void disconnect() { connection_.disconnect(); }
    bool connected() const { return connection_.connected(); }

private:
    EventConnection connection_;
};

} // namespace qoma::gui
