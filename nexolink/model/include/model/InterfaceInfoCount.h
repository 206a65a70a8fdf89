#pragma once
// How many hardware interfaces a protocol can reach now: a temporary
// interface of the protocol (ordinary flavour) lists them and goes again.
// Modbus TCP counts none although its interface lists the network adapters;
// a name that is no protocol (other case or spelling included) counts none.

#include "common/WString.h"

#include <cstdint>

namespace Nexolink {

int32_t countInterfaceInfos(const corvane::WString& protocolName);

} // namespace Nexolink
