#pragma once
// The flasher's entry for the component's class table: its registration
// (ProgIDs "Nexolink.Flasher.1" and "Nexolink.Flasher") and an ordinary
// class object, so that each creation makes a new flasher. The objects the
// flasher hands out have no entry: clients cannot create them.

#include "com/Server.h"

namespace Nexolink {

const qoma::com::ServerClass& flasherServerClass();

} // namespace Nexolink
