#pragma once
// The real component registered and the simulated drive it reaches over
// Modbus RTU on a pseudo-terminal named as a COM port; the program connects
// to it automatically, as the command line /AUTO /PROTOCOL=ModbusRS485
// /CONFIG=... asks. Listed before the program's fixture, so that it outlives
// the program.

#include "core/AppState.h"
#include "link/ComponentDrive.h"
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

    // The drive answers on COMn, and the component's settings lead there.
    [[nodiscard]] bool startRtu(int com, unsigned baud)
    {
        sim::RtuSettings settings;
        settings.baud = baud;
        rtu = std::make_unique<sim::RtuFrontEnd>(drive, settings);
        ports.link(com, rtu->devicePath());
        return component.writeRtuSettings(com, baud);
    }
    void connectAutomatically(gui::AppState& state) const
    {
        state.gAutoConnect = true;
        state.gAutoProtocol = QStringLiteral("ModbusRS485");
        state.gAutoConfigPath = QString::fromStdString(component.settingsFolder());
    }
};

} // namespace qoma::guitest
