#pragma once
// The fieldbus interface's node-guard event as the program takes it: a sink
// connected to the interface's event connection point for as long as the
// component connection lasts. The component posts its events to the thread
// that made the interface and delivers them when that thread pumps its
// apartment queue (the Qt event loop does, through the apartment pump), so
// the handler runs on the GUI thread between other events.

#include "com/ComPtr.h"
#include "com/ConnectionPoint.h"
#include "typelib/IFieldbusInterface.h"

#include <functional>

namespace qoma::gui {

class NodeGuardSink;

class FieldbusEvents {
public:
    // The argument is the unique id of the device the guard lost.
    using Handler = std::function<void(LONG uniqueId)>;

    FieldbusEvents() = default;
    ~FieldbusEvents();
    FieldbusEvents(const FieldbusEvents&) = delete;
    FieldbusEvents& operator=(const FieldbusEvents&) = delete;

    // Connects the handler to the interface's events (a previous connection
    // ends first); false when the interface offers no event connection.
    bool connect(Nexolink::IFieldbusInterface* fieldbus, Handler onNodeGuardTimeout);
    // Ends the connection; an event already on its way is dropped.
    void disconnect();
    bool connected() const { return point_.get() != nullptr; }

private:
    qoma::com::ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
    qoma::com::ComPtr<IDispatch> sink_;
    NodeGuardSink* handlerOwner_ = nullptr; // the object behind sink_
};

} // namespace qoma::gui
