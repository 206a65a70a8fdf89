#pragma once
// Joins the pieces of the component that are built apart: the communication
// manager gets the Qt dialogs, the flasher reads the manager's protocol
// name, the flash errors its translation dictionary, and the devices hand
// their flashes over to the flasher. Done once, on the first request for a class object, so that merely
// registering the library builds nothing.

namespace Nexolink {

void assembleComponent();

} // namespace Nexolink
