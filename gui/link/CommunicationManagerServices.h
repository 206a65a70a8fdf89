#pragma once
// What the application core uses of the one communication manager: its
// current protocol name, read afresh on every call. The device link serves it
// over the component's manager, which it creates on first use; tests and the
// plain program serve it with a stored name.

#include <QString>

namespace qoma::gui {

class CommunicationManagerServices {
public:
    virtual ~CommunicationManagerServices() = default;
    // One of "ModbusRS485", "ModbusTCP", "DeviceNetCan", "TarvelinRS485",
    // "CanOpen_UVO", "CanOpen_PYR"; empty when none is known.
    virtual QString protocolName() = 0;
};

} // namespace qoma::gui
