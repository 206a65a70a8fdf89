#pragma once
// The Modbus TCP interface keeps its IP address as the decimal text of the
// address's 32-bit number in socket byte order: a.b.c.d is
// a + 256 b + 65536 c + 16777216 d, whatever the host's byte order.

#include <QString>

#include <cstdint>
#include <optional>

namespace Nexolink::dialogs {

// Four decimal numbers from 0 to 255 joined by dots; none for anything else.
std::optional<uint32_t> readDottedAddress(const QString& text);
QString dottedAddress(uint32_t socketOrderValue);

} // namespace Nexolink::dialogs
