#pragma once
// The real component registered, and the simulated drive it reaches over
// Modbus RTU on a COM number of a port folder of its own; the program told
// to connect to it automatically at its start.

#include "link/ComponentDrive.h"

#include "core/AppState.h"
#include "fixtures/rtu/PortFolder.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"

#include "com/qt/QtApartmentPump.h"

#include <memory>

namespace qoma::guitest {

struct RegisteredDrive {
    ComponentRegistration component;
    testing::PortFolder ports;
    sim::DriveCore drive;
    std::unique_ptr<sim::RtuFrontEnd> rtu;
    qoma::com::QtApartmentPump pump;

    // The drive on COMcom at the baud rate (again after a stop).
    void plugIn(int com, unsigned baud)
    {
        sim::RtuSettings settings;
        settings.baud = baud;
        rtu = std::make_unique<sim::RtuFrontEnd>(drive, settings);
        ports.link(com, rtu->devicePath());
    }
    // The drive plugged in, the component's settings naming it, and the
    // program's start as the command line /AUTO /PROTOCOL=ModbusRS485
    // /CONFIG=... asks; false when the settings could not be written.
    [[nodiscard]] bool connectAtStart(gui::AppState& state, int com, unsigned baud)
    {
        plugIn(com, baud);
        state.gAutoConnect = true;
        state.gAutoProtocol = QStringLiteral("ModbusRS485");
        state.gAutoConfigPath = QString::fromStdString(component.settingsFolder());
        return component.writeRtuSettings(com, baud);
    }
};

} // namespace qoma::guitest
