#pragma once
// The per-user setting that remembers the chosen communication protocol.

#include <QString>

namespace qoma::gui {
struct AppState;
}

namespace qoma::gui::Util {

inline constexpr char kDefaultProtocolName[] = "ModbusRS485";

// Failures are ignored.
void saveProtocolName(const AppState& state, const QString& name);
// The stored name, "ModbusRS485" when none is stored, empty when the settings
// cannot be read.
QString loadProtocolName(const AppState& state);

} // namespace qoma::gui::Util
