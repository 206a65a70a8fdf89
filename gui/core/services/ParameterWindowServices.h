#pragma once
// What the connect steps, the serial connection dialog and the parameter file
// reader use of the parameter window (frmParameter). The window implements it
// once it exists; tests and the plain program use a double.

#include <QString>

namespace qoma::gui {

class ParameterWindowServices {
public:
    virtual ~ParameterWindowServices() = default;
    // Rebuilds the group tree and the current group's grid from the parameter
    // list, loading the window when it is not loaded.
    virtual void aktualisiereAlles() = 0;
    // Connected: keeps the connected device's name as the tree's root;
    // offline: names the root by gDeviceDisplayName.
    virtual void anlegenTreeView() = 0;
    // The factory-settings command: writes 1 to PARAM_DEFAULTS, pauses, and
    // hides the window.
    virtual void WerkseintellungenZuruck() = 0;
    // Shows the window: maximised after a parameter file load; after a
    // connect in the state it has (maximised, its design state, at first).
    virtual void Show(bool maximised) { (void)maximised; }
};

} // namespace qoma::gui
