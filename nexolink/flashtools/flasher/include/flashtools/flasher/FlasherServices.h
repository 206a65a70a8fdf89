#pragma once
// What the flasher takes from the rest of the component: the name of the
// protocol selected now (it picks the folder of the flash-API files). The
// component plugs its communication manager in when it starts; until then
// the name is empty.

#include "common/WString.h"

#include <functional>

namespace Nexolink {

using ProtocolNameSource = std::function<corvane::WString()>;

// Replaces the source; an empty one gives the empty name.
void setFlasherProtocolNameSource(ProtocolNameSource source);
corvane::WString currentFlasherProtocolName();

} // namespace Nexolink
