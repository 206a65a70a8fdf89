/*
 * Fills the inherited hardware list with the PEAK and IXXAT CAN adapters found at construction,
 * asking PEAK first, and then lets the base class create the dialog and read the settings.
 */
#include "model/FieldbusInterfaceCan.h"

#include "common/Dbg.h"
#include "hardware/can/HardwareInterfaceIxxatCan.h"
#include "hardware/can/HardwareInterfacePeakCan.h"

#include <exception>

namespace Nexolink {

using corvane::WString;

FieldbusInterfaceCan::FieldbusInterfaceCan(const WString& protocolName, bool networkScan)
    : FieldbusInterface(protocolName, networkScan)
{
    // Each vendor on its own: a missing library leaves out only its adapters.
    for (auto make :
         {+[]() -> std::unique_ptr<HardwareInterface> { return std::make_unique<HardwareInterfacePeakCan>(); },
          +[]() -> std::unique_ptr<HardwareInterface> { return std::make_unique<HardwareInterfaceIxxatCan>(); }}) {
        try {
            auto prototype = make();
            addHardwareInterfaces(*prototype);
        } catch (const std::exception& error) {
            CORVANE_TRACE_LINE(corvane::TraceError, WString::fromUtf8(error.what()));
        }
    }
    // Comes last, so that the dialog and the stored settings meet the finished adapter list.
    completeConstruction();
}

} // namespace Nexolink
