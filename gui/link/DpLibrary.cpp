/*
 * Maps each DpFunction to its export name, then calls that export with the caller's record and
 * hands its 16-bit result back unchanged.
 */
#include "link/DpLibrary.h"

namespace qoma::gui {

BoundDpLibrary::BoundDpLibrary(const QString& programFolder, const QString& name) : library_(programFolder, name)
{}

const char* BoundDpLibrary::functionName(DpFunction function)
{
    switch (function) {
        case DpFunction::Reset:
            return "dpn_reset";
        case DpFunction::Init:
            return "dpn_init";
        case DpFunction::SetMode:
            return "dpn_set_mode";
        case DpFunction::GlobalCtrl:
            return "dpn_global_ctrl";
        case DpFunction::SetSlvState:
            return "dpn_set_slv_state";
        case DpFunction::ReadBusPar:
            return "dpn_read_bus_par";
        case DpFunction::SlvDiag:
            return "dpn_slv_diag";
        case DpFunction::OutSlv:
            return "dpn_out_slv";
        case DpFunction::InSlv:
            return "dpn_in_slv";
    }
    // Reached only by a value outside the enumerators, as each of them returns above; a new one
    // needs its own case.
    return "";
}

quint16 BoundDpLibrary::call(DpFunction function, dpn_interface& record)
{
    // Passed by address, so whatever the library writes lands in the caller's record.
    return library_.bound<DpnFn>(functionName(function))(&record);
}

} // namespace qoma::gui
