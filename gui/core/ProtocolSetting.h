#pragma once
// The per-user setting that remembers the chosen communication protocol.

#include "core/ProtocolNames.h"

#include <QString>

namespace qoma::gui {
struct AppState;
}

namespace qoma::gui::Util {

// The name stored when none has been: Modbus RTU on RS485.
inline constexpr const char16_t* kDefaultProtocolName = protocol::kModbusRs485;

// Failures are ignored.
void saveProtocolName(const AppState& state, const QString& name);
// The stored name, "ModbusRS485" when none is stored, empty when the settings
// cannot be read.
QString loadProtocolName(const AppState& state);

} // namespace qoma::gui::Util
